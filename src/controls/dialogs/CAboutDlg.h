#pragma once

#include "controls/dialogs/MDialog.h"

/// A picture above a series of picture pages, each given by its name for LoadIcon().
class CAboutDlg : public MDialog {
public:
    CAboutDlg(const QString& topPicture, const QStringList& pages);
};

/// The program's version, and the system, processor and memory that it runs on.
class CSystemInfoDlg : public MDialog {
public:
    enum class Variant { Program, Uninstaller };

    explicit CSystemInfoDlg(Variant variant = Variant::Program);
};
