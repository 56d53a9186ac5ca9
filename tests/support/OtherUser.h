#pragma once

#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A second user for the tests of folders that several users share.

/// A folder that every user may write into and nobody may remove another's files from, as a shared planning
/// folder is; under the system's temporary folder, which every user may pass through. Removed with all it
/// holds.
class SharedFolder {
public:
    SharedFolder()
    {
        std::string pattern = "/tmp/velonmark-shared-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr && chmod(pattern.c_str(), 01777) == 0)
            m_path = pattern;
    }
    ~SharedFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    /// Empty when the folder could not be made.
    [[nodiscard]] const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

inline constexpr uid_t kOtherUser = 65534;
/// The exit status of RunAsOtherUser's child when it could not become the other user.
inline constexpr int kCannotBecomeOtherUser = 3;

/// Runs `work` in a child process that has become another user, with that user's group alone. Its exit
/// status: 0 when the work succeeded, kCannotBecomeOtherUser when the child could not change its user (only
/// the superuser can), -1 when it did not end by itself.
inline int RunAsOtherUser(const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        if (setgroups(0, nullptr) != 0 || setresgid(kOtherUser, kOtherUser, kOtherUser) != 0
            || setresuid(kOtherUser, kOtherUser, kOtherUser) != 0 || geteuid() != kOtherUser)
            _exit(kCannotBecomeOtherUser);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
