#pragma once

#include "core/io/MPathName.h"
#include "core/text/MText.h"

#include <span>

// The dialogs that a project needs. The shell offers each through an MServiceSlot.

/// Without it, a project with missing files is not opened.
class MMissingFilesDialog {
public:
    virtual ~MMissingFilesDialog() = default;
    /// True to open the project without these files.
    virtual bool ConfirmMissingFiles(const MTextArray& fileNames) = 0;
};

/// An image that does not belong in the volume. It has left the project, but not the disk.
struct MDroppedImage {
    enum class Reason { SamePosition = 1, Incompatible = 2 };

    std::string fileName;
    /// In millimetres.
    float slicePosition = 0;
    Reason reason = Reason::SamePosition;
};

class MDroppedImagesDialog {
public:
    virtual ~MDroppedImagesDialog() = default;
    virtual void ShowDroppedImages(std::span<const MDroppedImage> images) = 0;
};

/// Of the grey values that the image files hold inside a mask.
struct MMaskStatistics {
    int64_t count = 0;
    uint16_t minimum = 0;
    uint16_t maximum = 0;
    double mean = 0;
    double deviation = 0;
};

class MMaskHistogramDialog {
public:
    virtual ~MMaskHistogramDialog() = default;
    virtual void ShowMaskHistogram(const std::string& maskName, const MMaskStatistics& statistics) = 0;
};

/// Shown while a save waits for a save of another window in the project's folder to end.
class MSaveWaitDialog {
public:
    virtual ~MSaveWaitDialog() = default;
    /// Asked about ten times a second while the save waits: the first time shows that it waits, and each
    /// keeps the window painted. False when the user cancels the save.
    virtual bool KeepWaiting(const MPathName& project) = 0;
    /// As KeepWaiting, for an open of the project that waits for a save. False when the user cancels the
    /// open.
    virtual bool KeepWaitingToOpen(const MPathName& project) { return KeepWaiting(project); }
    /// The wait is over, however it ended.
    virtual void EndWaiting() = 0;
};
