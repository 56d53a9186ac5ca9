#pragma once

#include "core/MServiceSlot.h"
#include "imaging/support/TestScan.h"
#include "project/CPeloryNTDoc.h"
#include "project/ProjectDialogs.h"

#include <memory>

/// Writes the images and the project file "Patient.vpj" into a folder, as an import leaves them, and returns
/// the path of the project file. Without a folder they go to TempPath("project").
///
///     WriteTestProject(TestScan::Jaw(PhantomOptions::Coarse(4)))
MPathName WriteTestProject(const TestScan& scan, const std::string& folder = {});
/// The same, opened and saved once: it has its first mask and its polyline file, opens unmodified, and asks
/// nothing about a gantry tilt. No other document may exist meanwhile.
MPathName WriteSavedTestProject(const TestScan& scan, const std::string& folder = {});

/// Writes "ct_mod.inf", the project file and the numbered images of a ".pel" project with the upper-case
/// names of that time, and returns the path of the project file. With a mask section it also has a ".seg"
/// file, without any voxels.
MPathName WriteOldTestProject(const TestScan& scan, const std::string& folder,
                              const std::string& maskSection = {});

/// Opened and announced, without views. Null when the project does not open.
[[nodiscard]] std::unique_ptr<CPeloryNTDoc> OpenTestProject(const MPathName& path);

/// A ball of bone, off the centre of a 48 x 32 x 20 scan along every axis.
struct BallScan : TestScan {
    static constexpr Vec3d kCentre{15, 5.5, 4};
    static constexpr double kRadius = 3;

    BallScan() { grey = Ball(kCentre, kRadius); }
};

/// Stands in for the project's dialogs while it lives, and records what they are given.
class ProjectDialogRecorder : MMissingFilesDialog, MDroppedImagesDialog, MMaskHistogramDialog {
public:
    bool acceptsMissingFiles = true;
    std::vector<std::string> missingFiles;
    std::vector<MDroppedImage> droppedImages;
    MMaskStatistics statistics;

private:
    bool ConfirmMissingFiles(const MTextArray& fileNames) override;
    void ShowDroppedImages(std::span<const MDroppedImage> images) override;
    void ShowMaskHistogram(const std::string& maskName, const MMaskStatistics& shown) override;

    MServiceSlot<MMissingFilesDialog> m_missingFiles{this};
    MServiceSlot<MDroppedImagesDialog> m_droppedImages{this};
    MServiceSlot<MMaskHistogramDialog> m_maskHistogram{this};
};
