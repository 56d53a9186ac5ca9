#include "platform/MProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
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

/// The boot id: the same for every process of one start of the system, and another at the next.
std::string BootId()
{
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string id;
    return std::getline(file, id) ? id : std::string();
}

uint64_t IdNamespace()
{
    struct stat status = {};
    return stat("/proc/self/ns/pid", &status) == 0 ? static_cast<uint64_t>(status.st_ino) : 0;
}

/// When the process of the id started, in clock ticks since the system did; nothing when no process has the
/// id, and 0 when that cannot be told.
std::optional<uint64_t> StartOf(int id)
{
    std::ifstream file("/proc/" + std::to_string(id) + "/stat");
    if (!file)
        return errno == ENOENT || errno == ESRCH ? std::nullopt : std::optional<uint64_t>(0);
    std::string line;
    std::getline(file, line);
    // The name, in parentheses, may hold blanks and parentheses; of the fields after the last one, the
    // start is the twentieth.
    constexpr int kFieldsBeforeStart = 19;
    const size_t name = line.rfind(')');
    if (name == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(name + 1));
    std::string field;
    for (int index = 0; index < kFieldsBeforeStart && fields >> field; ++index) {}
    uint64_t start = 0;
    return fields >> start ? start : 0;
}

} // namespace

MProcessIdentity CurrentProcessIdentity()
{
    const int id = CurrentProcessId();
    return {.process = id,
            .host = HostName(),
            .boot = BootId(),
            .idNamespace = IdNamespace(),
            .start = StartOf(id).value_or(0)};
}

ProcessLiveness JudgeProcess(const MProcessIdentity& identity)
{
    const MProcessIdentity own = CurrentProcessIdentity();
    if (identity.host.empty() || identity.host != own.host || identity.boot.empty() || own.boot.empty())
        return ProcessLiveness::Unknown;
    // Nothing of a start of the system before this one runs on.
    if (identity.boot != own.boot)
        return ProcessLiveness::Gone;
    if (identity.idNamespace == 0 || identity.idNamespace != own.idNamespace || identity.process <= 0
        || identity.start == 0)
        return ProcessLiveness::Unknown;
    const std::optional<uint64_t> start = StartOf(identity.process);
    if (!start || (*start != 0 && *start != identity.start))
        return ProcessLiveness::Gone;
    return *start == identity.start ? ProcessLiveness::Running : ProcessLiveness::Unknown;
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
