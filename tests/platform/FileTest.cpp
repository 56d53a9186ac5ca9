#include "platform/FileFailures.h"
#include "platform/FilePlacer.h"
#include "platform/FileSystem.h"
#include "platform/LockedFile.h"
#include "platform/MFile.h"
#include "platform/MFileFaults.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::AnyOf;
using testing::ElementsAre;
using testing::Eq;

namespace {

TEST(File, BehavesLikeAPlainByteArray)
{
    MFile file;
    ASSERT_TRUE(file.Open(TempPath("file"), FileMode::Write));
    std::string model;
    std::mt19937 random;
    for (int step = 0; step < 600; ++step) {
        const size_t position = step % 3 == 0 ? random() % (model.size() + 9) : file.Tell();
        std::string block(1 + random() % (step % 10 == 0 ? 150000 : 50), static_cast<char>(step));
        ASSERT_TRUE(file.Seek(position));
        if (random() % 2) {
            ASSERT_EQ(file.Write(block.data(), block.size()), block.size());
            model.resize(std::max(model.size(), position + block.size()));
            model.replace(position, block.size(), block);
        } else {
            block.resize(file.Read(block.data(), block.size()));
            ASSERT_TRUE(model.substr(std::min(position, model.size())).starts_with(block)) << step;
            ASSERT_EQ(block.empty(), position >= model.size());
        }
        ASSERT_EQ(file.GetLength(), std::ssize(model));
    }
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(ReadText(TempPath("file")) == model);
}

TEST(File, FullDiskFailsTheSaveAndKeepsTheOldFile)
{
    WriteText(TempPath("plan"), "old");
    const FileSizeLimit fullDisk(10);
    MFile file;
    ASSERT_TRUE(file.Open(TempPath("plan"), FileMode::Write));
    file.Write("more than ten bytes", 19);
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadText(TempPath("plan")), "old");
    EXPECT_THAT(ListFolder(TempPath()), ElementsAre("plan"));
}

TEST(File, NotesWhySavingOrOpeningFailedAndOnWhichFile)
{
    const std::string path = TempPath("plan");
    WriteText(path, "old");
    const auto save = [&](const std::string& target) {
        MFile file;
        file.KeepPreviousAs(TempPath("plan.bak"));
        return file.Open(target, FileMode::Write) && file.Write("new", 3) == 3 && file.Close();
    };
    FileFaults::Arm(0);
    ASSERT_TRUE(save(path));
    const int steps = FileFaults::CountedSteps();
    ASSERT_GE(steps, 4);

    // Every step that fails a save names the file that is being saved, never its temporary one. Once the
    // new file is in place, the save has succeeded, whatever the steps that tidy up after it meet.
    int failedSaves = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(step);
        FileFailures::Forget();
        FileFaults::Arm(step);
        const bool saved = save(path);
        FileFaults::Disarm();
        if (saved) {
            EXPECT_EQ(ReadText(path), "new");
            WriteText(path, "old");
            continue;
        }
        ++failedSaves;
        const MFileFailure failure = FileFailures::LastSave();
        EXPECT_EQ(failure.error, ENOSPC);
        EXPECT_EQ(failure.path, path);
        EXPECT_EQ(failure.DescribeReason(), "No space left on device");
    }
    EXPECT_GE(failedSaves, 4);

    ASSERT_TRUE(CreateFolders(TempPath("folder")));
    const struct {
        std::string target;
        int error;
    } saves[] = {{TempPath("missing/plan"), ENOENT}, {TempPath("folder"), EISDIR}};
    for (const auto& [target, error] : saves) {
        SCOPED_TRACE(target);
        FileFailures::Forget();
        EXPECT_FALSE(save(target));
        EXPECT_EQ(FileFailures::LastSave().error, error);
        EXPECT_EQ(FileFailures::LastSave().path, target);
        EXPECT_FALSE(FileFailures::LastOpen().HasFailed());
    }

    MFile file;
    EXPECT_FALSE(file.Open(TempPath("missing/plan"), FileMode::Read));
    EXPECT_EQ(FileFailures::LastOpen().error, ENOENT);
    EXPECT_EQ(FileFailures::LastOpen().path, TempPath("missing/plan"));
    EXPECT_FALSE(file.Open(TempPath("folder"), FileMode::Read));
    EXPECT_EQ(FileFailures::LastOpen().error, EISDIR);
}

TEST(File, ASaveThatFailsOrDiesAtAnyStepLeavesTheFileAndItsBackupWhole)
{
    const std::string newText(200000, 'n');
    const auto save = [&] {
        MFile file;
        if (!file.Open(TempPath("plan"), FileMode::Write))
            return false;
        file.KeepPreviousAs(TempPath("plan.bak"));
        // In pieces, so that the buffer is written out several times.
        for (size_t done = 0; done < newText.size(); done += 1000)
            file.Write(newText.data() + done, 1000);
        return file.Close();
    };
    const auto restore = [] {
        for (const auto& entry : fs::directory_iterator(TempPath()))
            fs::remove(entry.path());
        WriteText(TempPath("plan"), "old");
        WriteText(TempPath("plan.bak"), "older");
    };
    restore();
    FileFaults::Arm(0);
    ASSERT_TRUE(save());
    const int steps = FileFaults::CountedSteps();
    // Opening, four writes, the sync, the naming, the link and the rename; then the old file's second name
    // becomes the backup and the folder is synced.
    EXPECT_EQ(steps, 11);
    // Every step counts, the folder's sync too: the new file may have its name by then, but a save that the
    // disc may not keep has failed.
    constexpr int kLastStepOfTheSave = 11;

    for (const FileFaults::Action action : {FileFaults::Action::Fail, FileFaults::Action::Kill}) {
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(
                Sprintf("%s at step %d", action == FileFaults::Action::Fail ? "failed" : "killed", step));
            restore();
            if (action == FileFaults::Action::Fail) {
                FileFaults::Arm(step);
                EXPECT_EQ(save(), step > kLastStepOfTheSave);
                FileFaults::Disarm();
                EXPECT_EQ(std::distance(fs::directory_iterator(TempPath()), fs::directory_iterator()), 2);
            } else {
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    FileFaults::Arm(step, action);
                    _exit(save() ? 0 : 1);
                }
                int status = 0;
                ASSERT_EQ(waitpid(child, &status, 0), child);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            }
            const std::string now = ReadText(TempPath("plan"));
            EXPECT_TRUE(now == "old" || now == newText) << now.size();
            EXPECT_THAT(ReadText(TempPath("plan.bak")), AnyOf(Eq("older"), Eq("old")));
        }
    }
}

/// Writes the file in a process that is killed just before the written file takes the name: only then does
/// the file being written have a name of its own.
void KillASaveJustBeforeItsRename(const std::string& path)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileFaults::Arm(5, FileFaults::Action::Kill);
        _exit(WriteWholeFile(path, "new") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(File, ASaveRemovesWhatAKilledSaveLeftInItsFolderAndNoSaveThatGoesOn)
{
    const std::string folder = TempPath("project");
    fs::create_directory(folder);
    WriteText(folder + "/plan", "old");
    ASSERT_NO_FATAL_FAILURE(KillASaveJustBeforeItsRename(folder + "/plan"));
    const std::vector<std::string> killed = ListFolder(folder);
    ASSERT_EQ(killed.size(), 2U);

    // A save that goes on holds the lock of its file, whatever process id its name gives: one of another
    // computer, or of another process-id namespace, may name a process that does not run here. A name alone
    // proves nothing: a file named as a save names its files, but without the identity that the program
    // gives them, stays although nobody holds it, and the killed save's own goes.
    const std::string running = Sprintf(".saving-%d-1", getppid());
    const std::string elsewhere = ".saving-1-1";
    const std::string own = Sprintf(".saving-%d-99", getpid());
    for (const std::string& name :
         {running, elsewhere, own, std::string(".saving-x-1"), std::string(".saving-")})
        WriteText(folder + "/" + name, "busy");
    int ready[2] = {};
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int descriptor = open((folder + "/" + elsewhere).c_str(), O_RDWR);
        const char done = descriptor >= 0 && flock(descriptor, LOCK_EX) == 0 ? 1 : 0;
        static_cast<void>(write(ready[1], &done, 1));
        pause();
        _exit(0);
    }
    char locked = 0;
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 1);

    ASSERT_TRUE(WriteWholeFile(folder + "/other", "text"));
    EXPECT_THAT(ListFolder(folder), testing::UnorderedElementsAre(".saving-", ".saving-x-1", running,
                                                                  elsewhere, own, "other", "plan"));
    EXPECT_EQ(ReadText(folder + "/plan"), "old");
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST(File, WhatASaveKilledJustBeforeTheRenameLeftGoesWhateverModeTheFileHas)
{
    // The mode of the file that the save replaces, which its temporary file has once it is whole: as the
    // umask of its maker gave it, a folder shared with a group among them.
    for (const mode_t mode : {0600, 0644, 0664, 0666}) {
        SCOPED_TRACE(mode);
        const std::string folder = TempPath(Sprintf("mode-%o", mode));
        fs::create_directory(folder);
        WriteText(folder + "/plan", "old");
        ASSERT_EQ(chmod((folder + "/plan").c_str(), mode), 0);
        ASSERT_NO_FATAL_FAILURE(KillASaveJustBeforeItsRename(folder + "/plan"));
        ASSERT_EQ(ListFolder(folder).size(), 2U);

        ASSERT_TRUE(WriteWholeFile(folder + "/other", "text"));
        EXPECT_THAT(ListFolder(folder), testing::UnorderedElementsAre("other", "plan"));
        EXPECT_EQ(ReadText(folder + "/plan"), "old");
    }
}

/// Keeps what it is told and answers as it is set up to.
class NotingPlacer final : public MFilePlacer {
public:
    NotingPlacer(bool agrees, std::string aside)
        : m_agrees(agrees)
        , m_aside(std::move(aside))
    {
    }

    bool WillPlace(const Placement& placement, std::string& aside) override
    {
        told.push_back(placement);
        aside = m_aside;
        errno = m_agrees ? 0 : EACCES;
        return m_agrees;
    }

    std::vector<Placement> told;

private:
    bool m_agrees;
    std::string m_aside;
};

TEST(File, AFileWithAPlacerTakesItsNameOnlyWhenThePlacerAgreesAndKeepsItsOldVersionWhereThePlacerSays)
{
    struct Case {
        const char* what;
        bool exists;
        bool agrees;
        /// Under the folder; empty for none.
        std::string aside;
        bool mustBeNew;
        /// The files of the folder afterwards, each with its text.
        std::vector<std::pair<std::string, std::string>> folder;
    };
    const std::vector<Case> cases = {
        {"refused, over a file", true, false, "", false, {{"plan", "old"}}},
        {"refused, a new file", false, false, "", false, {}},
        {"refused, a file that must be new", false, false, "", true, {}},
        {"agreed, the old version aside", true, true, ".aside", false, {{".aside", "old"}, {"plan", "new"}}},
        {"agreed without an aside: the old version becomes the backup",
         true,
         true,
         "",
         false,
         {{"plan", "new"}, {"plan.bak", "old"}}},
        {"agreed, a new file", false, true, ".aside", false, {{"plan", "new"}}},
        {"agreed, a file that must be new", false, true, "", true, {{"plan", "new"}}},
        {"agreed, a file that must be new and is not", true, true, "", true, {{"plan", "old"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string folder = TempPath(std::string("placed-") + std::to_string(&test - cases.data()));
        fs::create_directory(folder);
        if (test.exists)
            WriteText(folder + "/plan", "old");
        const std::optional<MFileStamp> before = StampOfPlainFile(folder + "/plan");
        NotingPlacer placer(test.agrees, test.aside.empty() ? "" : folder + "/" + test.aside);
        MFile file;
        ASSERT_TRUE(file.Open(folder + "/plan", FileMode::Write));
        file.PlaceThrough(&placer);
        file.KeepPreviousAs(folder + "/plan.bak");
        if (test.mustBeNew)
            file.MustBeNew();
        ASSERT_EQ(file.Write("new", 3), 3U);
        const bool isPlaced = test.agrees && !(test.mustBeNew && test.exists);
        EXPECT_EQ(file.Close(), isPlaced);

        std::vector<std::pair<std::string, std::string>> found;
        for (const std::string& name : ListFolder(folder))
            found.emplace_back(name, ReadText(folder + "/" + name));
        EXPECT_EQ(found, test.folder);
        // Asked once, before the name, of the file that then has it, synced and whole.
        const bool isAsked = !(test.mustBeNew && test.exists);
        ASSERT_EQ(placer.told.size(), isAsked ? 1U : 0U);
        if (!isAsked)
            continue;
        const MFilePlacer::Placement& told = placer.told.front();
        EXPECT_EQ(told.target, folder + "/plan");
        EXPECT_EQ(told.previous, before);
        EXPECT_EQ(told.backup, folder + "/plan.bak");
        if (isPlaced) {
            EXPECT_EQ(StampOfPlainFile(folder + "/plan"), told.written);
        }
    }
}

TEST(File, SavingKeepsLinksAndPermissions)
{
    WriteText(TempPath("real"), "old");
    fs::permissions(TempPath("real"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real", TempPath("link"));
    ASSERT_TRUE(WriteWholeFile(TempPath("link"), "new"));
    EXPECT_TRUE(fs::is_symlink(TempPath("link")));
    EXPECT_EQ(ReadText(TempPath("real")), "new");
    EXPECT_EQ(fs::status(TempPath("real")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

/// The umask of the process while it lives.
class UmaskFor {
public:
    explicit UmaskFor(mode_t mask)
        : m_previous(umask(mask))
    {
    }
    ~UmaskFor() { umask(m_previous); }
    UmaskFor(const UmaskFor&) = delete;
    UmaskFor& operator=(const UmaskFor&) = delete;

private:
    mode_t m_previous;
};

TEST(File, ASavesTemporaryFileIsItsOwnersAloneAndTheSavedFileGetsTheModeItHadOrThatTheUmaskGives)
{
    const std::string shared = TempPath("shared");
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const struct {
        mode_t umask;
        std::optional<mode_t> previous;
        mode_t saved;
    } cases[] = {
        {0, std::nullopt, 0666},
        {027, std::nullopt, 0640},
        {0, 0640, 0640},
        {022, 0664, 0664},
    };
    for (const auto& c : cases) {
        const std::string path = shared + "/Phantom Jaw.vpj";
        fs::remove(path);
        if (c.previous) {
            WriteText(path, "old");
            ASSERT_EQ(chmod(path.c_str(), *c.previous), 0);
        }
        const UmaskFor mask(c.umask);
        MFile file;
        ASSERT_TRUE(file.Open(path, FileMode::Write));
        EXPECT_EQ(file.Write("new", 3), 3U);
        // The file being written has a name of its own, or none at all where the file system can make it
        // unnamed: then it is an open file of this process in that folder.
        std::vector<mode_t> temporaries;
        for (const std::string& name : ListFolder(shared)) {
            struct stat status = {};
            if (name.starts_with(".saving-") && lstat((shared + "/" + name).c_str(), &status) == 0)
                temporaries.push_back(status.st_mode & 07777);
        }
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const std::string target = fs::read_symlink(entry.path(), error).string();
            struct stat status = {};
            if (!error && target.starts_with(shared + "/#") && stat(entry.path().c_str(), &status) == 0)
                temporaries.push_back(status.st_mode & 07777);
        }
        EXPECT_THAT(temporaries, ElementsAre(0600U)) << c.umask;
        EXPECT_TRUE(file.Close());
        struct stat saved = {};
        ASSERT_EQ(stat(path.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_mode & 07777, c.saved) << c.umask;
        EXPECT_EQ(ReadText(path), "new");
    }
}

TEST(File, RefusesFoldersAndPipes)
{
    ASSERT_EQ(mkfifo(TempPath("pipe").c_str(), S_IRWXU), 0);
    for (const std::string& path : {TempPath(), TempPath("pipe")})
        EXPECT_FALSE(ReadWholeFile(path) || WriteWholeFile(path, "x")) << path;
}

TEST(FileSystem, MeasuresFreeSpaceOnTheNearestAncestor)
{
    const auto expected = static_cast<double>(fs::space(TempPath()).available);
    EXPECT_NEAR(static_cast<double>(FreeDiskBytes(TempPath("not/yet/made"))), expected, expected / 10);
}

} // namespace
