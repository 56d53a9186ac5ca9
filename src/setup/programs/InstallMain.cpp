/*
 * Starts the installer with the command line's arguments joined by blanks, so an unquoted path
 * with single spaces stays whole.
 */
#include "controls/dialogs/MDesktopServices.h"
#include "setup/install/CInstallApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    const QApplication application(argc, argv);
    PrepareApplication("Install");
    const MDesktopServices services;
    const QString medium = QApplication::arguments().mid(1).join(' ');
    return CInstallApp::InitInstance(medium.toStdString()) ? EXIT_SUCCESS : EXIT_FAILURE;
}
