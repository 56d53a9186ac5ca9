#include "controls/dialogs/MDesktopServices.h"
#include "core/system/Directories.h"
#include "core/system/MVersionInfo.h"
#include "shell/app/CPelNTApp.h"
#include "shell/app/CPelNTCommandLineInfo.h"
#include "shell/app/UserProfile.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    const QApplication qt(argc, argv);
    PrepareApplication(kApplicationTitle);
    const MDesktopServices services;
    SetStartupDirectory();
    if (!CPelNTApp::CheckDisplay())
        return EXIT_FAILURE;

    const CPelNTCommandLineInfo commandLine({argv + 1, argv + argc});
    if (commandLine.IsJob()) {
        Errorf("This version cannot run that kind of job.");
        return EXIT_FAILURE;
    }

    CPelNTApp application;
    application.GetFrame().ShowAsRemembered();
    QTimer::singleShot(0, [&] {
        if (commandLine.GetMode() == CPelNTCommandLineInfo::Mode::OpenProject)
            application.OpenDocumentFile(commandLine.GetFileName());
        RegisterShellFileTypes();
    });
    return QApplication::exec();
}
