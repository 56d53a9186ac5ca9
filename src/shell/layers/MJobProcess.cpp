/*
 * Runs a conversion or support job from the command line and turns its outcome into an exit
 * status. An object puts itself in as host for messages and progress, and its destructor puts the
 * earlier hosts back. During Run, messages from the job come in through ShowMessage, which notes
 * warnings and errors, and Run reads that note when it picks the status. AllowMissingDisplay must
 * run before the Qt application exists, HasDisplay after it.
 */
#include "shell/layers/MJobProcess.h"

#include "controls/dialogs/CProgressDlg.h"
#include "core/feedback/CommandGuard.h"
#include "core/system/MVersionInfo.h"
#include "layers/jobs/JobFiles.h"
#include "shell/app/CPelNTCommandLineInfo.h"

#include <QGuiApplication>

namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kNoDisplay[] = "offscreen";
/// In the order of MessageIcon.
constexpr const char* kSeverities[] = {"Message", "Information", "Question", "Warning", "Error"};
constexpr int kPassMessages = 2;

} // namespace

void MJobProcess::AllowMissingDisplay()
{
    // Qt tries the platforms of a list separated by semicolons from left to right, so "offscreen"
    // has to come last. With only DISPLAY set the result is "xcb;offscreen"; with none of the
    // three variables set it is "offscreen" alone.
    QByteArrayList platforms;
    if (!qEnvironmentVariableIsEmpty(kPlatformVariable))
        platforms << qgetenv(kPlatformVariable);
    else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms << "xcb";
    else if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        platforms << "wayland";
    qputenv(kPlatformVariable, (platforms << kNoDisplay).join(';'));
}

bool MJobProcess::HasDisplay()
{
    return QGuiApplication::platformName() != kNoDisplay;
}

MJobProcess::MJobProcess()
    : m_desktop(SetMessageHost(this))
    , m_previousProgressHost(theProgressMonitor.SetHost(this))
{
}

MJobProcess::~MJobProcess()
{
    theProgressMonitor.SetHost(m_previousProgressHost);
    SetMessageHost(m_desktop);
}

int MJobProcess::Run(const CPelNTCommandLineInfo& commandLine)
{
    if (!commandLine.IsJob())
        return static_cast<int>(JobStatus::Refused);
    // A small screen is no fault of the job.
    m_hasWarned = false;
    const auto showProgress = [] {
        theProgressMonitor.ShowDialog({.reverseAtEnds = true, .hideAbort = true}, 1);
        theProgressMonitor.SetMessageLevels(kPassMessages, kPassMessages);
    };
    const bool isConversion = commandLine.GetMode() == CPelNTCommandLineInfo::Mode::ConversionJob;
    // Stays in force if the command ends before the job has returned a status.
    JobStatus status = JobStatus::FatalError;
    // The message of a job that runs short goes to its log like any other, and the job fails.
    RunCommand(isConversion ? "Layer conversion job" : "Support job", [&] {
        status = (isConversion ? RunLyfJobFile : RunTarnJobFile)(commandLine.GetFileName(), showProgress);
    });
    // Only Complete is lowered by a warning. Refused or FatalError pass through unchanged, since
    // they already tell more than Incomplete.
    return static_cast<int>(status == JobStatus::Complete && m_hasWarned ? JobStatus::Incomplete : status);
}

Answer MJobProcess::ShowMessage(const std::string& text, MMessageStyle style)
{
    m_hasWarned |= style.icon == MessageIcon::Warning || style.icon == MessageIcon::Error;
    // The icon's value is the index into kSeverities, so a new MessageIcon needs an entry at the
    // same place there.
    std::fprintf(stderr, "%s: %s: %s\n", kApplicationTitle, kSeverities[static_cast<int>(style.icon)],
                 text.c_str());
    // Without a display nobody can answer, so a question counts as answered with Ok and the job
    // goes on.
    return HasDisplay() && m_desktop ? m_desktop->ShowMessage(text, style) : Answer::Ok;
}

void MJobProcess::PumpMessages()
{
    if (m_desktop)
        m_desktop->PumpMessages();
}

void MJobProcess::OnFatalError()
{
    std::exit(static_cast<int>(JobStatus::FatalError));
}

std::unique_ptr<MProgressDialog> MJobProcess::CreateProgressDialog(int levels)
{
    return HasDisplay() ? std::make_unique<CProgressDlg>(levels) : nullptr;
}
