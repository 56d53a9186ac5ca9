#include "core/feedback/CommandGuard.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/system/MemoryOnAllCores.h"

#include <cstdio>
#include <new>
#include <string>
#include <utility>

namespace {

MCommandRecovery* g_recovery = nullptr;
/// Counts the changes of g_recovery, so that a mark is never given to a project that came later.
int g_recoverySerial = 0;
int g_shortages = 0;

void ReportShortage(std::string_view name)
{
    try {
        const std::string doing = theProgressMonitor.TakeInterruptedTask();
        Warnf("Out of memory - %s", (doing.empty() ? std::string(name) : doing).c_str());
    } catch (const std::bad_alloc&) {
        // Not even the message finds memory: the standard error stream says it without any.
        constexpr std::string_view kShort = "Out of memory - ";
        static_cast<void>(std::fwrite(kShort.data(), 1, kShort.size(), stderr));
        static_cast<void>(std::fwrite(name.data(), 1, name.size(), stderr));
        static_cast<void>(std::fputc('\n', stderr));
    }
}

} // namespace

int GetShortageCount()
{
    return g_shortages;
}

MCommandRecovery* SetCommandRecovery(MCommandRecovery* recovery)
{
    ++g_recoverySerial;
    return std::exchange(g_recovery, recovery);
}

bool RunCommand(std::string_view name, MCommandBody command)
{
    std::unique_ptr<MCommandMark> mark;
    const int serial = g_recoverySerial;
    return RunCommand(
        name,
        [&] {
            if (g_recovery)
                mark = g_recovery->Mark();
            command();
        },
        [&] {
            // A command that closed the project, or opened another, leaves nothing to put back.
            if (mark && serial == g_recoverySerial)
                mark->Restore();
        });
}

bool RunCommand(std::string_view name, MCommandBody command, MCommandBody undo)
{
    // A task that an earlier command left is no part of this one.
    (void)theProgressMonitor.TakeInterruptedTask();
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        ++g_shortages;
        // What the command held has been freed by now, and its pages go back to the system, so the undo, the
        // message and the panes that draw again find memory.
        GiveBackFreedMemory();
        try {
            undo();
        } catch (const std::bad_alloc&) {
            // Still the user hears of it, and may save what there is.
        }
        ReportShortage(name);
        return false;
    }
}
