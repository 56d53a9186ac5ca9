#pragma once

#include "controls/dialogs/MDialog.h"
#include "project/ProjectDialogs.h"

class MProject;

/// The size and geometry of the scan, whose it is, and where the project lies.
class CProjectInfoDlg : public MDialog {
public:
    explicit CProjectInfoDlg(const MProject& project);
};

/// Asks whether to open a project without the files that are gone; Yes is OK.
class CRemoveFilesDlg : public MDialog {
public:
    explicit CRemoveFilesDlg(const MTextArray& fileNames);
};

/// Lists the images that have been taken out of the project, and why.
class CDuplicateImagesDlg : public MDialog {
public:
    explicit CDuplicateImagesDlg(std::span<const MDroppedImage> images);
};
