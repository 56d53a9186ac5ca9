/*
 * Checks that a recorded process identity tells whether that very process still runs. A forked
 * child serves as a second live process, and its identity is altered one field at a time before it
 * goes to JudgeProcess. A differing start or boot id proves the process gone, while another host
 * or namespace, or a missing start or boot id, leaves the answer unknown.
 */
#include "platform/MProcess.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

/// When the process started, in clock ticks after the system did: the 22nd field of its stat line, as the
/// system gives it.
uint64_t StartOf(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(file, line);
    // The command name in parentheses may itself hold spaces and parentheses, so the split begins
    // after the last one. The first word is then field 3, which puts field 22 at index 19.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    const std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
    return std::stoull(words.at(19));
}

TEST(ProcessIdentity, AProcessRunsOnlyWhileItsIdComesWithItsStartOnThisComputerAndThisStartOfTheSystem)
{
    const MProcessIdentity own = CurrentProcessIdentity();
    ASSERT_EQ(own.process, getpid());
    ASSERT_FALSE(own.host.empty());
    ASSERT_FALSE(own.boot.empty());
    ASSERT_NE(own.idNamespace, 0U);
    ASSERT_EQ(own.start, StartOf(getpid()));

    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    MProcessIdentity running = own;
    running.process = child;
    running.start = StartOf(child);
    // Takes the identity by value, so each case alters a copy of its own and the child's true
    // identity stays intact for the last check.
    const auto with = [](MProcessIdentity identity, auto change) {
        change(identity);
        return identity;
    };
    const struct {
        const char* what;
        MProcessIdentity identity;
        ProcessLiveness expected;
    } cases[] = {
        {"this process", own, ProcessLiveness::Running},
        {"a child that runs", running, ProcessLiveness::Running},
        {"its id, used again", with(running, [](auto& id) { id.start += 1; }), ProcessLiveness::Gone},
        {"of an earlier start of the system", with(running, [](auto& id) { id.boot = "another"; }),
         ProcessLiveness::Gone},
        {"of another computer", with(running, [](auto& id) { id.host += ".elsewhere"; }),
         ProcessLiveness::Unknown},
        {"of another process-id namespace", with(running, [](auto& id) { id.idNamespace += 1; }),
         ProcessLiveness::Unknown},
        {"without its start", with(running, [](auto& id) { id.start = 0; }), ProcessLiveness::Unknown},
        {"without a boot id", with(running, [](auto& id) { id.boot.clear(); }), ProcessLiveness::Unknown},
    };
    for (const auto& [what, identity, expected] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(JudgeProcess(identity), expected);
    }

    kill(child, SIGKILL);
    // A killed child keeps its /proc entry until it is waited for, so the wait must come before
    // the judgement.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(JudgeProcess(running), ProcessLiveness::Gone);
}

} // namespace
