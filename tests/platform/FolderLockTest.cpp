#include "platform/FolderLock.h"

#include "platform/MFileFaults.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Mode = MFolderLock::Mode;
using Result = MFolderLock::Result;

/// What another process gets when it asks for the lock in that mode now.
Result TakenByAnotherProcess(const std::string& folder, Mode mode)
{
    const pid_t child = fork();
    if (child == 0) {
        MFolderLock lock;
        _exit(static_cast<int>(lock.TryTake(folder, mode)));
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return static_cast<Result>(WEXITSTATUS(status));
}

TEST(FolderLock, OnlyTheSameModeIsJoinedWithinAProcessAndSharedLocksKeepOutOnlyExclusiveOnes)
{
    const std::string folder = TempPath();
    const struct {
        Mode held;
        Mode requested;
        Result here;
        Result elsewhere;
    } cases[] = {
        // A save within a save.
        {Mode::Exclusive, Mode::Exclusive, Result::Taken, Result::Busy},
        // No window of this process reads while another one saves, nor saves while another one reads.
        {Mode::Exclusive, Mode::Shared, Result::Busy, Result::Busy},
        {Mode::Shared, Mode::Exclusive, Result::Busy, Result::Busy},
        {Mode::Shared, Mode::Shared, Result::Taken, Result::Taken},
        // Nobody joins one that settles.
        {Mode::Settling, Mode::Settling, Result::Busy, Result::Busy},
        {Mode::Settling, Mode::Exclusive, Result::Busy, Result::Busy},
        {Mode::Settling, Mode::Shared, Result::Busy, Result::Busy},
        {Mode::Shared, Mode::Settling, Result::Busy, Result::Busy},
    };
    // Where the file system keeps no locks, the windows of one process are still kept apart, and nothing
    // keeps another process out.
    for (const bool keepsLocks : {true, false}) {
        FileFaults::FailLocks(!keepsLocks);
        for (const auto& [held, requested, here, elsewhere] : cases) {
            SCOPED_TRACE(testing::Message()
                         << (keepsLocks ? "" : "without locks: ") << "held " << static_cast<int>(held)
                         << ", asked for " << static_cast<int>(requested));
            MFolderLock holder;
            ASSERT_EQ(holder.TryTake(folder, held), Result::Taken);
            EXPECT_EQ(holder.KeepsOthersOut(), keepsLocks);
            EXPECT_EQ(holder.IsExclusiveOn(folder), held != Mode::Shared);
            MFolderLock asked;
            EXPECT_EQ(asked.TryTake(folder, requested), here);
            EXPECT_EQ(TakenByAnotherProcess(folder, requested), keepsLocks ? elsewhere : Result::Taken);
            if (held == Mode::Settling) {
                EXPECT_TRUE(holder.Share());
                EXPECT_FALSE(holder.IsExclusiveOn(folder));
            }
        }
        FileFaults::FailLocks(false);
    }
    // Once let go, the lock is anybody's.
    EXPECT_EQ(TakenByAnotherProcess(folder, Mode::Exclusive), Result::Taken);
}

TEST(FolderLock, ALockThatSettledBecomesSharedAndIsThenJoinedByReaders)
{
    const std::string folder = TempPath();
    MFolderLock settling;
    ASSERT_EQ(settling.TryTake(folder, Mode::Settling), Result::Taken);
    ASSERT_TRUE(settling.Share());
    EXPECT_FALSE(settling.IsExclusiveOn(folder));
    MFolderLock reader;
    EXPECT_EQ(reader.TryTake(folder, Mode::Shared), Result::Taken);
    EXPECT_EQ(TakenByAnotherProcess(folder, Mode::Shared), Result::Taken);
    EXPECT_EQ(TakenByAnotherProcess(folder, Mode::Exclusive), Result::Busy);
    MFolderLock saver;
    EXPECT_EQ(saver.TryTake(folder, Mode::Exclusive), Result::Busy);

    // The last reader to go frees it.
    settling.Release();
    EXPECT_EQ(TakenByAnotherProcess(folder, Mode::Exclusive), Result::Busy);
    reader.Release();
    EXPECT_EQ(TakenByAnotherProcess(folder, Mode::Exclusive), Result::Taken);
}

} // namespace
