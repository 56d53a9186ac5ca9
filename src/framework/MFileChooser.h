#pragma once

#include "core/io/MPathName.h"

#include <optional>

struct MFileRequest {
    /// Empty: "Open" or "Save As".
    std::string title;
    /// Pairs of a description and its patterns: "STL Files (*.stl)|*.stl|All Files (*.*)|*.*||".
    std::string filter;
    /// With its dot. Added to a typed name that does not end with it while a filter of this extension is
    /// chosen, and otherwise to a name without a dot.
    std::string defaultExtension;
    /// The folder to start in, with or without a proposed name. Empty: the working directory.
    MPathName start;
};

struct MChosenFile {
    MPathName path;
    /// The chosen pair of the filter, counted from 0.
    int filterIndex = 0;
};

/// The system's file dialogs; the application provides them through an MServiceSlot.
class MFileChooser {
public:
    virtual ~MFileChooser() = default;
    /// Existing files; empty when the user cancels.
    virtual MPathArray ChooseToOpen(const MFileRequest& request, bool several) = 0;
    /// Asks before it gives a file that exists.
    virtual std::optional<MChosenFile> ChooseToSave(const MFileRequest& request) = 0;
};

// Without a window these answer as if the user had cancelled.
[[nodiscard]] std::optional<MPathName> ChooseFileToOpen(const MFileRequest& request);
[[nodiscard]] MPathArray ChooseFilesToOpen(const MFileRequest& request);
[[nodiscard]] std::optional<MChosenFile> ChooseFileToSave(const MFileRequest& request);
