#include "controls/MGuardedApplication.h"
#include "controls/dialogs/MDesktopServices.h"
#include "core/system/MVersionInfo.h"
#include "core/system/MadeByProgram.h"
#include "platform/FileSystem.h"
#include "shell/app/CPelNTApp.h"
#include "shell/app/CPelNTCommandLineInfo.h"
#include "shell/app/DesktopFileTypes.h"
#include "shell/layers/MJobProcess.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (CPelNTCommandLineInfo::AsksForHelp({argv + 1, argv + argc})) {
        std::fputs(CPelNTCommandLineInfo::kUsage, stdout);
        return EXIT_SUCCESS;
    }
    const bool asksForJob = CPelNTCommandLineInfo::AsksForJob({argv + 1, argv + argc});
    if (asksForJob)
        MJobProcess::AllowMissingDisplay();
    MGuardedApplication qt(argc, argv);
    PrepareApplication(kApplicationTitle);
    const MDesktopServices services;
    std::optional<MJobProcess> job;
    if (asksForJob)
        job.emplace();
    const bool isUnattended = job && !MJobProcess::HasDisplay();
    if (!isUnattended && !CPelNTApp::CheckDisplay())
        return EXIT_FAILURE;

    const CPelNTCommandLineInfo commandLine({argv + 1, argv + argc});
    if (commandLine.IsJob() || isUnattended)
        return job->Run(commandLine);
    job.reset();

    CPelNTApp application;
    // Before the window is there: the desktop's tools that take the file types in run a while the first time,
    // and a window that waits for them catches what the user clicks meanwhile.
    RegisterShellFileTypes();
    application.GetFrame().ShowAsRemembered();
    QTimer::singleShot(0, [&] {
        if (commandLine.GetMode() == CPelNTCommandLineInfo::Mode::OpenProject)
            application.OpenDocumentFile(commandLine.GetFileName());
    });
    // The file dialog's history is a file of its own, which is the program's when this run has made it.
    const bool hadDialogHistory = IsFile(ToolkitSettingsFile());
    const int result = QApplication::exec();
    if (!hadDialogHistory && IsFile(ToolkitSettingsFile()))
        NoteMadeByProgram(ToolkitSettingsFile());
    return result;
}
