#include "platform/MProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

int CurrentProcessId()
{
    return static_cast<int>(getpid());
}

bool IsProcessRunning(int id)
{
    // Another user's process may not be signalled, and still runs.
    return id > 0 && (kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

std::string HostName()
{
    std::array<char, 256> name{};
    return gethostname(name.data(), name.size() - 1) == 0 ? std::string(name.data()) : std::string();
}

namespace {

constexpr int kKilledStatusBase = 128;

} // namespace

bool MProcess::Start(const MCommand& command)
{
    std::vector<char*> arguments{const_cast<char*>(command.program.c_str())};
    for (const std::string& argument : command.arguments)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!command.outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, command.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    if (!command.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.workingFolder.c_str());

    pid_t id = 0;
    const bool started = posix_spawnp(&id, arguments[0], &actions, nullptr, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    m_id = started ? id : 0;
    m_status = -1;
    return started;
}

void MProcess::Collect(int waitOptions)
{
    while (m_id != 0) {
        int status = 0;
        const pid_t ended = waitpid(m_id, &status, waitOptions);
        if (ended == 0)
            return;
        if (ended < 0 && errno == EINTR)
            continue;
        if (ended > 0)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : kKilledStatusBase + WTERMSIG(status);
        m_id = 0;
    }
}

bool MProcess::IsRunning()
{
    Collect(WNOHANG);
    return m_id != 0;
}

int MProcess::Wait()
{
    Collect(0);
    return m_status;
}

void MProcess::Terminate()
{
    if (IsRunning())
        kill(m_id, SIGTERM);
}

std::optional<int> RunProcess(const MCommand& command)
{
    MProcess process;
    return process.Start(command) ? std::optional(process.Wait()) : std::nullopt;
}

bool StartDetached(const MCommand& command)
{
    QStringList arguments;
    for (const std::string& argument : command.arguments)
        arguments << QString::fromStdString(argument);

    QProcess process;
    process.setProgram(QString::fromStdString(command.program));
    process.setArguments(arguments);
    process.setWorkingDirectory(QString::fromStdString(command.workingFolder));
    if (!command.outputFile.empty()) {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(QString::fromStdString(command.outputFile));
    }
    return process.startDetached();
}

bool OpenWithDesktop(const std::string& pathOrUrl, std::function<void()> onFailure)
{
    const MCommand command{"xdg-open", {pathOrUrl}};
    if (pathOrUrl.empty() || pathOrUrl.starts_with('-'))
        return false;
    if (!onFailure || !QCoreApplication::instance())
        return StartDetached(command);

    // The process is left to itself once it has been started: it is deleted when it ends, and a handler that
    // goes on running, such as a browser that xdg-open waits for, is not stopped when this program ends.
    auto* process = new QProcess;
    process->setProgram(QString::fromStdString(command.program));
    process->setArguments({QString::fromStdString(pathOrUrl)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, onFailure = std::move(onFailure)](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || exitCode != 0)
                             onFailure();
                     });
    process->start();
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}

std::string FileUrl(const std::string& absolutePath, const std::string& anchor)
{
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(absolutePath));
    if (!anchor.empty())
        url.setFragment(QString::fromStdString(anchor));
    return url.toEncoded().toStdString();
}
