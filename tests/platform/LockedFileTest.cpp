/*
 * Exercises files whose lock shows whether their holder still lives, together with the ownership
 * check, the removal by stamp and the scratch folders built around the same question. Children are
 * forked and ended by SIGKILL, so that no destructor or exit handler of theirs tidies up and the
 * parent sees just what a dead process leaves. A child passes a path to its parent through a pipe,
 * and the parent then asks about that path as a stranger would. Injected faults, the umask and
 * TMPDIR act on the whole process, so they are set around the calls that need them.
 */
#include "platform/LockedFile.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MFileFaults.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// A process that makes a locked file in the folder, says its path through a pipe, and waits to be killed;
/// with `ownNamespace`, from inside a process-id namespace of its own, where its process id is 1.
class Holder {
public:
    // Returns only when the child has said its path or closed the pipe, so a path that is not
    // empty means that the file already exists and is held. No sleep is needed before the lock is
    // tested.
    Holder(const std::string& folder, bool ownNamespace)
    {
        int pipe[2] = {};
        EXPECT_EQ(::pipe(pipe), 0);
        m_process = fork();
        if (m_process == 0) {
            // One group, so that both processes go together.
            setpgid(0, 0);
            close(pipe[0]);
            // unshare() moves only children forked later into the new namespace, hence the second
            // fork, whose child goes on below as process 1. If unshare() is refused there is no
            // child to wait for: wait() returns at once, the exit closes the pipe, and the parent
            // reads an empty path.
            if (ownNamespace && (unshare(CLONE_NEWPID) != 0 || fork() != 0)) {
                // The first child only waits for the one inside the namespace, and is killed with it.
                wait(nullptr);
                _exit(1);
            }
            alarm(60);
            std::optional<MLockedFile> file = MLockedFile::Create(folder, ".held-", ".lock");
            // The path is said only if both the creation and the append worked; otherwise nothing
            // is written, and an empty path stands for the failure.
            const std::string said =
                file && file->Append(std::to_string(getpid())) ? file->GetPath() : std::string();
            static_cast<void>(write(pipe[1], said.data(), said.size()));
            close(pipe[1]);
            // Keeps `file` alive, and with it the lock, until the signal comes.
            pause();
            _exit(0);
        }
        // The parent's own copy of the write end has to go, or the read below would never see the
        // end of the pipe when a child exits without a word.
        close(pipe[1]);
        char buffer[4096] = {};
        const ssize_t count = read(pipe[0], buffer, sizeof buffer);
        close(pipe[0]);
        // An error gives -1 and a closed pipe 0; both become the empty path.
        m_path.assign(buffer, count > 0 ? static_cast<size_t>(count) : 0);
    }
    // A copy would signal and reap the same process id a second time, when it may already belong
    // to another process.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { Kill(); }

    [[nodiscard]] const std::string& GetPath() const { return m_path; }

    void Kill()
    {
        // Covers a failed fork (-1) and a holder already killed (0). Neither may reach kill(): -1
        // there means every process that may be signalled, and 0 the caller's own group.
        if (m_process <= 0)
            return;
        kill(-m_process, SIGKILL);
        // The group exists only once the child has run setpgid(), so the child is signalled by its
        // own id too.
        kill(m_process, SIGKILL);
        waitpid(m_process, nullptr, 0);
        // Makes the destructor's call do nothing after an explicit Kill().
        m_process = 0;
    }

private:
    pid_t m_process = 0;
    std::string m_path;
};

TEST(LockedFile, IsAbandonedOnlyOnceItsHolderHasGoneWhateverProcessIdItHad)
{
    for (const bool ownNamespace : {false, true}) {
        SCOPED_TRACE(ownNamespace ? "in a process-id namespace of its own" : "in this one");
        const std::string folder = TempPath(ownNamespace ? "namespace" : "plain");
        ASSERT_TRUE(CreateFolders(folder));
        Holder holder(folder, ownNamespace);
        // The plain case runs first, so skipping here loses only the namespace half.
        if (ownNamespace && holder.GetPath().empty())
            GTEST_SKIP() << "no process-id namespace may be made here";
        ASSERT_FALSE(holder.GetPath().empty());
        // Inside a namespace of its own the holder is process 1, which runs here too: nothing about that
        // number tells whether the file is held.
        if (ownNamespace) {
            EXPECT_EQ(ReadWholeFile(holder.GetPath()), "1");
        }

        // The answer is an optional: comparing with false also fails if it cannot be told whether
        // the lock is free.
        EXPECT_EQ(IsLockFree(holder.GetPath()), false);
        EXPECT_FALSE(MLockedFile::TakeAbandoned(holder.GetPath()));
        holder.Kill();
        // The process inside a namespace is nobody's child here, so it is not waited for: it lets go of its
        // lock a moment after the signal.
        for (int tries = 0; tries < 100 && IsLockFree(holder.GetPath()) != true; ++tries)
            usleep(50'000);
        // The loop gives up after 100 waits of 50 ms, about five seconds, so this check decides
        // whether the lock was really let go. It also shows that the file outlives its holder.
        EXPECT_EQ(IsLockFree(holder.GetPath()), true);
        std::optional<MLockedFile> taken = MLockedFile::TakeAbandoned(holder.GetPath());
        ASSERT_TRUE(taken);
        // Held here, it is no other holder's to take.
        EXPECT_FALSE(MLockedFile::TakeAbandoned(holder.GetPath()));
        taken->Remove();
        EXPECT_THAT(ListFolder(folder), testing::IsEmpty());
    }
}

TEST(LockedFile, ChangesInPlaceAndKeepsItsLock)
{
    std::optional<MLockedFile> file = MLockedFile::Create(TempPath(), ".record-", "");
    ASSERT_TRUE(file);
    const std::optional<MFileStamp> before = StampOfPlainFile(file->GetPath());
    // Each Rewrite drops what was there and Append adds to it, so of the three texts only the last
    // remains.
    ASSERT_TRUE(file->Rewrite("first line\n") && file->Append("second\n") && file->Rewrite("only\n"));
    EXPECT_EQ(file->ReadAll(), "only\n");
    // The same inode means that the text was changed within the file. A new file renamed over it
    // would leave the lock on the old one, which no longer has the name.
    EXPECT_EQ(StampOfPlainFile(file->GetPath())->inode, before->inode);
    EXPECT_TRUE(MLockedFile::IsHeldHere(file->GetPath()));
    file->Release();
    EXPECT_FALSE(MLockedFile::IsHeldHere(file->GetPath()));
    EXPECT_EQ(IsLockFree(file->GetPath()), true);
}

TEST(LockedFile, WhereTheFileSystemKeepsNoLocksIsKeptUnlockedOnlyWhenAllowedAndTakenOnlyUnlocked)
{
    const std::string folder = TempPath();
    FileFaults::FailLocks(true);
    // Cleared first, so that ENOLCK below can only come from this Create.
    errno = 0;
    EXPECT_FALSE(MLockedFile::Create(folder, ".velonmark-", ".record", "text\n"));
    EXPECT_EQ(errno, ENOLCK);
    std::optional<MLockedFile> file = MLockedFile::Create(
        folder, ".velonmark-", ".record", "text\n", MLockedFile::WithoutLock::Allowed, "0123456789abcdef");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->GetPath().ends_with("/.velonmark-0123456789abcdef.record")) << file->GetPath();
    // Held and locked are separate facts: this object owns the file within the process, though no
    // lock tells other processes so.
    EXPECT_TRUE(file->IsHeld());
    EXPECT_FALSE(file->IsLocked());
    EXPECT_EQ(IsLockFree(file->GetPath()), std::nullopt);
    // A name of given digits that is taken stays the other file's.
    EXPECT_FALSE(MLockedFile::Create(folder, ".velonmark-", ".record", "other\n",
                                     MLockedFile::WithoutLock::Allowed, "0123456789abcdef"));
    // Held here, it is nobody else's to take, with or without a lock.
    EXPECT_FALSE(MLockedFile::TakeUnlocked(file->GetPath()));
    file->Release();
    std::optional<MLockedFile> taken = MLockedFile::TakeUnlocked(file->GetPath());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->ReadAll(), "text\n");
    taken->Release();

    // Where locks work, only the lock decides.
    FileFaults::FailLocks(false);
    // Nobody holds the file at this point, yet it is refused, because an unlocked take is only for
    // file systems without locks.
    EXPECT_FALSE(MLockedFile::TakeUnlocked(file->GetPath()));
    std::optional<MLockedFile> locked =
        MLockedFile::Create(folder, ".velonmark-", ".record", "text\n", MLockedFile::WithoutLock::Allowed);
    ASSERT_TRUE(locked);
    // Allowed is a fallback and not a request: where a lock can be had, it is taken.
    EXPECT_TRUE(locked->IsLocked());
    EXPECT_EQ(IsLockFree(locked->GetPath()), false);
}

TEST(LockedFile, IsReadableAndWritableByItsOwnerAloneWhateverTheUmaskAndTheFolder)
{
    const std::string shared = TempPath("shared");
    ASSERT_TRUE(CreateFolders(shared));
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    // No rights taken away, and the owner's own taken away.
    for (const mode_t mask : {mode_t{0}, mode_t{0277}}) {
        // With 0277, a plain creation with mode 0600 would end up as 0600 & ~0277 = 0400, which
        // its owner could not open for writing again.
        const mode_t previous = umask(mask);
        std::optional<MLockedFile> file = MLockedFile::Create(shared, ".velonmark-", ".record");
        // Put back before the first assertion, since a failing ASSERT returns from the test and
        // would leave the mask to later ones.
        umask(previous);
        ASSERT_TRUE(file) << mask;
        struct stat status = {};
        ASSERT_EQ(lstat(file->GetPath().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600U) << mask;
        EXPECT_TRUE(file->Rewrite("kept\n")) << mask;
        file->Remove();
    }
}

TEST(LockedFile, OnlyAPlainFileOfItsUserThatNobodyElseMayWriteCountsAsOwn)
{
    WriteText(TempPath("own"), "x");
    std::filesystem::create_symlink("own", TempPath("link"));
    ASSERT_EQ(mkfifo(TempPath("pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        mode_t mode;
        bool isOwn;
        // The result when other writers are allowed. That waives only the write bits of group and
        // others, as in 0620 and 0602; a link or a pipe is still refused.
        bool isOwnForAnyWriter;
    } cases[] = {
        {"own", 0600, true, true},    {"own", 0644, true, true},  {"own", 0400, true, true},
        {"own", 0620, false, true},   {"own", 0602, false, true}, {"link", 0600, false, false},
        {"pipe", 0600, false, false},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath(c.name);
        // Follows the link, so the "link" case sets the mode of "own" to 0600 and is refused for
        // being a link, not for its mode.
        ASSERT_EQ(fchmodat(AT_FDCWD, path.c_str(), c.mode, 0), 0);
        // O_PATH opens the pipe without waiting for a writer, and with O_NOFOLLOW it gives the
        // link itself instead of failing.
        const int descriptor = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        ASSERT_GE(descriptor, 0) << c.name;
        EXPECT_EQ(IsOwnFile(descriptor, path), c.isOwn) << c.name << " " << c.mode;
        EXPECT_EQ(IsOwnFile(descriptor, path, OtherWriters::Allowed), c.isOwnForAnyWriter)
            << c.name << " " << c.mode;
        close(descriptor);
        EXPECT_EQ(ReadOwnFile(path).has_value(), c.isOwn) << c.name << " " << c.mode;
    }
}

} // namespace

TEST(LockedFile, AFileIsRemovedOnlyWhileItIsTheVeryFileOfItsStamp)
{
    const std::string path = TempPath("Segment2.sgd");
    const auto stampOfNew = [&](const std::string& bytes) {
        std::filesystem::remove(path);
        WriteText(path, bytes);
        return StampOfPlainFile(path).value();
    };
    // What lies at the name when the removal comes, as the file of the stamp left it or not.
    const struct {
        const char* what;
        std::function<void(const MFileStamp&)> meanwhile;
        bool removed;
    } cases[] = {
        {"unchanged", [](const MFileStamp&) {}, true},
        {"written again", [&](const MFileStamp&) { WriteText(path, "the user's masks"); }, false},
        {"another file in its place",
         [&](const MFileStamp&) {
             // The same five bytes under the same name: neither text nor size tells this file from
             // the stamped one.
             std::filesystem::remove(path);
             WriteText(path, "masks");
         },
         false},
        {"a link to it",
         [&](const MFileStamp&) {
             // The stamped file lives on under another name and the link leads to it, so a check
             // that followed links would reach it.
             std::filesystem::rename(path, TempPath("kept.sgd"));
             std::filesystem::create_symlink(TempPath("kept.sgd"), path);
         },
         false},
        {"gone", [&](const MFileStamp&) { std::filesystem::remove(path); }, false},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(TempPath("kept.sgd"));
        const MFileStamp stamp = stampOfNew("masks");
        c.meanwhile(stamp);
        // Looks at the name itself, so a link counts as present wherever it leads.
        const bool existed =
            std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found;
        const std::string there = existed ? ReadText(path) : "";
        EXPECT_EQ(RemoveFileIfStill(path, stamp), c.removed) << c.what;
        // Only a file that was there and was not removed may remain: "unchanged" and "gone" both
        // end with nothing at the name, though only the first reports a removal.
        EXPECT_EQ(std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found,
                  existed && !c.removed)
            << c.what;
        if (existed && !c.removed) {
            EXPECT_EQ(ReadText(path), there) << c.what;
        }
        // Nothing is left under another name.
        for (const auto& entry : std::filesystem::directory_iterator(TempPath()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".velonmark-removing-")) << c.what;
    }
}

TEST(LockedFile, ARemovalCutShortAtAnyStepIsFinishedByTheNextRemovalOfTheSameFile)
{
    const std::string path = TempPath("ISRFST2.srs");
    WriteText(path, "a model");
    const MFileStamp stamp = StampOfPlainFile(path).value();
    // Step 0 lets everything through and only counts, which gives the loop below its range.
    FileFaults::Arm(0);
    ASSERT_TRUE(RemoveFileIfStill(path, stamp));
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    ASSERT_GE(steps, 2);

    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        WriteText(path, "a model");
        // Taken anew in each round, because the file just written is not the one that the first
        // stamp describes.
        const MFileStamp written = StampOfPlainFile(path).value();
        // A process that dies at the step.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileFaults::Arm(step, FileFaults::Action::Kill);
            static_cast<void>(RemoveFileIfStill(path, written));
            // Reached only if the kill never came; the parent then sees a normal exit and fails
            // the round.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        // Whatever the step, the file is either still at its name or recognisable as a removal
        // under way, so it is never lost from sight.
        EXPECT_TRUE(IsFile(path) || IsRemovalCutShort(path, written));
        // A file of another stamp does not finish it.
        EXPECT_FALSE(RemoveFileIfStill(path, stamp));
        EXPECT_TRUE(RemoveFileIfStill(path, written));
        EXPECT_FALSE(IsRemovalCutShort(path, written));
        EXPECT_THAT(ListFolder(TempPath()), testing::IsEmpty());
    }
}

namespace {

TEST(ScratchFolder, ThatOfAKilledProcessIsRemovedByTheNextProcessAndNoOther)
{
    const std::string temporary = TempPath("tmp");
    ASSERT_TRUE(CreateFolders(temporary));
    setenv("TMPDIR", temporary.c_str(), 1);
    // Not this process's folder, nor one that proves nothing: without a lock file, or of another name.
    for (const char* name : {"velonmark-nolock", "velonmark-other1x", "another"}) {
        ASSERT_TRUE(CreateFolders(temporary + "/" + name));
        WriteText(temporary + "/" + name + "/kept", "kept");
    }
    int report[2] = {};
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string folder = ScratchFolder();
        WriteText(folder + "/~kvt7.vpj", "scratch");
        static_cast<void>(write(report[1], folder.data(), folder.size()));
        // Ends the child with no cleanup, leaving its folder and lock file behind.
        raise(SIGKILL);
    }
    close(report[1]);
    std::string killed(4096, '\0');
    killed.resize(static_cast<size_t>(std::max<ssize_t>(read(report[0], killed.data(), killed.size()), 0)));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A scratch folder made before the fork is inherited by the child, which then reports that
    // one, outside the test's own TMPDIR.
    if (!killed.starts_with(temporary))
        GTEST_SKIP() << "this process made its scratch folder before the test";
    ASSERT_TRUE(IsFile(killed + "/~kvt7.vpj"));

    // A lock file of a killed process's folder, copied into another folder of that kind, proves nothing
    // there.
    const std::string copied = temporary + "/velonmark-copied";
    ASSERT_TRUE(CreateFolders(copied));
    ASSERT_EQ(chmod(copied.c_str(), 0700), 0);
    for (const std::string& name : ListFolder(killed)) {
        if (name.starts_with(".velonmark-"))
            std::filesystem::copy_file(killed + "/" + name, copied + "/" + name);
    }
    WriteText(copied + "/kept", "kept");

    // Asking for this process's own folder is what clears away the killed one's, as the next line
    // checks before any explicit call.
    const std::string own = ScratchFolder();
    EXPECT_FALSE(IsFolder(killed));
    RemoveAbandonedScratchFolders();
    EXPECT_TRUE(IsFolder(own));
    // The whole listing is compared, so a folder wrongly removed fails the test as much as one
    // wrongly kept.
    EXPECT_THAT(ListFolder(temporary),
                testing::UnorderedElementsAre("velonmark-nolock", "velonmark-other1x", "another",
                                              "velonmark-copied",
                                              std::filesystem::path(own).filename().string()));
    EXPECT_EQ(ReadText(copied + "/kept"), "kept");
    unsetenv("TMPDIR");
}

} // namespace
