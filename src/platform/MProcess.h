#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// How to start another program. There is never a shell in between.
struct MCommand {
    /// A path, or a bare name that is looked up in PATH.
    std::string program;
    std::vector<std::string> arguments;
    /// Empty: this process's own.
    std::string workingFolder;
    /// Takes the standard output and error. Empty: this process's own.
    std::string outputFile;
};

/// This process's id.
[[nodiscard]] int CurrentProcessId();
/// Whether a process with this id runs on this computer; also one of another user's.
[[nodiscard]] bool IsProcessRunning(int id);
/// The name of this computer, as the system gives it.
[[nodiscard]] std::string HostName();

/// What tells one process from every other that runs or ran under the same id: the computer, the system's
/// start (its boot id), the process-id namespace in which the id counts, and when the process started.
/// An id that is used again after its process has gone comes with another start.
struct MProcessIdentity {
    int process = 0;
    std::string host;
    std::string boot;
    uint64_t idNamespace = 0;
    /// In clock ticks since the system started.
    uint64_t start = 0;

    friend bool operator==(const MProcessIdentity&, const MProcessIdentity&) = default;
};

/// This process's identity; the fields that the system does not tell stay empty or 0.
[[nodiscard]] MProcessIdentity CurrentProcessIdentity();

enum class ProcessLiveness {
    Running,
    /// It runs no more: its computer has started again since, or the id is free or another process's.
    Gone,
    /// Cannot be told from here: a process of another computer, of another process-id namespace, or one
    /// whose identity is not known whole.
    Unknown,
};

/// Whether the process of that identity may still run.
[[nodiscard]] ProcessLiveness JudgeProcess(const MProcessIdentity& identity);

/// A child process. It keeps running when this object goes away.
class MProcess {
public:
    [[nodiscard]] bool Start(const MCommand& command);
    /// Does not wait.
    [[nodiscard]] bool IsRunning();
    /// The exit status; 128 plus the signal's number when it was killed, -1 when nothing was started.
    int Wait();
    void Terminate();

private:
    void Collect(int waitOptions);

    int m_id = 0;
    int m_status = -1;
};

/// Starts a program and waits. The exit status, or nothing when it could not be started.
[[nodiscard]] std::optional<int> RunProcess(const MCommand& command);
/// Starts a program that outlives this one and is never waited for.
[[nodiscard]] bool StartDetached(const MCommand& command);

/// Hands an absolute path or a URL to the desktop's handler (xdg-open, found through PATH). False when it
/// could not be started. The handler says only later whether the desktop has a program for the file: when it
/// has none, or that program fails at once, `onFailure` is called from the event loop, if there is one.
[[nodiscard]] bool OpenWithDesktop(const std::string& pathOrUrl, std::function<void()> onFailure = {});
[[nodiscard]] std::string FileUrl(const std::string& absolutePath, const std::string& anchor = {});
