#include "platform/FileSystem.h"
#include "platform/LockedFile.h"
#include "platform/MFileFaults.h"
#include "project/FullProjectFixture.h"
#include "project/files/MSaveJournal.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;

namespace {

/// An object that the changes add: a file that the save creates. Its ids are new at every run.
constexpr const char* kAddedFile = "Added.miv";

/// What the file system of the project's folder lacks, through the file layer's hooks.
struct Kind {
    const char* name;
    FileFaults::Lacking lacking;
};

std::string NameOf(const TestParamInfo<Kind>& info)
{
    return info.param.name;
}

/// FAT and exFAT through FUSE, and some network shares: no renaming only into a free name, no second links,
/// no files without a name; and a disc mounted for everybody (umask=000), whose modes are fixed at 0777.
const Kind kKinds[] = {
    {"WithoutLinks", {.renameNoReplace = true, .links = true, .unnamedFiles = true}},
    {"WithModesFixedAt0777", {.modes = true}},
    {"WithoutAny", {.renameNoReplace = true, .links = true, .unnamedFiles = true, .modes = true}},
};

/// While it lives, the file layer acts as on a file system that lacks these.
class ActingAs {
public:
    explicit ActingAs(const FileFaults::Lacking& lacking) { FileFaults::ActAsLacking(lacking); }
    ~ActingAs() { FileFaults::ActAsLacking({}); }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;
};

/// The names of the files that one folder lacks or holds otherwise than the other.
std::vector<std::string> Differences(const FolderBytes& some, const FolderBytes& others)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : some) {
        if (const auto found = others.find(name); found == others.end() || found->second != bytes)
            names.push_back(name);
    }
    for (const auto& entry : others) {
        if (!some.contains(entry.first))
            names.push_back(entry.first);
    }
    return names;
}

/// Every file of the folder, and the folder, with every right, as on a disc whose modes are fixed.
void GiveEveryRight(const std::string& folder)
{
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
}

class FileSystemKinds : public FullProjectFixture {
protected:
    void SetUp() override
    {
        FullProjectFixture::SetUp();
        m_old = Snapshot();
        m_oldModelName = ModelName();
    }

    /// Changes the masks, a model's name and a point, deletes a point and adds one, in a file of its own.
    void Change()
    {
        Threshold(60);
        ChangeObjects(kAddedFile);
        ASSERT_TRUE(m_document->IsModified());
    }

    /// Opens the project again; a refusal fails the test with what it said.
    void OpenAgain()
    {
        Reopen();
        if (HasFatalFailure())
            FAIL() << "refused: " << PrintToString(TakeMessages());
    }

    /// Makes the folder hold these files, as another window's save leaves them: a project file of its own,
    /// and the other files that it did not change as they are.
    void ReplaceChangedFiles(const FolderBytes& files) const
    {
        for (const auto& [name, bytes] : Snapshot()) {
            if (!files.contains(name) || files.at(name) != bytes || name == m_path.GetFileName())
                std::filesystem::remove(m_path.WithFileName(name).GetFullPath());
        }
        for (const auto& [name, bytes] : files) {
            if (!m_path.WithFileName(name).Exists())
                WriteBytes(m_path.WithFileName(name), bytes);
        }
    }

    /// The last completed save's files back, opened and changed again.
    void StartOver()
    {
        Close();
        Restore(m_old);
        if (m_fixesModes)
            GiveEveryRight(Folder());
        ASSERT_NO_FATAL_FAILURE(Reopen());
        ASSERT_NO_FATAL_FAILURE(Change());
        TakeMessages();
    }

    /// The name of the project's model, or empty when it shows none.
    [[nodiscard]] std::string ModelName() const { return Find<IVSrf>() ? Find<IVSrf>()->GetName() : ""; }

    [[nodiscard]] bool IsWholeObject(const std::string& name) const
    {
        const MIdScope ownIds;
        MDynHandle object;
        return LoadPersistentObject(object, m_path.WithFileName(name)) && object.As<IVPoint>();
    }

    /// Whether the folder holds the new save whole: the added object, with ids of its own, aside.
    [[nodiscard]] bool IsNewSave(const FolderBytes& folder, const FolderBytes& newFiles) const
    {
        std::vector<std::string> differences = Differences(folder, newFiles);
        std::erase_if(differences, [this](const std::string& name) {
            return name.starts_with("Added") && (name == kAddedFile || IsWholeObject(name));
        });
        return differences.empty() && IsWholeObject(kAddedFile);
    }

    /// The hidden files of the folder that nobody holds: a journal, its asides, temporary files.
    [[nodiscard]] std::vector<std::string> HiddenLeftovers() const
    {
        std::vector<std::string> names;
        for (const std::string& name : ListFolder(Folder())) {
            if (name.starts_with(".") && !IsWindowMark(name)
                && !MLockedFile::IsHeldHere(m_path.WithFileName(name).GetFullPath()))
                names.push_back(name);
        }
        return names;
    }

    /// A save killed at every one of its steps, each time after `startOver`, on a file system of this kind;
    /// then the project opens as the folder was before (`before`) or as the new save whole, saying nothing,
    /// saves, and opens again as it was saved.
    void ExpectEveryKillToOpenSaveAndOpenAgain(const std::function<void()>& startOver,
                                               const FolderBytes& before)
    {
        ASSERT_NO_FATAL_FAILURE(startOver());
        FileFaults::Arm(0);
        ASSERT_TRUE(m_document->DoFileSave());
        const int steps = FileFaults::CountedSteps();
        FileFaults::Disarm();
        const FolderBytes newFiles = Snapshot();
        ASSERT_TRUE(IsNewSave(newFiles, newFiles));
        int newSaves = 0;
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(Sprintf("killed at step %d of %d", step, steps));
            ASSERT_NO_FATAL_FAILURE(startOver());
            ASSERT_NO_FATAL_FAILURE(SaveKilledAtStep(step));
            // As if this window had been killed too.
            m_document.reset();
            ASSERT_NO_FATAL_FAILURE(OpenAgain());
            EXPECT_THAT(TakeMessages(), IsEmpty());
            const FolderBytes opened = Snapshot();
            const bool isNew = IsNewSave(opened, newFiles);
            EXPECT_TRUE(isNew || opened == before)
                << "differs from the last save in " << PrintToString(Differences(opened, before))
                << " and from the new one in " << PrintToString(Differences(opened, newFiles));
            EXPECT_EQ(ModelName(), isNew ? "Jaw" : m_oldModelName);
            EXPECT_THAT(HiddenLeftovers(), IsEmpty());
            newSaves += isNew ? 1 : 0;
            Sandbox::Current().answers.clear();

            m_document->SetModifiedFlag(true);
            EXPECT_TRUE(m_document->DoFileSave()) << PrintToString(TakeMessages());
            ASSERT_NO_FATAL_FAILURE(OpenAgain());
            EXPECT_THAT(TakeMessages(), IsEmpty());
            EXPECT_EQ(ModelName(), isNew ? "Jaw" : m_oldModelName);
            EXPECT_THAT(HiddenLeftovers(), IsEmpty());
        }
        // Killed before its commit the save is undone, after it finished: both must have been seen.
        EXPECT_GT(newSaves, 0);
        EXPECT_LT(newSaves, steps);
        RecordProperty("steps", steps);
    }

    void ExpectEveryKillToOpenSaveAndOpenAgain()
    {
        ExpectEveryKillToOpenSaveAndOpenAgain([this] { StartOver(); }, m_old);
    }

    /// Another window saves other masks while this one has the project open and changes it; this one's save
    /// then asks whether to replace that one (Yes), which it keeps under a name of its own. Returns what the
    /// other window saved.
    [[nodiscard]] FolderBytes SavedByAnotherWindow()
    {
        Close();
        Restore(m_old);
        if (m_fixesModes)
            GiveEveryRight(Folder());
        Reopen();
        Threshold(50);
        EXPECT_TRUE(m_document->DoFileSave());
        return Snapshot();
    }

    void StartOverAfterAnotherWindow(const FolderBytes& other)
    {
        Close();
        Restore(m_old);
        if (m_fixesModes)
            GiveEveryRight(Folder());
        ASSERT_NO_FATAL_FAILURE(Reopen());
        ReplaceChangedFiles(other);
        if (m_fixesModes)
            GiveEveryRight(Folder());
        ASSERT_NO_FATAL_FAILURE(Change());
        TakeMessages();
        Sandbox::Current().answers = {Answer::Yes};
    }

    FolderBytes m_old;
    std::string m_oldModelName;
    /// Files that the test itself writes get every right too, as the file system would give them.
    bool m_fixesModes = false;
};

class FileSystemKindsByHooks : public FileSystemKinds, public WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        FileSystemKinds::SetUp();
        m_fixesModes = GetParam().lacking.modes;
        m_actingAs.emplace(GetParam().lacking);
    }
    void TearDown() override { m_actingAs.reset(); }

    std::optional<ActingAs> m_actingAs;
};

TEST_P(FileSystemKindsByHooks, ASaveKilledAtAnyStepOpensWholeAndSavesAndOpensAgain)
{
    ExpectEveryKillToOpenSaveAndOpenAgain();
}

TEST_P(FileSystemKindsByHooks, ASaveOverAnotherWindowsSaveKeepsThatOneAsABackupWithCopiesOfItsFiles)
{
    const FolderBytes other = SavedByAnotherWindow();
    ASSERT_NO_FATAL_FAILURE(StartOverAfterAnotherWindow(other));
    EXPECT_TRUE(m_document->DoFileSave()) << PrintToString(TakeMessages());
    const MPathName backup = m_path.WithFileName("Backup of Patient.vpj");
    EXPECT_TRUE(backup.Exists());
    ASSERT_NO_FATAL_FAILURE(OpenAgain());
    EXPECT_EQ(ModelName(), "Jaw");
    EXPECT_THAT(HiddenLeftovers(), IsEmpty());
    m_path = backup;
    ASSERT_NO_FATAL_FAILURE(OpenAgain());
    EXPECT_EQ(ModelName(), m_oldModelName);
}

TEST_P(FileSystemKindsByHooks, ASaveOverAnotherWindowsSaveKilledAtAnyStepOpensWholeAndSavesAndOpensAgain)
{
    const FolderBytes other = SavedByAnotherWindow();
    ExpectEveryKillToOpenSaveAndOpenAgain([&] { StartOverAfterAnotherWindow(other); }, other);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileSystemKindsByHooks, ValuesIn(kKinds), NameOf);

TEST(FreeNames, WithoutRenameNoReplaceOrLinksAFileMovesIntoAFreeNameOnlyUnderTheFolderLock)
{
    const ActingAs actingAs({.renameNoReplace = true, .links = true});
    const MPathName from(TempPath("from"));
    const MPathName to(TempPath("to"));
    const struct {
        NameRivals rivals;
        bool isTaken;
        bool isMoved;
        int error;
    } cases[] = {
        {NameRivals::OutsideTheProgram, false, true, 0},
        {NameRivals::OutsideTheProgram, true, false, EEXIST},
        {NameRivals::Anyone, false, false, EPERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Sprintf("%s, %s", c.rivals == NameRivals::Anyone ? "anyone" : "under the lock",
                             c.isTaken ? "name taken" : "name free"));
        std::filesystem::remove(to.GetFullPath());
        WriteText(from, "moved");
        if (c.isTaken)
            WriteText(to, "somebody's");
        errno = 0;
        EXPECT_EQ(MoveToFreeName(from.GetFullPath(), to.GetFullPath(), c.rivals), c.isMoved);
        EXPECT_EQ(errno, c.isMoved ? errno : c.error);
        EXPECT_EQ(ReadText(to), c.isMoved ? "moved" : c.isTaken ? "somebody's" : "");
        EXPECT_EQ(from.Exists(), !c.isMoved);
    }
}

TEST(FileModes, AFileThatOthersMayWriteIsOwnOnlyWhereTheFileSystemKeepsNoModes)
{
    const std::string path = TempPath("journal");
    WriteText(MPathName(path), "text");
    struct stat status = {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    const struct {
        bool keepsNoModes;
        mode_t mode;
        bool isOwn;
    } cases[] = {
        {false, 0600, true}, {false, 0666, false}, {false, 0777, false},
        {true, 0777, true},  {true, 0600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Sprintf("%s, mode %o", c.keepsNoModes ? "modes not kept" : "modes kept", c.mode));
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const ActingAs actingAs({.modes = c.keepsNoModes});
        EXPECT_EQ(KeepsModes(TempPath(), status.st_dev), !c.keepsNoModes);
        // Nor is another file system's way taken for that of the folder.
        EXPECT_TRUE(KeepsModes(TempPath(), status.st_dev + 1));
        EXPECT_EQ(ReadOwnFile(path).has_value(), c.isOwn);
        // The look leaves nothing behind.
        EXPECT_THAT(ListFolder(TempPath()), ElementsAre("journal"));
    }
}

class ModesKept : public FileSystemKinds {
protected:
    /// A save killed after its commit, before it was finished: its journal stays, without the line that says
    /// that it took effect.
    void LeaveSaveKilledAfterCommit()
    {
        ASSERT_NO_FATAL_FAILURE(StartOver());
        FileFaults::Arm(0);
        ASSERT_TRUE(m_document->DoFileSave());
        const int steps = FileFaults::CountedSteps();
        FileFaults::Disarm();
        for (int step = steps; step > 0; --step) {
            ASSERT_NO_FATAL_FAILURE(StartOver());
            ASSERT_NO_FATAL_FAILURE(SaveKilledAtStep(step));
            m_document.reset();
            const std::vector<std::string> journals = Journals();
            if (journals.empty() || ReadBytes(m_path) == m_old.at(m_path.GetFileName()))
                continue;
            m_journal = m_path.WithFileName(journals.front()).GetFullPath();
            if (!ReadText(MPathName(m_journal)).ends_with("\ntaken\n"))
                return;
        }
        FAIL() << "no step after the commit leaves the journal";
    }

    [[nodiscard]] std::vector<std::string> Journals() const
    {
        std::vector<std::string> names = ListFolder(Folder());
        std::erase_if(names, [](const std::string& name) { return !MSaveJournal::IsJournalName(name); });
        return names;
    }

    std::string m_journal;
};

TEST_F(ModesKept, AJournalThatOthersMayWriteHoldsUpTheSaveThatWouldMakeItLookUndoneUntilItIsPrivateAgain)
{
    ASSERT_NO_FATAL_FAILURE(LeaveSaveKilledAfterCommit());
    // Where the file system keeps modes, somebody made it so: what it says cannot be trusted.
    ASSERT_EQ(chmod(m_journal.c_str(), 0666), 0);
    ASSERT_NO_FATAL_FAILURE(OpenAgain());
    TakeMessages();
    EXPECT_EQ(ModelName(), "Jaw");
    EXPECT_THAT(Journals(), SizeIs(1));

    // A save would replace the commit by which the journal is known to have taken effect.
    const FolderBytes before = Snapshot();
    m_document->SetModifiedFlag(true);
    EXPECT_FALSE(m_document->DoFileSave());
    const std::string journalName = std::filesystem::path(m_journal).filename().string();
    EXPECT_THAT(TakeMessages(),
                Contains(AllOf(StartsWith("The project " + m_path.GetFullPath() + " cannot be saved now"),
                               HasSubstr(journalName + " is not a file of yours that only you may change"),
                               HasSubstr("would make it look undone"),
                               HasSubstr("make it a file of yours that only you may write"))));
    EXPECT_TRUE(Snapshot() == before);
    ASSERT_NO_FATAL_FAILURE(OpenAgain());
    TakeMessages();
    EXPECT_EQ(ModelName(), "Jaw");

    // Private again, it is finished by the next open, and the project saves.
    ASSERT_EQ(chmod(m_journal.c_str(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(OpenAgain());
    EXPECT_THAT(Journals(), IsEmpty());
    EXPECT_THAT(HiddenLeftovers(), IsEmpty());
    m_document->SetModifiedFlag(true);
    EXPECT_TRUE(m_document->DoFileSave());
    ASSERT_NO_FATAL_FAILURE(OpenAgain());
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(ModelName(), "Jaw");
}

/// The full path of a system program, or empty when it is not installed.
std::string FindProgram(const std::string& name)
{
    for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        if (access((folder + name).c_str(), X_OK) == 0)
            return folder + name;
    }
    return {};
}

/// A real exFAT image, mounted through FUSE for everybody (umask=000), as a shared stick usually is: no
/// RENAME_NOREPLACE, no second links, no O_TMPFILE, and every file 0777 whatever chmod does.
class ExfatImage {
public:
    /// Empty once it is mounted at the folder, else why it is not.
    [[nodiscard]] std::string Mount(const std::string& image, const std::string& folder)
    {
        constexpr uintmax_t kImageBytes = 64 << 20;
        const std::string mkfs = FindProgram("mkfs.exfat");
        const std::string losetup = FindProgram("losetup");
        const std::string mount = FindProgram("mount.exfat-fuse");
        if (geteuid() != 0)
            return "mounting an image needs the superuser";
        if (mkfs.empty() || losetup.empty() || mount.empty() || access("/dev/fuse", R_OK | W_OK) != 0)
            return "exfatprogs, exfat-fuse, losetup or /dev/fuse is missing";
        std::filesystem::create_directories(folder);
        WriteText(MPathName(image), "");
        std::filesystem::resize_file(image, kImageBytes);
        if (RunTool(mkfs, {image}).status != 0)
            return "mkfs.exfat failed";
        ToolResult device = RunTool(losetup, {"--find", "--show", image});
        while (!device.output.empty() && std::isspace(static_cast<unsigned char>(device.output.back())))
            device.output.pop_back();
        if (device.status != 0 || !device.output.starts_with("/dev/"))
            return "no loop device: " + device.output;
        m_device = device.output;
        if (const ToolResult mounted = RunTool(mount, {"-o", "umask=000", m_device, folder});
            mounted.status != 0)
            return "the image could not be mounted: " + mounted.output;
        m_folder = folder;
        return {};
    }

    ~ExfatImage()
    {
        if (!m_folder.empty())
            static_cast<void>(RunTool(FindProgram("umount"), {m_folder}));
        if (!m_device.empty())
            static_cast<void>(RunTool(FindProgram("losetup"), {"--detach", m_device}));
    }

private:
    std::string m_device;
    std::string m_folder;
};

class OnExfat : public FileSystemKinds {
protected:
    void SetUp() override
    {
        FileSystemKinds::SetUp();
        if (const std::string reason = m_image.Mount(TempPath("exfat.img"), TempPath("stick"));
            !reason.empty())
            GTEST_SKIP() << reason;
        // The project moves to the stick.
        Close();
        const std::string folder = TempPath("stick") + "/Project";
        std::filesystem::create_directory(folder);
        for (const auto& [name, bytes] : m_old)
            WriteBytes(MPathName::Directory(folder).WithFileName(name), bytes);
        m_path = MPathName::Directory(folder).WithFileName(m_path.GetFileName());
        ASSERT_NO_FATAL_FAILURE(Reopen());
        m_old = Snapshot();
    }

    void TearDown() override { Close(); }

    ExfatImage m_image;
};

TEST_F(OnExfat, ASaveKilledAtAnyStepOpensWholeAndSavesAndOpensAgain)
{
    ExpectEveryKillToOpenSaveAndOpenAgain();
}

} // namespace
