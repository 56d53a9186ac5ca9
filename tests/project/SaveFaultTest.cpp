#include "platform/LockedFile.h"
#include "platform/MFileFaults.h"
#include "platform/SystemFacts.h"
#include "project/FullProjectFixture.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectSave.h"
#include "project/files/MSaveJournal.h"
#include "support/OtherUser.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;

namespace {

/// An object that the changes add. Its ids are new at every run, and so are its bytes.
constexpr const char* kAddedFile = "Added.miv";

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

/// How a save whose project file took its name, but whose sync the disc refused, begins to say so.
const std::string kUnconfirmedSave = "The project was saved as ";

[[nodiscard]] bool IsUnconfirmed(const std::vector<std::string>& messages)
{
    return std::ranges::any_of(messages, [](const std::string& text) {
        return text.starts_with(kUnconfirmedSave) && text.find("may not be kept") != std::string::npos;
    });
}

/// The folder after two saves of the same changes: the first one's versions are the backups.
FolderBytes SavedTwice(FolderBytes saved)
{
    saved["Patient.bak"] = saved.at("Patient.vpj");
    saved["Segment1.bak"] = saved.at("Segment1.sgd");
    return saved;
}

/// Every step from here on fails; off again when it goes.
class FullDiskFrom {
public:
    explicit FullDiskFrom(int step) { FileFaults::Arm(step); }
    FullDiskFrom(const FullDiskFrom&) = delete;
    FullDiskFrom& operator=(const FullDiskFrom&) = delete;
    ~FullDiskFrom() { FileFaults::Disarm(); }
};

/// How a folder is taken elsewhere: every file in it is then another one, with the same bytes.
enum class FolderCopy {
    None,
    /// `cp -a`: times, modes and the links between files kept.
    Archive,
    /// `cp -r`: new times, and each name a file of its own.
    Recursive,
    /// Packed with tar and unpacked in another place.
    Tar,
    /// Moved to another file system (a tmpfs) and back, as a disc that is plugged in again.
    OtherDisc,
};

const char* NameOf(FolderCopy copy)
{
    switch (copy) {
    case FolderCopy::Archive:
        return "cp -a";
    case FolderCopy::Recursive:
        return "cp -r";
    case FolderCopy::Tar:
        return "tar";
    case FolderCopy::OtherDisc:
        return "moved to another file system";
    default:
        return "the folder itself";
    }
}

/// Runs the tool with these words, without a shell; true when it succeeded.
bool RunTool(const std::vector<std::string>& words)
{
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> arguments;
        for (const std::string& word : words)
            arguments.push_back(const_cast<char*>(word.c_str()));
        arguments.push_back(nullptr);
        execvp(arguments.front(), arguments.data());
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A file system other than that of the path, for a folder to be moved to; empty when there is none.
std::string OtherFileSystemThan(const std::string& path)
{
    struct stat here = {};
    struct stat there = {};
    const std::string shm = "/dev/shm";
    return stat(path.c_str(), &here) == 0 && stat(shm.c_str(), &there) == 0 && here.st_dev != there.st_dev
                   && access(shm.c_str(), W_OK) == 0
               ? shm
               : std::string();
}

/// Puts a copy of the folder, made so, in its place, and removes the folder itself.
void ReplaceByCopy(const std::string& folder, FolderCopy copy)
{
    if (copy == FolderCopy::None)
        return;
    const std::string original = folder + ".original";
    std::filesystem::rename(folder, original);
    bool isCopied = false;
    switch (copy) {
    case FolderCopy::Archive:
        isCopied = RunTool({"cp", "-a", original, folder});
        break;
    case FolderCopy::Recursive:
        isCopied = RunTool({"cp", "-r", original, folder});
        break;
    case FolderCopy::Tar: {
        const std::string archive = folder + ".tar";
        isCopied = RunTool({"tar", "-C", original, "-cf", archive, "."})
                   && std::filesystem::create_directory(folder)
                   && RunTool({"tar", "-C", folder, "-xf", archive});
        std::filesystem::remove(archive);
        break;
    }
    case FolderCopy::OtherDisc: {
        const std::string elsewhere =
            OtherFileSystemThan(original) + "/velonmark-moved-" + std::to_string(getpid());
        isCopied = RunTool({"mv", original, elsewhere}) && RunTool({"mv", elsewhere, folder});
        break;
    }
    default:
        break;
    }
    ASSERT_TRUE(isCopied) << NameOf(copy);
    std::filesystem::remove_all(original);
}

class SaveFaults : public FullProjectFixture {
protected:
    void SetUp() override
    {
        FullProjectFixture::SetUp();
        m_old = Snapshot();
        m_oldModelName = Find<IVSrf>()->GetName();
        ASSERT_THAT(m_old, SizeIs(Gt(8)));
    }

    /// Changes what each kind of file holds, adds an object and deletes one.
    void Change()
    {
        Threshold(60);
        m_document->EnsurePolylines(0, 8);
        ChangeObjects(kAddedFile);
        m_document->HandleCommand(Command::MirrorAxialView);
        ASSERT_TRUE(m_document->IsModified());
    }

    [[nodiscard]] bool IsWholeObject(const std::string& name) const
    {
        const MIdScope ownIds;
        MDynHandle object;
        return LoadPersistentObject(object, m_path.WithFileName(name)) && object.As<IVPoint>();
    }

    /// Everything as the save without faults left it.
    void ExpectNew(const FolderBytes& newFiles) const
    {
        std::vector<std::string> differences = Differences(Snapshot(), newFiles);
        EXPECT_THAT(differences, AnyOf(IsEmpty(), ElementsAre(kAddedFile)));
        EXPECT_TRUE(IsWholeObject(kAddedFile));
    }

    /// What a save may change of the project in memory: its lists, its entries, where each model finds its
    /// mesh, and the names that it has given to files not written yet.
    [[nodiscard]] std::string DescribeProjectInMemory() const
    {
        const MProject& project = m_document->GetProject();
        std::string text;
        for (const MFileList* list :
             {&project.GetSegmentationFiles(), &project.GetPolylineFiles(), &project.GetExternalFiles()}) {
            for (const MText& name : list->names)
                text += std::string(name) + " ";
            text += std::to_string(list->active) + "\n";
        }
        for (const MProjectObjectEntry& entry : project.GetObjectEntries()) {
            text += std::string(entry.fileName) + (entry.HasFile() ? " filed" : "")
                    + (entry.IsWritten() ? " changed" : "");
            if (const IVSTLBased* model = entry.GetModel())
                text += " mesh at " + std::to_string(model->GetStoredMesh().offset);
            text += "\n";
        }
        for (const MText& name : project.GetLedger().GetNames().givenNames)
            text += "given " + std::string(name) + "\n";
        return text;
    }

    [[nodiscard]] std::vector<std::string> LeftOverTemporaries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            if (IsLeftOverTemporary(entry.path().filename().string()))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    /// Puts the old files back, and opens and changes the project again.
    void StartOver()
    {
        Close();
        Restore(m_old);
        Reopen();
        Change();
        TakeMessages();
    }

    /// The hidden files that nobody holds: what a save or a window left that should have gone.
    [[nodiscard]] std::vector<std::string> HiddenLeftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && !MLockedFile::IsHeldHere(entry.path().string())
                && !(m_keepsTemporaries && IsLeftOverTemporary(name)))
                names.push_back(name);
        }
        return names;
    }

    /// After a save that failed or was killed, and once the project has been opened again, the folder is as
    /// a whole that of the last completed save or that of the new one: never the masks of one with the
    /// objects of the other, and nothing of the failed save left over. A second opening changes nothing.
    bool ExpectLastSaveOrNew(const FolderBytes& newFiles) { return ExpectOneSaveWhole(m_old, newFiles); }

    bool ExpectOneSaveWhole(const FolderBytes& lastSave, const FolderBytes& newFiles,
                            const std::string& newModelName = "Jaw")
    {
        Reopen();
        EXPECT_TRUE(Find<IVSrf>());
        EXPECT_TRUE(Find<IVCylImplant>());
        TakeMessages();
        const FolderBytes first = Snapshot();
        Reopen();
        TakeMessages();
        EXPECT_EQ(Snapshot(), first);

        // The added object, and a copy of it, have new ids at every run.
        std::vector<std::string> fromNew = Differences(first, newFiles);
        std::erase_if(fromNew, [this](const std::string& name) {
            return name.starts_with("Added") && (name == kAddedFile || IsWholeObject(name));
        });
        const bool isNew = fromNew.empty() && (!newFiles.contains(kAddedFile) || IsWholeObject(kAddedFile));
        EXPECT_TRUE(isNew || first == lastSave)
            << "differs from the last save in: " << testing::PrintToString(Differences(first, lastSave))
            << "; from the new one in: " << testing::PrintToString(fromNew);
        EXPECT_TRUE(Find<IVSrf>() && Find<IVSrf>()->GetName() == (isNew ? newModelName : m_oldModelName));
        EXPECT_THAT(HiddenLeftovers(), IsEmpty());
        m_wholeSaves += isNew || first == lastSave ? 1 : 0;
        return isNew;
    }

    /// Starts over and leaves the folder as the save killed at that step left it, and this program with no
    /// window, as if it had been killed too; `journal` is the path of the journal that it left, or empty.
    void LeaveKilledSave(int step, std::string& journal)
    {
        StartOver();
        ASSERT_NO_FATAL_FAILURE(SaveKilledAtStep(step));
        m_document.reset();
        journal.clear();
        for (const std::string& name : ListFolder(Folder())) {
            if (name.ends_with(".journal"))
                journal = Folder() + "/" + name;
        }
    }

    /// Runs the command once, after `startOver`, to count its steps and to see the folder that it leaves,
    /// which holds `made`; then kills a child at each of those steps, each time after `startOver`, and judges
    /// the folder as `before` or as that one, whole.
    /// With `copy`, the folder that each kill leaves is copied elsewhere (ReplaceByCopy) before it is opened,
    /// and settles as the folder itself would. `commit` is the project file that takes its new version at the
    /// moment when the command takes effect (`made`, else the project's own): a folder whose file holds that
    /// version opens as the new save, any other as the last one.
    void ExpectEveryKillToLeaveOneSaveWhole(const std::function<void()>& startOver,
                                            const std::function<bool()>& command, const FolderBytes& before,
                                            const std::string& made = {},
                                            const std::string& newModelName = "Jaw",
                                            FolderCopy copy = FolderCopy::None, std::string commit = {})
    {
        if (commit.empty())
            commit = made.empty() ? m_path.GetFileName() : made;
        startOver();
        FileFaults::Arm(0);
        ASSERT_TRUE(command());
        const int steps = FileFaults::CountedSteps();
        const FolderBytes newFiles = Snapshot();
        if (!made.empty()) {
            ASSERT_TRUE(newFiles.contains(made)) << made;
        }
        ASSERT_NE(before.contains(commit) ? before.at(commit) : Bytes{}, newFiles.at(commit));
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(Sprintf("killed at step %d of %d, %s", step, steps, NameOf(copy)));
            startOver();
            ASSERT_NO_FATAL_FAILURE(KilledAtStep(step, command));
            // As if this program had been killed: nothing of it is cleaned up.
            m_document.reset();
            const FolderBytes left = Snapshot();
            const bool isCommitted = left.contains(commit) && left.at(commit) == newFiles.at(commit);
            ASSERT_NO_FATAL_FAILURE(ReplaceByCopy(Folder(), copy));
            EXPECT_EQ(ExpectOneSaveWhole(before, newFiles, newModelName), isCommitted);
        }
        RecordProperty("whole", m_wholeSaves);
        RecordProperty("steps", steps);
    }

    /// Runs the command in a child process in which that step throws `kind` instead of being taken, as when
    /// memory runs out there, and the window, which goes on, then saves its project once more unless
    /// `saveAgain` is false. The child ends with 0 when the command did not replace the project file, 2 when
    /// it did, and 1 when the second save failed.
    [[nodiscard]] int ThrownAtStep(int step, FileFaults::Action kind, const std::function<bool()>& command,
                                   bool saveAgain = true)
    {
        const pid_t child = fork();
        if (child == 0) {
            alarm(60);
            const std::optional<MFileStamp> before = StampOf(m_path.GetFullPath());
            FileFaults::Arm(step, kind);
            try {
                static_cast<void>(command());
            } catch (const std::exception&) {
                // As the command's guard does, the window goes on.
            }
            FileFaults::Disarm();
            const bool isReplaced = StampOf(m_path.GetFullPath()) != before;
            _exit(saveAgain && !m_document->DoFileSave() ? 1 : isReplaced ? 2 : 0);
        }
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status)
                                                                                     : -1;
    }

    /// The hidden files of saves that nobody holds, before any open has settled the folder.
    [[nodiscard]] std::vector<std::string> HiddenSaveFiles() const
    {
        std::vector<std::string> names;
        for (const std::string& name : HiddenLeftovers()) {
            if (!IsWindowMark(name))
                names.push_back(name);
        }
        return names;
    }

    /// Throws each kind of exception at every step of the command, each time after StartOver(), and saves
    /// once more in the same window. The project's side of the folder is then that of one save of the
    /// changes (`saved`): its project file, what it names, and the previous versions as its backups, the
    /// masks' too, unless the command had taken effect, when its own are the previous versions. Every other
    /// file is one that the command makes (`made`, which it holds after a run without faults), a project
    /// file that the folder holds reads whole, and nothing hidden stays, even before the next open.
    void ExpectEveryExceptionThenASaveToLeaveOneSaveWhole(const std::function<bool()>& command)
    {
        StartOver();
        ASSERT_TRUE(m_document->DoFileSave());
        const FolderBytes saved = Snapshot();
        StartOver();
        FileFaults::Arm(0);
        ASSERT_TRUE(command());
        const int steps = FileFaults::CountedSteps();
        FileFaults::Disarm();
        const FolderBytes made = Snapshot();
        int thrown = 0;
        for (const FileFaults::Action kind :
             {FileFaults::Action::ThrowOutOfMemory, FileFaults::Action::ThrowError}) {
            for (int step = 1; step <= steps; ++step) {
                SCOPED_TRACE(Sprintf("%s at step %d of %d",
                                     kind == FileFaults::Action::ThrowError ? "error" : "out of memory", step,
                                     steps));
                StartOver();
                const int result = ThrownAtStep(step, kind, command);
                ASSERT_TRUE(result == 0 || result == 2) << result;
                SCOPED_TRACE(result == 2 ? "it took effect" : "it did not take effect");
                m_document.reset();
                EXPECT_THAT(HiddenSaveFiles(), IsEmpty());
                // A command that took effect before it threw is the previous version of the save after it.
                ExpectSavedWhole(result == 2 ? SavedTwice(saved) : saved, made);
                ++thrown;
            }
        }
        RecordProperty("steps", steps);
        RecordProperty("thrown", thrown);
    }

    /// Opened twice, the project is that of `saved` with all that it names; every other file is `made`'s,
    /// and a project file among them names nothing that is not there.
    void ExpectSavedWhole(const FolderBytes& saved, const FolderBytes& made)
    {
        Reopen();
        TakeMessages();
        Reopen();
        TakeMessages();
        EXPECT_TRUE(Find<IVSrf>() && Find<IVSrf>()->GetName() == "Jaw");
        const FolderBytes now = Snapshot();
        for (const auto& [name, bytes] : saved) {
            if (name == kAddedFile)
                EXPECT_TRUE(IsWholeObject(name));
            else
                EXPECT_TRUE(now.contains(name) && now.at(name) == bytes) << name << " is not as saved";
        }
        for (const auto& [name, bytes] : now) {
            if (saved.contains(name))
                continue;
            // The copy of the added object has new ids at every run too.
            const bool isSame = name.starts_with("Added") ? IsWholeObject(name)
                                                          : made.contains(name) && made.at(name) == bytes;
            EXPECT_TRUE(isSame) << name << " is nobody's";
            if (name.ends_with(kProjectExtension)) {
                for (const std::string& named : ReadListedFiles(m_path.WithFileName(name))
                                                    .value_or(std::vector<std::string>{"(unreadable)"}))
                    EXPECT_TRUE(now.contains(named)) << name << " names " << named << ", which is not there";
            }
        }
        EXPECT_THAT(HiddenLeftovers(), IsEmpty());
    }

    /// Kills a save of the changed project at the step, and notes the journal that it left (empty when none)
    /// with its first aside and its text.
    void LeaveKilledSave(int step)
    {
        StartOver();
        ASSERT_NO_FATAL_FAILURE(SaveKilledAtStep(step));
        m_document.reset();
        m_journal.clear();
        for (const std::string& name : ListFolder(Folder())) {
            if (name.ends_with(".journal"))
                m_journal = Folder() + "/" + name;
        }
        if (!m_journal.empty()) {
            m_aside =
                m_journal.substr(0, m_journal.size() - std::string_view(".journal").size()) + "-1.aside";
            m_journalText = ReadText(m_journal);
        }
    }

    /// The last step of a save before its commit at which the new masks are in place, or the last after it
    /// at which the journal still keeps an old version; 0 when there is none.
    int FindKillStep(bool afterCommit)
    {
        StartOver();
        FileFaults::Arm(0);
        const bool isSaved = m_document->DoFileSave();
        const int saveSteps = FileFaults::CountedSteps();
        FileFaults::Disarm();
        EXPECT_TRUE(isSaved);
        m_newFiles = Snapshot();
        for (int step = saveSteps - 1; step > 0; --step) {
            LeaveKilledSave(step);
            const FolderBytes left = Snapshot();
            const std::string project = m_path.GetFileName();
            const bool isCommitted = left.at(project) != m_old.at(project);
            if (!m_journal.empty() && isCommitted == afterCommit
                && (afterCommit ? IsFile(m_aside) : left.at("Segment1.sgd") != m_old.at("Segment1.sgd")))
                return step;
        }
        return 0;
    }

    FolderBytes m_old;
    std::string m_oldModelName;
    /// How many faults left the folder as one save or the other.
    int m_wholeSaves = 0;
    /// What the save without faults of FindKillStep left.
    FolderBytes m_newFiles;
    /// What LeaveKilledSave found.
    std::string m_journal;
    std::string m_aside;
    std::string m_journalText;
    /// Where locks cannot be told, a temporary file of a killed save stays: nothing proves it abandoned.
    bool m_keepsTemporaries = false;

    /// Another window saves other masks and a moved point first; this window's save over it, killed at each
    /// step, then leaves the one or the other whole, with the other's kept as a backup.
    void ExpectEveryKillOverAnotherWindowsSaveToLeaveOneWhole(FolderCopy copy);
};

TEST_F(SaveFaults, AFullDiskAtAnyStepFailsTheSaveAndLeavesEachFileOldOrNew)
{
    Change();
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int steps = FileFaults::CountedSteps();
    const FolderBytes newFiles = Snapshot();
    ASSERT_THAT(Differences(newFiles, m_old), SizeIs(Gt(5)));
    ASSERT_GT(steps, 10);

    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("full from step %d of %d", step, steps));
        StartOver();
        const std::string inMemory = DescribeProjectInMemory();
        bool saved = false;
        {
            const FullDiskFrom fullDisk(step);
            saved = m_document->DoFileSave();
        }
        EXPECT_THAT(LeftOverTemporaries(), IsEmpty());
        // A save that reports success has written everything, and what it could not tidy up on the full disk
        // is tidied up when the project is opened next.
        if (saved) {
            Close();
            EXPECT_TRUE(ExpectLastSaveOrNew(newFiles));
            continue;
        }
        EXPECT_TRUE(m_document->IsModified());
        // Whichever file it is, the message names it and says why; a project file that took its name
        // before the disc refused to sync it is no save that is done either.
        const std::vector<std::string> messages = TakeMessages();
        EXPECT_THAT(messages,
                    Contains(AnyOf(AllOf(StartsWith("Error saving the project file !\nNo space left on "
                                                    "device: "),
                                         HasSubstr(m_path.GetDirectory())),
                                   StartsWith(kUnconfirmedSave + m_path.GetFullPath()
                                              + ", but the disk reported an error (No space left on "
                                                "device)"))));
        // A save that did not take effect has not changed the project in memory either: the next save
        // claims the same names and writes all again.
        if (!IsUnconfirmed(messages)) {
            EXPECT_EQ(DescribeProjectInMemory(), inMemory);
        }
        Close();
        ExpectLastSaveOrNew(newFiles);
    }
    RecordProperty("whole", m_wholeSaves);
    RecordProperty("steps", steps);

    // Once there is room again, the same changes are saved whole.
    StartOver();
    ASSERT_TRUE(m_document->DoFileSave());
    ExpectNew(newFiles);
}

TEST_F(SaveFaults, ASaveThatFailedOnAFullDiskAtAnyStepIsSavedWholeByTheSameWindowOnceThereIsRoom)
{
    StartOver();
    ASSERT_TRUE(m_document->DoFileSave());
    const FolderBytes saved = Snapshot();
    StartOver();
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int steps = FileFaults::CountedSteps();
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("full from step %d of %d", step, steps));
        StartOver();
        bool isSaved = false;
        {
            const FullDiskFrom fullDisk(step);
            isSaved = m_document->DoFileSave();
        }
        const bool hasTakenEffect = IsUnconfirmed(TakeMessages());
        // What the failed save wrote went with it, and is written again; one that took effect before the
        // disc refused its sync is the previous version of the next.
        if (!isSaved) {
            ASSERT_TRUE(m_document->DoFileSave());
            m_document.reset();
            ExpectSavedWhole(hasTakenEffect ? SavedTwice(saved) : saved, saved);
        }
    }
}

TEST_F(SaveFaults, ASyncThatTheDiscRefusesAtAnySyncOfASaveIsNoSaveThatIsDone)
{
    StartOver();
    ASSERT_TRUE(m_document->DoFileSave());
    const FolderBytes saved = Snapshot();
    StartOver();
    FileFaults::ArmSync(0, 0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int syncs = FileFaults::CountedSyncs();
    FileFaults::Disarm();
    const FolderBytes newFiles = Snapshot();
    ASSERT_GT(syncs, 5);
    const auto journals = [this] {
        std::vector<std::string> names = ListFolder(Folder());
        std::erase_if(names, [](const std::string& name) { return !MSaveJournal::IsJournalName(name); });
        return names;
    };

    int unconfirmed = 0;
    for (const int error : {EIO, ENOSPC}) {
        const std::string reason = std::strerror(error);
        for (int sync = 1; sync <= syncs; ++sync) {
            SCOPED_TRACE(Sprintf("%s at sync %d of %d", reason.c_str(), sync, syncs));
            StartOver();
            FileFaults::ArmSync(sync, error);
            const bool isSaved = m_document->DoFileSave();
            FileFaults::Disarm();
            const std::vector<std::string> messages = TakeMessages();
            EXPECT_FALSE(isSaved);
            EXPECT_TRUE(m_document->IsModified());
            EXPECT_THAT(messages, Contains(AnyOf(StartsWith("Error saving the project file !\n" + reason),
                                                 AllOf(StartsWith(kUnconfirmedSave + m_path.GetFullPath()),
                                                       HasSubstr("(" + reason + ")")))));
            const bool hasTakenEffect = IsUnconfirmed(messages);
            // What the next window is to decide by the project file stays for it.
            EXPECT_THAT(journals(), SizeIs(hasTakenEffect ? 1 : 0));
            unconfirmed += hasTakenEffect ? 1 : 0;
            if (error == EIO) {
                // The same window saves again, and a new one opens that save whole.
                ASSERT_TRUE(m_document->DoFileSave());
                EXPECT_THAT(TakeMessages(), IsEmpty());
                m_document.reset();
                ExpectSavedWhole(hasTakenEffect ? SavedTwice(saved) : saved, saved);
            } else {
                // Closed without saving again: the next window opens one save whole.
                Close();
                ExpectLastSaveOrNew(newFiles);
            }
        }
    }
    EXPECT_GT(unconfirmed, 0);

    // A file system that offers no sync keeps what it was given as well as it can: that is no failure.
    StartOver();
    FileFaults::ArmSync(1, EINVAL, true);
    EXPECT_TRUE(m_document->DoFileSave());
    FileFaults::Disarm();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(m_document->IsModified());
    ExpectNew(newFiles);
    EXPECT_THAT(journals(), IsEmpty());
}

TEST_F(SaveFaults, AProgramKilledAtAnyStepOfASaveLeavesTheLastSaveOrTheNewOneWhole)
{
    ExpectEveryKillToLeaveOneSaveWhole([this] { StartOver(); }, [this] { return m_document->DoFileSave(); },
                                       m_old);
}

/// Puts these files in place of the visible ones, as another window's save would: its project file and each
/// file that it changes as a new file, and those that it leaves as they are (the images, which no save writes
/// again) untouched.
void ReplaceVisibleFiles(const std::string& folder, const FolderBytes& files)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const auto kept = files.find(name);
        if (!name.starts_with(".")
            && (kept == files.end() || name.ends_with(kProjectExtension)
                || ReadBytes(entry.path().string()) != kept->second))
            std::filesystem::remove(entry.path());
    }
    for (const auto& [name, bytes] : files) {
        const MPathName path = MPathName::Directory(folder).WithFileName(name);
        if (!std::filesystem::exists(path.GetFullPath()))
            WriteBytes(path, bytes);
    }
}

void SaveFaults::ExpectEveryKillOverAnotherWindowsSaveToLeaveOneWhole(FolderCopy copy)
{
    // What another window saved meanwhile: other masks, and a point moved.
    Threshold(50);
    Find<IVPoint>()->SetPosition({2, 8, 4});
    ASSERT_TRUE(m_document->DoFileSave());
    const FolderBytes other = Snapshot();
    const auto startOver = [&] {
        Close();
        Restore(m_old);
        Reopen();
        ReplaceVisibleFiles(Folder(), other);
        Change();
        TakeMessages();
        // Yes: this window's project replaces the other's, which is kept as a backup.
        Sandbox::Current().answers = {Answer::Yes};
    };
    ExpectEveryKillToLeaveOneSaveWhole(
        startOver, [this] { return m_document->DoFileSave(); }, other, "Backup of Patient.vpj", "Jaw", copy,
        m_path.GetFileName());
}

TEST_F(SaveFaults, AProgramKilledAtAnyStepOfASaveOverAnotherWindowsSaveLeavesOneOfTheTwoWhole)
{
    ExpectEveryKillOverAnotherWindowsSaveToLeaveOneWhole(FolderCopy::None);
}

TEST_F(SaveFaults, AProgramKilledAtAnyStepOfABackupLeavesTheProjectOrItsBackupWhole)
{
    // The backup writes files of its own: the project keeps its own model as it was saved.
    ExpectEveryKillToLeaveOneSaveWhole(
        [this] { StartOver(); },
        [this] { return MProjectSave(m_document->GetProject()).SaveBackup("Backup of Patient"); }, m_old,
        "Backup of Patient.vpj", m_oldModelName);
}

/// A folder that a killed save left, copied or moved before it is opened.
class CopiedSaveFolders : public SaveFaults, public WithParamInterface<FolderCopy> {
protected:
    void SetUp() override
    {
        if (GetParam() == FolderCopy::OtherDisc && OtherFileSystemThan(TempPath()).empty())
            GTEST_SKIP() << "no other file system to move the folder to";
        SaveFaults::SetUp();
    }
};

TEST_P(CopiedSaveFolders, AKilledSaveOpensAsTheLastSaveOrTheNewOneWhole)
{
    ExpectEveryKillToLeaveOneSaveWhole([this] { StartOver(); }, [this] { return m_document->DoFileSave(); },
                                       m_old, {}, "Jaw", GetParam());
}

TEST_P(CopiedSaveFolders, AKilledSaveThatWroteTheProjectFileAsItWasOpensAsTheLastSaveOrTheNewOneWhole)
{
    // Only the masks change: the project file is written again with the same bytes, and cannot tell in a
    // copy whether the save took effect.
    const auto startOver = [this] {
        Close();
        Restore(m_old);
        Reopen();
        Threshold(60);
        TakeMessages();
    };
    startOver();
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int steps = FileFaults::CountedSteps();
    const FolderBytes newFiles = Snapshot();
    ASSERT_EQ(newFiles.at("Patient.vpj"), m_old.at("Patient.vpj"));
    ASSERT_NE(newFiles.at("Segment1.sgd"), m_old.at("Segment1.sgd"));
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("killed at step %d of %d, %s", step, steps, NameOf(GetParam())));
        startOver();
        ASSERT_NO_FATAL_FAILURE(SaveKilledAtStep(step));
        m_document.reset();
        ASSERT_NO_FATAL_FAILURE(ReplaceByCopy(Folder(), GetParam()));
        ExpectOneSaveWhole(m_old, newFiles, m_oldModelName);
    }
    EXPECT_EQ(m_wholeSaves, steps);
}

TEST_P(CopiedSaveFolders, AKilledSaveOverAnotherWindowsSaveOpensAsOneOfTheTwoWhole)
{
    ExpectEveryKillOverAnotherWindowsSaveToLeaveOneWhole(GetParam());
}

TEST_P(CopiedSaveFolders, AKilledBackupOpensAsTheProjectOrItsBackupWhole)
{
    ExpectEveryKillToLeaveOneSaveWhole(
        [this] { StartOver(); },
        [this] { return MProjectSave(m_document->GetProject()).SaveBackup("Backup of Patient"); }, m_old,
        "Backup of Patient.vpj", m_oldModelName, GetParam());
}

std::string CopyTestName(const TestParamInfo<FolderCopy>& info)
{
    switch (info.param) {
    case FolderCopy::Archive:
        return "Archive";
    case FolderCopy::Recursive:
        return "Recursive";
    case FolderCopy::Tar:
        return "Tar";
    default:
        return "OtherDisc";
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, CopiedSaveFolders,
                         Values(FolderCopy::Archive, FolderCopy::Recursive, FolderCopy::Tar,
                                FolderCopy::OtherDisc),
                         CopyTestName);

TEST_F(SaveFaults, AnExceptionAtAnyStepOfASaveUndoesItAndTheNextSaveKeepsTheLastSavedVersionAsBackup)
{
    ExpectEveryExceptionThenASaveToLeaveOneSaveWhole([this] { return m_document->DoFileSave(); });
}

TEST_F(SaveFaults, AnExceptionAtAnyStepOfABackupLeavesTheProjectsOwnFilesAsTheyWere)
{
    Sandbox::Current().answers.clear();
    ExpectEveryExceptionThenASaveToLeaveOneSaveWhole(
        [this] { return MProjectSave(m_document->GetProject()).SaveBackup("Backup of Patient"); });
}

TEST_F(SaveFaults, AProgramKilledAtAnyStepOfASaveAsBesideTheProjectLeavesTheFolderBeforeOrAfterIt)
{
    const MPathName copy = m_path.WithFileName("Copy.vpj");
    ExpectEveryKillToLeaveOneSaveWhole([this] { StartOver(); },
                                       [this, copy] { return m_document->OnSaveDocument(copy); }, m_old,
                                       "Copy.vpj");
}

TEST_F(SaveFaults, AnOpenKilledAtAnyStepOfSettlingAKilledSaveStillLeavesOneSaveWhole)
{
    Change();
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int saveSteps = FileFaults::CountedSteps();
    const FolderBytes newFiles = Snapshot();
    // What an open does first, in the folder, before it reads anything of the project.
    const auto settle = [this] {
        MProject project;
        project.SetPath(m_path);
        MProjectSave::RemoveLeftovers(project);
        return true;
    };
    // Saves killed on their way, to be undone, and just after the project file took its name, to be
    // finished.
    for (const int killedSave : {saveSteps / 4, saveSteps / 2, saveSteps * 3 / 4, saveSteps - 4}) {
        SCOPED_TRACE(Sprintf("save killed at step %d of %d", killedSave, saveSteps));
        const auto leaveAKilledSave = [&] {
            StartOver();
            ASSERT_NO_FATAL_FAILURE(SaveKilledAtStep(killedSave));
            m_document.reset();
        };
        ASSERT_NO_FATAL_FAILURE(leaveAKilledSave());
        FileFaults::Arm(0);
        settle();
        const int steps = FileFaults::CountedSteps();
        FileFaults::Disarm();
        ASSERT_GE(steps, 2);
        RecordProperty(Sprintf("settle-after-%d", killedSave), steps);
        for (int step = 1; step <= steps; ++step) {
            SCOPED_TRACE(Sprintf("settling killed at step %d of %d", step, steps));
            ASSERT_NO_FATAL_FAILURE(leaveAKilledSave());
            ASSERT_NO_FATAL_FAILURE(KilledAtStep(step, settle));
            ExpectLastSaveOrNew(newFiles);
        }
    }
}

/// The names of the folder's files, hidden ones too, each with its identity (nothing for anything but a
/// plain file) and owner.
std::map<std::string, std::pair<std::optional<MFileStamp>, uid_t>> FolderStamps(const std::string& folder)
{
    std::map<std::string, std::pair<std::optional<MFileStamp>, uid_t>> stamps;
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = folder + "/" + name;
        struct stat status = {};
        lstat(path.c_str(), &status);
        stamps[name] = {StampOfPlainFile(path), status.st_uid};
    }
    return stamps;
}

void Rewrite(const std::string& path, const std::string& text)
{
    // In place, so that the file stays the one that it is.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

/// Changes one byte of the file in place, and gives it back its old modification time when `restore`.
void FlipByte(const std::string& path)
{
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    char byte = 0;
    file.get(byte);
    file.seekp(0);
    file.put(static_cast<char>(byte ^ 0x5a));
}

TEST_F(SaveFaults, AJournalThatCannotBeSettledOpensAsOneWholeSaveOrSaysThatItCannotAndTheNextOpenSettlesIt)
{
    const int beforeCommit = FindKillStep(false);
    const int afterCommit = FindKillStep(true);
    ASSERT_GT(beforeCommit, 0);
    ASSERT_GT(afterCommit, beforeCommit);
    const FolderBytes newFiles = m_newFiles;
    const std::string folder = Folder();
    const std::string& journal = m_journal;
    const std::string& aside = m_aside;
    const std::string& text = m_journalText;
    const auto leaveKilledSave = [&](int step) { LeaveKilledSave(step); };

    const bool isRoot = geteuid() == 0;
    struct stat folderStatus = {};
    ASSERT_EQ(stat(folder.c_str(), &folderStatus), 0);
    const auto lines = [&](size_t count) {
        size_t end = 0;
        for (size_t line = 0; line < count; ++line)
            end = text.find('\n', end) + 1;
        return text.substr(0, end);
    };
    const struct {
        const char* what;
        bool isAfterCommit;
        std::function<void()> damage;
        std::function<void()> repair;
        bool needsRoot = false;
        /// Removals are not failed by the stand-in for a folder that cannot be changed.
        bool mayRemove = false;
    } cases[] = {
        {"the journal cut to its first two lines", false, [&] { Rewrite(journal, lines(2)); },
         [&] { Rewrite(journal, text); }},
        {"a whole line of garbage added to the journal", false,
         [&] { Rewrite(journal, text + "garbage 1 2\n"); }, [&] { Rewrite(journal, text); }},
        {"the journal replaced by a symbolic link", false,
         [&] {
             std::filesystem::rename(journal, journal + ".real");
             std::filesystem::create_symlink(journal + ".real", journal);
         },
         [&] {
             std::filesystem::remove(journal);
             std::filesystem::rename(journal + ".real", journal);
         }},
        {"the journal of another user, in a folder open to all", false,
         [&] {
             ASSERT_EQ(chown(journal.c_str(), 65534, 65534), 0);
             chmod(folder.c_str(), 01777);
         },
         [&] {
             ASSERT_EQ(chown(journal.c_str(), getuid(), getgid()), 0);
             chmod(folder.c_str(), folderStatus.st_mode & 07777);
         },
         true},
        {"the journal writable by its group and others", false, [&] { chmod(journal.c_str(), 0664); },
         [&] { chmod(journal.c_str(), 0600); }},
        // The superuser may change any folder: every step but a removal fails instead.
        {"a folder that cannot be changed", false,
         [&] { isRoot ? FileFaults::Arm(1) : static_cast<void>(chmod(folder.c_str(), 0555)); },
         [&] {
             FileFaults::Disarm();
             chmod(folder.c_str(), folderStatus.st_mode & 07777);
         },
         false, isRoot},
        {"one byte of an old version changed, its size kept", false, [&] { FlipByte(aside); },
         [&] {
             const MFileStamp stamp = *StampOfPlainFile(aside);
             FlipByte(aside);
             // Back to the identity that the journal noted; only the time of the change tells them apart.
             const std::string line = text.substr(text.find(aside.substr(aside.rfind('/') + 1)));
             std::istringstream words(line.substr(0, line.find('\n')));
             std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
             const int64_t modified = std::stoll(fields.back());
             const timespec times[2] = {{0, UTIME_OMIT}, {modified / 1000000000, modified % 1000000000}};
             ASSERT_EQ(utimensat(AT_FDCWD, aside.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
             ASSERT_EQ(StampOfPlainFile(aside)->inode, stamp.inode);
         }},
        {"an old version gone", false, [&] { std::filesystem::rename(aside, aside + ".gone"); },
         [&] { std::filesystem::rename(aside + ".gone", aside); }},
        {"after its commit, the journal cut to four lines and part of the fifth", true,
         [&] { Rewrite(journal, lines(4) + lines(5).substr(lines(4).size(), 12)); },
         [&] { Rewrite(journal, text); }},
    };
    for (const auto& [what, isAfterCommit, damage, repair, needsRoot, mayRemove] : cases) {
        SCOPED_TRACE(what);
        if (needsRoot && !isRoot) {
            RecordProperty(Sprintf("skipped: %s", what), "not root");
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(leaveKilledSave(isAfterCommit ? afterCommit : beforeCommit));
        ASSERT_FALSE(journal.empty());
        damage();
        const auto before = FolderStamps(folder);
        const FolderBytes bytes = Snapshot();

        // Either one whole save, or a refusal that says why; never a mix, and nothing is touched.
        const std::unique_ptr<CPeloryNTDoc> opened = OpenTestProject(m_path);
        FileFaults::Disarm();
        EXPECT_FALSE(opened);
        EXPECT_THAT(TakeMessages(), Contains(HasSubstr("cannot be opened now")));
        if (!mayRemove) {
            EXPECT_TRUE(FolderStamps(folder) == before);
            EXPECT_TRUE(Snapshot() == bytes);
        }
        EXPECT_TRUE(IsFile(journal) || std::filesystem::is_symlink(journal));
        if (isAfterCommit) {
            EXPECT_EQ(bytes.at("Segment1.sgd"), newFiles.at("Segment1.sgd"));
        }

        repair();
        EXPECT_EQ(ExpectLastSaveOrNew(newFiles), isAfterCommit);
    }
}

/// The journal as a build before digests wrote it: its first line, and each version without its digest.
std::string WithoutDigests(const std::string& text)
{
    if (!text.starts_with("Velonmark Dental journal 2\n"))
        return text;
    std::istringstream lines(text);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        const std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        // Each version is five words from here on: four numbers and the digest.
        const std::string& kind = fields.front();
        const size_t versions = kind == "replace"  ? 4
                                : kind == "remove" ? 3
                                : kind == "before" ? 1
                                                   : fields.size();
        std::vector<std::string> kept(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(versions));
        for (size_t index = versions; index < fields.size(); ++index) {
            if ((index - versions) % 5 != 4)
                kept.push_back(fields[index]);
        }
        if (kind == "Velonmark")
            kept.back() = "1";
        for (size_t index = 0; index < kept.size(); ++index)
            result += (index == 0 ? "" : " ") + kept[index];
        result += "\n";
    }
    return result;
}

TEST_F(SaveFaults, AJournalOfAnEarlierBuildIsDecidedByItsStampsInTheFolderAndHoldsUpTheOpenOfACopy)
{
    Change();
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int saveSteps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    const FolderBytes newFiles = Snapshot();
    std::string journal;
    const auto leaveKilledSave = [&](int step) {
        StartOver();
        ASSERT_NO_FATAL_FAILURE(SaveKilledAtStep(step));
        m_document.reset();
        journal.clear();
        for (const std::string& name : ListFolder(Folder())) {
            if (name.ends_with(".journal"))
                journal = Folder() + "/" + name;
        }
    };
    // Before its commit with the new mask in place, and after it with the journal still there.
    int beforeCommit = 0;
    int afterCommit = 0;
    for (int step = 1; step < saveSteps && (beforeCommit == 0 || afterCommit == 0); ++step) {
        ASSERT_NO_FATAL_FAILURE(leaveKilledSave(step));
        const FolderBytes left = Snapshot();
        const bool isCommitted = left.at("Patient.vpj") == newFiles.at("Patient.vpj");
        if (!journal.empty() && !isCommitted && left.at("Segment1.sgd") == newFiles.at("Segment1.sgd"))
            beforeCommit = step;
        if (!journal.empty() && isCommitted && afterCommit == 0)
            afterCommit = step;
    }
    ASSERT_GT(beforeCommit, 0);
    ASSERT_GT(afterCommit, 0);

    for (const int step : {beforeCommit, afterCommit}) {
        for (const FolderCopy copy : {FolderCopy::None, FolderCopy::Recursive, FolderCopy::Archive}) {
            SCOPED_TRACE(Sprintf("killed at step %d of %d, %s", step, saveSteps, NameOf(copy)));
            ASSERT_NO_FATAL_FAILURE(leaveKilledSave(step));
            ASSERT_FALSE(journal.empty());
            const std::string text = WithoutDigests(ReadText(journal));
            ASSERT_THAT(text, StartsWith("Velonmark Dental journal 1\nproject Patient.vpj\nbefore "));
            Rewrite(journal, text);
            ASSERT_NO_FATAL_FAILURE(ReplaceByCopy(Folder(), copy));
            if (copy == FolderCopy::None) {
                // In the folder itself its stamps hold, and it is settled as before.
                EXPECT_EQ(ExpectLastSaveOrNew(newFiles), step == afterCommit);
                continue;
            }
            // In a copy no file is as it noted: nothing is shown, nothing is touched.
            const FolderBytes bytes = Snapshot();
            const std::unique_ptr<CPeloryNTDoc> opened = OpenTestProject(m_path);
            EXPECT_FALSE(opened);
            EXPECT_THAT(TakeMessages(), Contains(HasSubstr("cannot be opened now")));
            EXPECT_TRUE(Snapshot() == bytes);
            EXPECT_TRUE(IsFile(journal));
        }
    }
}

TEST_F(SaveFaults, ACutShortSaveOfAnotherProjectFileOverTheSameSideFilesHoldsUpThisOneToo)
{
    // The user's copy of the project file names the very same side files.
    const std::string copy = "Patient copy.vpj";
    const std::string copyPath = m_path.WithFileName(copy).GetFullPath();
    m_old[copy] = m_old.at("Patient.vpj");
    const MPathName project = m_path;
    const int step = FindKillStep(false);
    ASSERT_GT(step, 0);
    const auto leaveSaveOfCopy = [&] {
        m_path = project.WithFileName(copy);
        LeaveKilledSave(step);
        m_path = project;
    };
    const auto touchCopy = [&] {
        const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        ASSERT_EQ(utimensat(AT_FDCWD, copyPath.c_str(), now, 0), 0);
    };
    const auto nameCopyInJournal = [&] {
        const size_t line = m_journalText.find('\n') + 1;
        Rewrite(m_journal, m_journalText.substr(0, line) + "project Patient%20copy.vpj"
                               + m_journalText.substr(m_journalText.find('\n', line)));
    };
    const struct {
        const char* what;
        std::function<void()> leave;
        /// The copy holds what the save began with: its journal is undone, and both open whole.
        bool isDecided;
    } cases[] = {
        {"a save of the copy, and the copy touched since",
         [&] {
             leaveSaveOfCopy();
             touchCopy();
         },
         true},
        {"a save of the copy, and the copy changed since",
         [&] {
             leaveSaveOfCopy();
             FlipByte(copyPath);
         },
         false},
        {"a save whose journal names the copy",
         [&] {
             LeaveKilledSave(step);
             nameCopyInJournal();
         },
         true},
        {"a save whose journal names the copy, which has changed since",
         [&] {
             LeaveKilledSave(step);
             nameCopyInJournal();
             FlipByte(copyPath);
         },
         false},
    };
    for (const auto& [what, leave, isDecided] : cases) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(leave());
        ASSERT_FALSE(m_journal.empty());
        const FolderBytes left = Snapshot();
        ASSERT_NE(left.at("Segment1.sgd"), m_old.at("Segment1.sgd"));
        ASSERT_EQ(left.at("Patient.vpj"), m_old.at("Patient.vpj"));

        if (isDecided) {
            EXPECT_TRUE(OpenTestProject(project));
            TakeMessages();
            EXPECT_TRUE(Snapshot() == m_old) << testing::PrintToString(Differences(Snapshot(), m_old));
            continue;
        }
        EXPECT_FALSE(OpenTestProject(project));
        EXPECT_THAT(TakeMessages(), Contains(AllOf(HasSubstr("cannot be opened now"), HasSubstr(copy))));
        EXPECT_TRUE(Snapshot() == left);
    }
}

TEST_F(SaveFaults, ACutShortSaveOfAnotherUserWhoseJournalThisOneMayNotReadHoldsUpTheProjectAndNamesItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user for the test needs the superuser";
    const int step = FindKillStep(false);
    ASSERT_GT(step, 0);
    LeaveKilledSave(step);
    ASSERT_FALSE(m_journal.empty());
    // A folder that both may read, with the journal its writer's alone.
    for (std::filesystem::path folder = Folder(); folder.string().starts_with(Sandbox::Current().GetRoot());
         folder = folder.parent_path())
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    for (const std::string& name : ListFolder(Folder()))
        ASSERT_EQ(chmod((Folder() + "/" + name).c_str(), 0644), 0);
    ASSERT_EQ(chmod(m_journal.c_str(), 0600), 0);
    const FolderBytes left = Snapshot();
    ASSERT_NE(left.at("Segment1.sgd"), m_old.at("Segment1.sgd"));

    const std::string name = UserNameOf(getuid());
    const std::string owner =
        name.empty() ? Sprintf("the user with the id %u", getuid()) : "the user " + name;
    const int status = RunAsOtherUser([&] {
        const bool isOpened = OpenTestProject(m_path) != nullptr;
        const std::vector<std::string> messages = TakeMessages();
        const bool isRefused = std::ranges::any_of(messages, [&](const std::string& message) {
            return message.find("cannot be opened now") != std::string::npos
                   && message.find(owner) != std::string::npos;
        });
        for (const std::string& message : messages)
            std::fprintf(stderr, "%s\n", message.c_str());
        return !isOpened && isRefused;
    });
    if (status == kCannotBecomeOtherUser)
        GTEST_SKIP() << "this system does not let a process become user " << kOtherUser;
    EXPECT_EQ(status, 0) << "opened as a mix, or refused without naming " << owner;
    EXPECT_TRUE(Snapshot() == left);
}

TEST_F(SaveFaults, AProgramKilledAtAnyStepOfASaveInAFolderWithoutLocksLeavesTheLastSaveOrTheNewOneWhole)
{
    const FolderWithoutLocks withoutLocks;
    m_keepsTemporaries = true;
    ExpectEveryKillToLeaveOneSaveWhole([this] { StartOver(); }, [this] { return m_document->DoFileSave(); },
                                       m_old);
}

/// When the process of that id started, in clock ticks since the system did, as the system tells it.
std::string StartOfProcess(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string stat;
    std::getline(file, stat);
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
    // The start is the 22nd field of the line, the 20th after the name.
    return words.at(19);
}

/// A child that waits until it is killed, as the test ends.
struct RunningProcess {
    RunningProcess()
        : id(fork())
    {
        if (id == 0) {
            pause();
            _exit(0);
        }
    }
    ~RunningProcess()
    {
        kill(id, SIGKILL);
        waitpid(id, nullptr, 0);
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    pid_t id;
};

/// The words of the record's line of that kind, the kind first.
std::vector<std::string> WordsOfLine(const std::string& text, const std::string& kind)
{
    const size_t start = text.find("\n" + kind + " ") + 1;
    std::istringstream words(text.substr(start, text.find('\n', start) - start));
    return {std::istream_iterator<std::string>(words), {}};
}

/// The record's text with the line of that kind changed: its words after the first replaced.
std::string WithLine(const std::string& text, const std::string& kind, const std::string& words)
{
    const size_t start = text.find("\n" + kind + " ") + 1;
    const size_t end = text.find('\n', start);
    return text.substr(0, start) + kind + " " + words + text.substr(end);
}

TEST_F(SaveFaults, AKilledSaveInAFolderWithoutLocksIsRefusedWhileItsWriterMayRunAndSettledOnceItHasGone)
{
    const FolderWithoutLocks withoutLocks;
    m_keepsTemporaries = true;
    StartOver();
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int saveSteps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    const FolderBytes newFiles = Snapshot();
    std::string record;
    std::string text;
    const auto leaveKilledSave = [&](int step) {
        std::string journal;
        ASSERT_NO_FATAL_FAILURE(LeaveKilledSave(step, journal));
        // The record of the save's writer has the journal's name.
        record = journal.empty()
                     ? std::string()
                     : journal.substr(0, journal.size() - std::string_view(".journal").size()) + ".record";
        text = record.empty() ? std::string() : ReadText(MPathName(record));
    };
    // The last step before the commit at which the new masks are in place beside the journal.
    int step = saveSteps - 1;
    for (; step > 0; --step) {
        leaveKilledSave(step);
        const FolderBytes left = Snapshot();
        if (!record.empty() && left.at("Patient.vpj") == m_old.at("Patient.vpj")
            && left.at("Segment1.sgd") != m_old.at("Segment1.sgd"))
            break;
    }
    ASSERT_GT(step, 0);
    ASSERT_THAT(text, HasSubstr("\nsave "));

    // A process of this computer that runs, under the id and start that the record gives.
    const RunningProcess runningProcess;
    const pid_t running = runningProcess.id;
    const std::vector<std::string> startedFields = WordsOfLine(text, "started");
    const std::vector<std::string> saveFields = WordsOfLine(text, "save");
    ASSERT_EQ(startedFields.size(), 4U);
    ASSERT_EQ(saveFields.size(), 3U);
    const std::string& ownHost = saveFields[2];

    const struct Case {
        const char* what;
        std::function<void()> damage;
        const char* said;
    } cases[] = {
        {"its writer runs",
         [&] {
             Rewrite(record,
                     WithLine(WithLine(text, "save", std::to_string(running) + " " + ownHost), "started",
                              startedFields[1] + " " + startedFields[2] + " " + StartOfProcess(running)));
         },
         "may still be saving"},
        {"its writer is of another computer",
         [&] { Rewrite(record, WithLine(text, "save", std::to_string(running) + " elsewhere.example")); },
         "may still be saving"},
        {"its writer does not say when it started",
         [&] { Rewrite(record, WithLine(text, "started", "- 0 0")); }, "may still be saving"},
        {"no record of its writer", [&] { std::filesystem::rename(record, record + ".gone"); },
         "nothing there tells"},
    };
    for (const auto& [what, damage, said] : cases) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(leaveKilledSave(step));
        ASSERT_FALSE(record.empty());
        damage();
        const FolderBytes left = Snapshot();
        {
            const std::unique_ptr<CPeloryNTDoc> opened = OpenTestProject(m_path);
            EXPECT_FALSE(opened);
        }
        EXPECT_THAT(TakeMessages(), Contains(AllOf(HasSubstr("cannot be opened now"),
                                                   HasSubstr("keeps no locks"), HasSubstr(said))));
        EXPECT_TRUE(Snapshot() == left);

        // Once the record shows that its writer has gone, the next open undoes the save.
        if (std::filesystem::exists(record + ".gone"))
            std::filesystem::rename(record + ".gone", record);
        Rewrite(record, text);
        EXPECT_FALSE(ExpectLastSaveOrNew(newFiles));
    }
}

TEST_F(SaveFaults, AWindowSaysOnceForEachFolderWithoutLocksThatItCannotKeepOtherWindowsOut)
{
    const auto toldOfNoLocks = [this] {
        return std::ranges::count_if(TakeMessages(), [](const std::string& message) {
            return message.find("keeps no locks") != std::string::npos;
        });
    };
    Threshold(70);
    ASSERT_TRUE(m_document->DoFileSave());
    EXPECT_EQ(toldOfNoLocks(), 0);

    const FolderWithoutLocks withoutLocks;
    Reopen();
    EXPECT_EQ(toldOfNoLocks(), 1);
    for (const int low : {60, 80}) {
        Threshold(low);
        ASSERT_TRUE(m_document->DoFileSave());
    }
    EXPECT_EQ(toldOfNoLocks(), 0);

    // A window of its own says it again, of its own folder.
    Reopen();
    const std::vector<std::string> messages = TakeMessages();
    EXPECT_THAT(messages, ElementsAre(AllOf(HasSubstr("keeps no locks"), HasSubstr(Folder()))));
}

/// Images that Organize Images copies into the folder, from a folder outside it, at the positions of two of
/// the project's own: the project written then names the copies in their place.
class CopiedImages : public SaveFaults {
protected:
    void SetUp() override
    {
        SaveFaults::SetUp();
        const MTextArray& images = m_document->GetProject().GetImageFiles();
        ASSERT_GT(images.GetCount(), 2);
        for (const int index : {0, 2}) {
            const MPathName source(TempPath("outside/" + std::string(images[index])));
            WriteBytes(source, m_old.at(images[index]));
            m_sources.push_back(source);
        }
    }

    /// As the Organize Images dialog applies the changes to a copy of the project, and the copy is written
    /// over the project file.
    [[nodiscard]] bool AddImages() const
    {
        MProject changed;
        changed.CopyImageSettingsFrom(m_document->GetProject(), true);
        for (const MPathName& source : m_sources) {
            if (!changed.AddImageFile(source, true))
                return false;
        }
        MProject project;
        project.CopyImageSettingsFrom(changed, true);
        project.GetLedger().TakeCopiedImagesFrom(changed.GetLedger());
        return project.Write();
    }

    /// The project's own images have names of the same kind; a copy is a file that was not there before.
    [[nodiscard]] bool IsCopyName(const std::string& name) const
    {
        return name.starts_with("Image") && name.ends_with(".img") && !m_old.contains(name);
    }

    /// Opened again, twice, the project is the one before or the one that names the copies, every other file
    /// is as it was, and no copy stays that the project does not name.
    void ExpectBeforeOrWithTheImages()
    {
        Reopen();
        TakeMessages();
        const FolderBytes first = Snapshot();
        Reopen();
        TakeMessages();
        EXPECT_EQ(Snapshot(), first);
        const MTextArray& images = m_document->GetProject().GetImageFiles();
        const auto isListed = [&](const std::string& name) { return images.IndexOf(name) >= 0; };
        int copies = 0;
        for (const auto& [name, bytes] : first) {
            if (IsCopyName(name)) {
                EXPECT_TRUE(isListed(name)) << name << " stays, named by no project";
                ++copies;
            } else if (name != "Patient.vpj" && name != "Patient.bak") {
                EXPECT_EQ(bytes, m_old.at(name)) << name;
            }
        }
        EXPECT_THAT(Differences(first, m_old), IsSubsetOf(ImageCopiesAndProject(first)));
        const bool isOld = first == m_old;
        EXPECT_TRUE(isOld || copies == static_cast<int>(m_sources.size()))
            << "differs from before in: " << testing::PrintToString(Differences(first, m_old));
        EXPECT_EQ(m_document->GetProject().GetImageFiles().GetCount(), m_imageCount);
        EXPECT_THAT(HiddenLeftovers(), IsEmpty());
        m_wholeSaves += isOld || copies == static_cast<int>(m_sources.size()) ? 1 : 0;
    }

    [[nodiscard]] std::vector<std::string> ImageCopiesAndProject(const FolderBytes& files) const
    {
        std::vector<std::string> names = {"Patient.vpj", "Patient.bak"};
        for (const auto& entry : files) {
            if (IsCopyName(entry.first))
                names.push_back(entry.first);
        }
        return names;
    }

    std::vector<MPathName> m_sources;
    int m_imageCount = 0;
};

TEST_F(CopiedImages, AProgramKilledAtAnyStepOfOrganizeImagesLeavesTheProjectBeforeOrWithTheImages)
{
    m_imageCount = m_document->GetProject().GetImageFiles().GetCount();
    FileFaults::Arm(0);
    ASSERT_TRUE(AddImages());
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    ASSERT_GT(steps, 4);

    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("killed at step %d of %d", step, steps));
        Close();
        Restore(m_old);
        Reopen();
        TakeMessages();
        ASSERT_NO_FATAL_FAILURE(KilledAtStep(step, [this] { return AddImages(); }));
        // As if this program had been killed: nothing of it is cleaned up.
        m_document.reset();
        ExpectBeforeOrWithTheImages();
    }
    RecordProperty("whole", m_wholeSaves);
    RecordProperty("steps", steps);
}

/// Organize Images with its backup: the window's project, changed and not saved, is first kept as "Backup of
/// Patient.vpj", and then the organized project, which keeps the images and drops masks and objects, is
/// written over the project file.
class OrganizedImages : public SaveFaults {
protected:
    [[nodiscard]] bool OrganizeWithBackup() const
    {
        if (!MProjectSave(m_document->GetProject()).SaveBackup("Backup of Patient"))
            return false;
        MProject organized;
        organized.CopyImageSettingsFrom(m_document->GetProject(), true);
        return organized.Write();
    }

    /// Runs it once without faults, and keeps what the folder then holds.
    void RunWithoutFaults()
    {
        StartOver();
        FileFaults::Arm(0);
        FileFaults::ArmSync(0, 0);
        ASSERT_TRUE(OrganizeWithBackup());
        m_steps = FileFaults::CountedSteps();
        m_syncs = FileFaults::CountedSyncs();
        FileFaults::Disarm();
        m_organized = Snapshot();
        ASSERT_TRUE(m_organized.contains("Backup of Patient.vpj"));
        ASSERT_NE(m_organized.at("Patient.vpj"), m_old.at("Patient.vpj"));
    }

    /// Opened twice, the project file is the last saved one or the organized one, and each project file of
    /// the folder, its previous version and the backup among them, finds what it names as it was made: no
    /// file that the saved project names was written by the backup or the organized project, and a file
    /// that they made is one of theirs.
    void ExpectEachProjectWhole()
    {
        Reopen();
        TakeMessages();
        const FolderBytes first = Snapshot();
        Reopen();
        TakeMessages();
        EXPECT_EQ(Snapshot(), first);
        const Bytes& project = first.at("Patient.vpj");
        const bool isOrganized = project == m_organized.at("Patient.vpj");
        EXPECT_TRUE(isOrganized || project == m_old.at("Patient.vpj"));
        if (isOrganized) {
            EXPECT_EQ(first.at("Patient.bak"), m_old.at("Patient.vpj"));
        }
        for (const auto& [name, bytes] : first) {
            if (name == "Patient.vpj" || name == "Patient.bak")
                continue;
            const FolderBytes& owner = m_old.contains(name) ? m_old : m_organized;
            // The copy of the added object has new ids at every run.
            const bool isSame = name.starts_with("Added") && !m_old.contains(name)
                                    ? IsWholeObject(name)
                                    : owner.contains(name) && owner.at(name) == bytes;
            EXPECT_TRUE(isSame) << name << " is not as it was made";
            if (name.ends_with(kProjectExtension) || name.ends_with(".bak")) {
                for (const std::string& named :
                     ReadListedFiles(m_path.WithFileName(name)).value_or(std::vector<std::string>{}))
                    EXPECT_TRUE(first.contains(named))
                        << name << " names " << named << ", which is not there";
            }
        }
        const std::optional<std::vector<std::string>> named = ReadListedFiles(m_path);
        ASSERT_TRUE(named);
        for (const std::string& name : *named) {
            EXPECT_TRUE(first.contains(name)) << name;
        }
        EXPECT_THAT(HiddenLeftovers(), IsEmpty());
    }

    /// Kills it at each of its steps, and opens the folder that it left, or a copy of it.
    void KillAtEveryStep(FolderCopy copy)
    {
        for (int step = 1; step <= m_steps; ++step) {
            SCOPED_TRACE(Sprintf("killed at step %d of %d, %s", step, m_steps, NameOf(copy)));
            StartOver();
            ASSERT_NO_FATAL_FAILURE(KilledAtStep(step, [this] { return OrganizeWithBackup(); }));
            m_document.reset();
            ASSERT_NO_FATAL_FAILURE(ReplaceByCopy(Folder(), copy));
            ExpectEachProjectWhole();
        }
        RecordProperty("steps", m_steps);
    }

    FolderBytes m_organized;
    int m_steps = 0;
    int m_syncs = 0;
};

TEST_F(OrganizedImages, AProgramKilledAtAnyStepOfOrganizeImagesWithItsBackupLeavesEachProjectWhole)
{
    ASSERT_NO_FATAL_FAILURE(RunWithoutFaults());
    // The project file that the organized one replaces becomes its previous version, and keeps what it
    // named as it was saved.
    const auto previous = ReadListedFiles(m_path.WithFileName("Patient.bak"));
    ASSERT_TRUE(previous);
    for (const std::string& named : *previous) {
        EXPECT_TRUE(m_organized.contains(named) && m_organized.at(named) == m_old.at(named)) << named;
    }
    KillAtEveryStep(FolderCopy::None);
}

/// The folders that Organize Images with its backup left, copied or moved before they are opened.
class CopiedOrganizedImages : public OrganizedImages, public WithParamInterface<FolderCopy> {
protected:
    void SetUp() override
    {
        if (GetParam() == FolderCopy::OtherDisc && OtherFileSystemThan(TempPath()).empty())
            GTEST_SKIP() << "no other file system to move the folder to";
        OrganizedImages::SetUp();
    }
};

TEST_P(CopiedOrganizedImages, AProgramKilledAtAnyStepOfOrganizeImagesWithItsBackupLeavesEachProjectWhole)
{
    ASSERT_NO_FATAL_FAILURE(RunWithoutFaults());
    KillAtEveryStep(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Copies, CopiedOrganizedImages,
                         Values(FolderCopy::Archive, FolderCopy::Recursive, FolderCopy::Tar,
                                FolderCopy::OtherDisc),
                         CopyTestName);

TEST_F(OrganizedImages, AnExceptionAtAnyStepOfOrganizeImagesWithItsBackupLeavesEachProjectWhole)
{
    ASSERT_NO_FATAL_FAILURE(RunWithoutFaults());
    for (const FileFaults::Action kind :
         {FileFaults::Action::ThrowOutOfMemory, FileFaults::Action::ThrowError}) {
        for (int step = 1; step <= m_steps; ++step) {
            SCOPED_TRACE(Sprintf("%s at step %d of %d",
                                 kind == FileFaults::Action::ThrowError ? "error" : "out of memory", step,
                                 m_steps));
            StartOver();
            const int result = ThrownAtStep(
                step, kind, [this] { return OrganizeWithBackup(); }, false);
            ASSERT_TRUE(result == 0 || result == 2) << result;
            m_document.reset();
            EXPECT_THAT(HiddenSaveFiles(), IsEmpty());
            ExpectEachProjectWhole();
        }
    }
    RecordProperty("steps", m_steps);
}

TEST_F(OrganizedImages, ASyncThatTheDiscRefusesAtAnySyncOfOrganizeImagesWithItsBackupIsNoSaveThatIsDone)
{
    ASSERT_NO_FATAL_FAILURE(RunWithoutFaults());
    ASSERT_GT(m_syncs, 5);
    for (int sync = 1; sync <= m_syncs; ++sync) {
        SCOPED_TRACE(Sprintf("EIO at sync %d of %d", sync, m_syncs));
        StartOver();
        FileFaults::ArmSync(sync, EIO);
        EXPECT_FALSE(OrganizeWithBackup());
        FileFaults::Disarm();
        TakeMessages();
        Close();
        ExpectEachProjectWhole();
    }
}

TEST_F(OrganizedImages, ABackupThatTheDiscRefusesIsToldAsItIsLeftAndWhatIsThereOpensWhole)
{
    ASSERT_NO_FATAL_FAILURE(RunWithoutFaults());
    const MPathName backup = m_path.WithFileName("Backup of Patient.vpj");
    // What the backup holds, as a window of its own shows it.
    const auto opened = [&backup]() -> std::string {
        const std::unique_ptr<CPeloryNTDoc> document = OpenTestProject(backup);
        if (!document)
            return "does not open";
        std::string text = std::to_string(document->GetProject().GetImageFiles().GetCount()) + " images";
        for (const MDocumentObject& entry : document->GetObjects()) {
            if (const auto* named = entry.object.As<IVDependency>())
                text += ", " + std::string(named->GetName());
        }
        document->OnCloseDocument();
        return text;
    };
    const auto makeBackup = [this] {
        return MProjectSave(m_document->GetProject()).SaveBackup("Backup of Patient");
    };
    StartOver();
    FileFaults::ArmSync(0, 0);
    ASSERT_TRUE(makeBackup());
    const int syncs = FileFaults::CountedSyncs();
    FileFaults::Disarm();
    Close();
    const std::string whole = opened();
    ASSERT_THAT(whole, HasSubstr("Jaw"));
    ASSERT_THAT(TakeMessages(), IsEmpty());

    int unkept = 0;
    for (const int error : {EIO, ENOSPC, EROFS}) {
        const std::string reason = std::strerror(error);
        for (int sync = 1; sync <= syncs; ++sync) {
            SCOPED_TRACE(Sprintf("%s at sync %d of %d", reason.c_str(), sync, syncs));
            StartOver();
            FileFaults::ArmSync(sync, error);
            EXPECT_FALSE(makeBackup());
            FileFaults::Disarm();
            const std::vector<std::string> messages = TakeMessages();
            Close();
            if (backup.Exists()) {
                // There and whole, though the disc may not keep it: no backup to count on, and the user may
                // make it again or go on without it.
                ++unkept;
                EXPECT_THAT(messages, ElementsAre(DescribeUnconfirmedSave("The backup", backup, error)
                                                  + "\nMake the backup again, under this name or another, or "
                                                    "choose No to go on without it."));
                EXPECT_EQ(opened(), whole);
                EXPECT_THAT(TakeMessages(), IsEmpty());
            } else {
                EXPECT_THAT(messages,
                            ElementsAre(StartsWith("Could not make a backup to the given filename.\n"
                                                   "Please specify a new filename.\n"
                                                   + reason)));
            }
            ExpectEachProjectWhole();
        }
    }
    EXPECT_GT(unkept, 0);
}

TEST_F(SaveFaults,
       ASaveWhoseJournalTheDiscRefusesAsItBeginsSaysSoAndNoSyncMakesItSayThatTheFileCouldNotBeOpened)
{
    StartOver();
    FileFaults::ArmSync(0, 0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int syncs = FileFaults::CountedSyncs();
    FileFaults::Disarm();
    for (const int error : {EIO, ENOSPC, EROFS}) {
        const std::string reason = std::strerror(error);
        for (int sync = 1; sync <= syncs; ++sync) {
            SCOPED_TRACE(Sprintf("%s at sync %d of %d", reason.c_str(), sync, syncs));
            StartOver();
            FileFaults::ArmSync(sync, error);
            EXPECT_FALSE(m_document->DoFileSave());
            FileFaults::Disarm();
            const std::vector<std::string> messages = TakeMessages();
            ASSERT_THAT(messages, Not(IsEmpty()));
            EXPECT_THAT(messages.front(), Not(StartsWith("Could not open the pelory project file")));
            if (sync == 1) {
                // The journal's own sync, before any file of the save has been touched.
                EXPECT_THAT(messages,
                            ElementsAre(DescribeRefusedSave("The project", m_path, error) + kSaveAgainAdvice,
                                        StartsWith("Error saving the project file !\n" + reason)));
                Close();
                EXPECT_THAT(Differences(Snapshot(), m_old), IsEmpty());
            }
        }
    }
}

/// Names as this program gives its side files, but that it did not write, and files that it left but whose
/// process still runs: whatever the project names, they stay.
const std::vector<std::string> kOthersFiles = {"Notes.txt",         "Segment1 copy.sgd", "Segment.sgd",
                                               "POINT9.txt",        "Jaw2.srs",          "NOSUCH3.miv",
                                               ".saving-notanumber"};

TEST_F(SaveFaults, WhatAKilledSaveLeftIsRemovedByTheNextOpenAndNothingElse)
{
    const auto changeMore = [this] {
        // A model that is written before the save, and a point whose file the save makes: both get names
        // of the program's own making.
        ASSERT_TRUE(m_document->MaskToSurface(0, QualityPreset::High));
        m_document->AddNewObject(*MakeRef<IVPoint>());
        for (const std::string& name : kOthersFiles)
            WriteBytes(m_path.WithFileName(name), Bytes{1, 2, 3});
        WriteBytes(m_path.WithFileName(Sprintf(".saving-%d-1", getpid())), Bytes{4});
    };
    const auto listed = [this] {
        std::set<std::string> names;
        for (const char* project : {"Patient.vpj", "Patient.bak"}) {
            const auto listedThere = ReadListedFiles(m_path.WithFileName(project));
            names.insert(listedThere->begin(), listedThere->end());
        }
        return names;
    };
    Change();
    changeMore();
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int steps = FileFaults::CountedSteps();

    int stepsThatLeftSome = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("killed at step %d of %d", step, steps));
        StartOver();
        changeMore();
        ASSERT_NO_FATAL_FAILURE(SaveKilledAtStep(step));
        // As if this program had been killed: nothing of it is cleaned up.
        m_document.reset();

        const auto ownLeftovers = [&] {
            const std::set<std::string> named = listed();
            std::vector<std::string> left = LeftOverTemporaries();
            std::erase(left, Sprintf(".saving-%d-1", getpid()));
            std::erase(left, ".saving-notanumber");
            for (const auto& [name, bytes] : Snapshot()) {
                const bool isOwnName = name.starts_with("ISRFST") || name.starts_with("POINT")
                                       || name.starts_with("Segment") || name.starts_with("Polyline");
                if (isOwnName && !named.contains(name)
                    && !named.contains(name.substr(0, name.rfind('.')) + ".sgd")
                    && std::ranges::find(kOthersFiles, name) == kOthersFiles.end())
                    left.push_back(name);
            }
            return left;
        };
        stepsThatLeftSome += ownLeftovers().empty() ? 0 : 1;
        Reopen();
        TakeMessages();
        EXPECT_THAT(ownLeftovers(), IsEmpty());
        for (const std::string& name : kOthersFiles)
            EXPECT_TRUE(std::filesystem::exists(Folder() + "/" + name)) << name;
        EXPECT_TRUE(std::filesystem::exists(Folder() + Sprintf("/.saving-%d-1", getpid())));
    }
    EXPECT_GT(stepsThatLeftSome, steps / 2);
}

} // namespace

namespace {

TEST_F(SaveFaults, ASaveThatCouldNotRemoveADroppedFileIsFinishedLaterAndNeverUndoneByTheSavesAfterIt)
{
    // A cut-short copy of the project: while it cannot be read, nothing that it may name is removed.
    Bytes copy = m_old.at("Patient.vpj");
    copy.resize(copy.size() / 2);
    WriteBytes(m_path.WithFileName("Copy.vpj"), copy);
    const auto entry =
        std::ranges::find_if(m_document->GetProject().GetObjectEntries(),
                             [&](const auto& entry) { return entry.object.Get() == FindLast<IVPoint>(); });
    ASSERT_NE(entry, m_document->GetProject().GetObjectEntries().end());
    const std::string dropped = entry->fileName;
    ASSERT_TRUE(std::filesystem::exists(m_path.WithFileName(dropped).GetFullPath()));
    Notice(NoticeCode::ObjectDeleted).SetParamObject(0, FindLast<IVPoint>()).Send();
    const auto added = MakeRef<IVPoint>();
    added->SetPosition({1, 2, 3});
    Notice(NoticeCode::ObjectAdded)
        .SetParamObject(0, added.Get())
        .SetParamData(2, std::string(kAddedFile))
        .Send();
    ASSERT_TRUE(m_document->DoFileSave());
    const std::set<std::string> namedAfterFirst = [&] {
        const auto listed = ReadListedFiles(m_path);
        return std::set<std::string>(listed->begin(), listed->end());
    }();
    ASSERT_TRUE(namedAfterFirst.contains(kAddedFile));

    // Saves after it, in this window and in the next: what the first one created stays.
    Threshold(60);
    ASSERT_TRUE(m_document->DoFileSave());
    Close();
    Reopen();
    Threshold(70);
    ASSERT_TRUE(m_document->DoFileSave());
    Close();
    for (int open = 0; open < 2; ++open) {
        Reopen();
        EXPECT_THAT(TakeMessages(), IsEmpty());
        EXPECT_TRUE(IsWholeObject(kAddedFile));
        EXPECT_THAT(*ReadListedFiles(m_path), Contains(kAddedFile));
        Close();
    }

    // Once the copy reads, the file that the first save dropped goes, and with it what kept it.
    std::filesystem::remove(m_path.WithFileName("Copy.vpj").GetFullPath());
    Reopen();
    TakeMessages();
    EXPECT_THAT(HiddenLeftovers(), IsEmpty());
    EXPECT_TRUE(IsWholeObject(kAddedFile));
    EXPECT_FALSE(std::filesystem::exists(m_path.WithFileName(dropped).GetFullPath())) << dropped;
}

TEST_F(SaveFaults, AnOpenKilledAtAnyStepOfRemovingWhatAKilledWindowWroteLeavesNothingOfItToTheNextOpen)
{
    // A window that wrote a model ahead of a save that it never made, and died: its record stays.
    const auto leaveWhatAKilledWindowWrote = [this] {
        Close();
        Restore(m_old);
        Reopen();
        ASSERT_TRUE(m_document->MaskToSurface(0, QualityPreset::Low));
        m_document.reset();
        ASSERT_THAT(Differences(Snapshot(), m_old), SizeIs(1));
    };
    // What an open does first, in the folder, before it reads anything of the project.
    const auto removeLeftovers = [this] {
        MProject project;
        project.SetPath(m_path);
        MProjectSave::RemoveLeftovers(project);
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(leaveWhatAKilledWindowWrote());
    FileFaults::Arm(0);
    removeLeftovers();
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    ASSERT_EQ(Snapshot(), m_old);
    ASSERT_GT(steps, 1);

    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("killed at step %d of %d", step, steps));
        ASSERT_NO_FATAL_FAILURE(leaveWhatAKilledWindowWrote());
        ASSERT_NO_FATAL_FAILURE(KilledAtStep(step, removeLeftovers));
        for (int open = 0; open < 2; ++open) {
            Reopen();
            TakeMessages();
            EXPECT_EQ(Snapshot(), m_old) << testing::PrintToString(Differences(Snapshot(), m_old));
            EXPECT_THAT(HiddenLeftovers(), IsEmpty());
        }
    }
    RecordProperty("steps", steps);
}

} // namespace
