/*
 * Starts the uninstaller on the directory that the joined arguments name; the exit code tells
 * whether it could start.
 */
#include "controls/dialogs/MDesktopServices.h"
#include "setup/uninstall/CUninstallDlg.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);
    PrepareApplication("UnInstall");
    const MDesktopServices services;
    const QString directory = QApplication::arguments().mid(1).join(' ');
    return CUninstallApp::InitInstance(directory.toStdString()) ? EXIT_SUCCESS : EXIT_FAILURE;
}
