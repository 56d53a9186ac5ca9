#include "core/support/ChunkBytes.h"
#include "platform/FileSystem.h"
#include "project/FullProjectFixture.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectRecord.h"
#include "project/files/MProjectSave.h"
#include "support/OtherUser.h"

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;

namespace {

/// Files of the manner of name that this program gives its own, which it never wrote: a user's, or those of a
/// program that names its files alike.
const std::vector<std::string> kLookalikes = {"Segment07.sgd", "ISRFST5.miv"};
constexpr const char* kLinkedLookalike = "Segment9.sgd";

class Leftovers : public FullProjectFixture {
protected:
    void SetUp() override
    {
        FullProjectFixture::SetUp();
        m_old = Snapshot();
    }

    /// The folder as the fixture saved it, with no window open.
    void StartOver()
    {
        Close();
        Restore(m_old);
        m_path = m_path.WithFileName("Patient.vpj");
    }

    [[nodiscard]] MPathName At(const std::string& name) const { return m_path.WithFileName(name); }

    /// A project of the scan's images alone, as another user would make in the same folder.
    MPathName WriteImagesOnlyProject(const std::string& name) const
    {
        MProject other;
        other.SetPath(At(name));
        for (const auto& [file, bytes] : m_old) {
            if (file.ends_with(".img")) {
                EXPECT_TRUE(other.AddImageFileByName(At(file)));
            }
        }
        EXPECT_TRUE(other.Write());
        return other.GetPath();
    }

    void WriteLookalikes() const
    {
        for (const std::string& name : kLookalikes)
            WriteBytes(At(name), Bytes{7, 7});
        std::filesystem::create_symlink(kLookalikes[0], At(kLinkedLookalike).GetFullPath());
    }

    void ExpectLookalikesKept() const
    {
        for (const std::string& name : kLookalikes)
            EXPECT_EQ(ReadBytes(At(name)), (Bytes{7, 7})) << name;
        EXPECT_TRUE(std::filesystem::is_symlink(At(kLinkedLookalike).GetFullPath()));
    }

    /// Every file that was there, byte for byte, but for those named.
    void ExpectKept(const FolderBytes& before, const std::vector<std::string>& changed) const
    {
        const FolderBytes now = Snapshot();
        for (const auto& [name, bytes] : before) {
            if (std::ranges::find(changed, name) != changed.end())
                continue;
            const auto found = now.find(name);
            EXPECT_TRUE(found != now.end() && found->second == bytes) << name;
        }
    }

    void ExpectWholeProject(const MPathName& project)
    {
        m_path = project;
        m_dialogs.missingFiles.clear();
        Reopen();
        EXPECT_THAT(m_dialogs.missingFiles, IsEmpty());
        EXPECT_TRUE(Find<IVSrf>());
        EXPECT_TRUE(Find<IVCylImplant>());
        EXPECT_NE(Find<IVPoint>(), FindLast<IVPoint>());
        ASSERT_TRUE(Find<IVSrf>());
        ReadEverything();
        EXPECT_GT(Find<IVSrf>()->GetMesh().GetTriangleCount(), 0);
    }

    FolderBytes m_old;
};

TEST_F(Leftovers, WhatAProjectOfAnyNameNamesStaysWhenAnotherProjectOfItsFolderIsOpenedAndSaved)
{
    // The names that a user may type, or give a copy by hand, and a kept copy of another window's save.
    for (const char* name : {"Dr. Ruiz plan", "Smith v1.2", "Other.vpj.old", "Backup of Patient.vpj"}) {
        SCOPED_TRACE(name);
        StartOver();
        std::filesystem::rename(At("Patient.vpj").GetFullPath(), At(name).GetFullPath());
        std::filesystem::remove(At("Patient.bak").GetFullPath());
        WriteLookalikes();
        const MPathName other = WriteImagesOnlyProject("Patient.vpj");
        const FolderBytes before = Snapshot();

        m_path = other;
        Reopen();
        ASSERT_TRUE(m_document->DoFileSave());
        Close();
        EXPECT_THAT(TakeMessages(), IsEmpty());
        ExpectKept(before, {"Patient.vpj"});
        ExpectLookalikesKept();

        ExpectWholeProject(At(name));
        EXPECT_THAT(TakeMessages(), IsEmpty());
    }
}

TEST_F(Leftovers, AWindowWithOrWithoutARecordLosesNothingWhenAnotherProjectOfItsFolderIsOpenedAndSaved)
{
    const OrdinaryUser user;
    std::string greek;
    for (int letter = 0; letter < 120; ++letter)
        greek += "\u03b1";
    // A project file name of 245 bytes, beside which a record named after it could not be written.
    greek += "x.vpj";
    const struct {
        std::string name;
        bool isRecordWritable;
    } cases[] = {{"Patient.vpj", true}, {"Patient.vpj", false}, {greek, true}};
    for (const auto& [name, isRecordWritable] : cases) {
        SCOPED_TRACE(
            Sprintf("%zu bytes, %s", name.size(), isRecordWritable ? "with a record" : "without one"));
        StartOver();
        if (name != "Patient.vpj") {
            std::filesystem::rename(At("Patient.vpj").GetFullPath(), At(name).GetFullPath());
            m_path = At(name);
        }
        // A folder that may not be written while the window opens the project keeps no record of it.
        if (!isRecordWritable)
            chmod(Folder().c_str(), 0555);
        Reopen();
        chmod(Folder().c_str(), 0755);
        ASSERT_TRUE(m_document);
        const std::vector<std::string> told = TakeMessages();
        if (isRecordWritable)
            EXPECT_THAT(told, IsEmpty());
        else
            EXPECT_THAT(
                told, ElementsAre(AllOf(StartsWith("No record of this window"),
                                        EndsWith("other windows will not know that this project is open."))));
        EXPECT_EQ(m_document->GetProject().GetLedger().IsRecordTaken(), isRecordWritable);

        // A model whose file is written at once, long before the save.
        ASSERT_TRUE(m_document->MaskToSurface(0, QualityPreset::High));
        const std::string model = m_document->GetProject().GetObjectEntries().back().fileName;
        ASSERT_TRUE(IsFile(At(model).GetFullPath()));

        // Another window opens and saves another project of the folder; opening and saving both clear away
        // what they can prove to be leftovers.
        MProject other;
        ASSERT_TRUE(other.Read(WriteImagesOnlyProject("Other.vpj")));
        MProjectSave::RemoveLeftovers(other);
        ASSERT_TRUE(other.Write());
        MProjectSave::RemoveLeftovers(other);
        EXPECT_TRUE(IsFile(At(model).GetFullPath()));

        ASSERT_TRUE(m_document->DoFileSave());
        EXPECT_THAT(TakeMessages(), IsEmpty());
        m_dialogs.missingFiles.clear();
        Reopen();
        EXPECT_THAT(m_dialogs.missingFiles, IsEmpty());
        EXPECT_NE(Find<IVSrf>(), FindLast<IVSrf>());
        EXPECT_THAT(TakeMessages(), IsEmpty());
    }
}

TEST_F(Leftovers, DeletingAnObjectKeepsItsFileWhileAnotherProjectFileOfTheFolderNamesIt)
{
    // A file of the container's older layout is read as a project only once it has been brought up to date,
    // so one that holds a project header may name anything; one that holds none names nothing.
    const auto olderContainer = [](const std::string& block) {
        return ChunkBytes("KVTCOM", 1, 0) + ChunkBytes(block, 1, 0, std::string(8, '\0'));
    };
    const struct {
        std::string copy;
        std::string olderContainer;
        bool isProjectFileMovedAway;
        bool isFileReplaced;
        bool isKept;
    } cases[] = {
        // Without a copy the file goes at the save, as ever; the backup of the project file itself names the
        // object as it was before the save and does not keep it.
        {"", "", false, false, false},
        {"Copy.vpj", "", false, false, true},
        {"Copy of the plan", "", false, false, true},
        {"", olderContainer("ISRFST"), false, false, false},
        {"", olderContainer("PELORY"), false, false, true},
        // A backup that this save did not make, since the project file had gone, is a project file like any.
        {"", "", true, false, true},
        // A file that somebody put in its place after the project read it is not the project's.
        {"", "", false, true, true},
    };
    for (const auto& [copy, older, isMovedAway, isReplaced, isKept] : cases) {
        SCOPED_TRACE(copy + (older.empty() ? "" : " with a file of the older layout")
                     + (isMovedAway ? " with the project file moved away" : "")
                     + (isReplaced ? " with the file replaced" : ""));
        StartOver();
        if (!copy.empty())
            std::filesystem::copy_file(At("Patient.vpj").GetFullPath(), At(copy).GetFullPath());
        if (!older.empty())
            WriteText(At("Older"), older);
        Reopen();
        if (isMovedAway) {
            // Saved once more, so that the backup names the object too.
            ASSERT_TRUE(m_document->DoFileSave());
            std::filesystem::rename(At("Patient.vpj").GetFullPath(), TempPath("Moved away.vpj"));
        }
        const IVPoint* point = FindLast<IVPoint>();
        std::string file;
        for (const MProjectObjectEntry& entry : m_document->GetProject().GetObjectEntries())
            file = entry.object.Get() == point ? std::string(entry.fileName) : file;
        ASSERT_FALSE(file.empty());
        Notice(NoticeCode::ObjectDeleted).SetParamObject(0, FindLast<IVPoint>()).Send();
        if (isReplaced) {
            std::filesystem::remove(At(file).GetFullPath());
            WriteText(At(file), "the user's own point\n");
        }
        ASSERT_TRUE(m_document->DoFileSave());
        EXPECT_THAT(TakeMessages(), IsEmpty());
        EXPECT_EQ(IsFile(At(file).GetFullPath()), isKept);
        if (isReplaced) {
            EXPECT_EQ(ReadText(At(file)), "the user's own point\n");
        }
        if (!copy.empty())
            ExpectWholeProject(At(copy));
    }
}

TEST_F(Leftovers, AWindowClosedWithoutSavingKeepsItsRecordWhileAFileMayNameWhatItWrote)
{
    StartOver();
    // A container of the older layout with a project header may name anything until it is brought up to date.
    WriteText(At("Older"), ChunkBytes("KVTCOM", 1, 0) + ChunkBytes("PELORY", 1, 0, std::string(8, '\0')));
    Reopen();
    ASSERT_TRUE(m_document->MaskToSurface(0, QualityPreset::Low));
    const auto newModels = [this] {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : Snapshot()) {
            if (name.starts_with("ISRFST") && !m_old.contains(name))
                names.push_back(name);
        }
        return names;
    };
    ASSERT_THAT(newModels(), SizeIs(1));
    const auto records = [this] {
        return std::ranges::count_if(
            ListFolder(Folder()), [](const std::string& name) { return MProjectRecord::IsRecordName(name); });
    };
    Close();
    EXPECT_THAT(newModels(), SizeIs(1));
    EXPECT_EQ(records(), 1);

    // Once nothing may name it, the next window removes it, and the record.
    std::filesystem::remove(At("Older").GetFullPath());
    Reopen();
    Close();
    EXPECT_THAT(newModels(), IsEmpty());
    EXPECT_EQ(records(), 0);
}

/// A record that a window which was killed left, as it would leave it.
void LeaveRecordOfKilledWindow(const MPathName& project, const std::vector<MPathName>& written)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60);
        MProjectRecord record;
        if (!record.Take(project))
            _exit(1);
        for (const MPathName& path : written) {
            WriteBytes(path, Bytes{1, 2, 3});
            record.Note(path);
        }
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

TEST_F(Leftovers, AKilledWindowsRecordRemovesOnlyWhatIsStillAsItWroteItAndWhatNothingNames)
{
    StartOver();
    const std::vector<std::string> names = {"ISRFST40.srs", "ISRFST41.srs", "Segment42.sgd", "POINT43.miv"};
    std::vector<MPathName> written;
    for (const std::string& name : names)
        written.push_back(At(name));
    ASSERT_NO_FATAL_FAILURE(LeaveRecordOfKilledWindow(At("Patient.vpj"), written));

    // Since the window died, one file has been written again, one replaced by a link, and a project file
    // whose name is no project file name has come to name one.
    WriteBytes(At(names[1]), Bytes{4, 5, 6});
    std::filesystem::remove(At(names[2]).GetFullPath());
    std::filesystem::create_symlink(names[0], At(names[2]).GetFullPath());
    {
        MProjectFile plan;
        MProjectHeader header;
        MScanGeometry geometry;
        MTextArray images;
        MTextArray objects;
        objects.Add(names[3]);
        ASSERT_TRUE(plan.OpenWrite(At("Dr. Ruiz plan")) && plan.WriteHeader(header, geometry)
                    && plan.WriteImageList(images) && plan.WriteObjectList(objects) && plan.Close());
    }
    Reopen();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(At(names[0]).GetFullPath()));
    EXPECT_EQ(ReadBytes(At(names[1])), (Bytes{4, 5, 6}));
    EXPECT_TRUE(std::filesystem::is_symlink(At(names[2]).GetFullPath()));
    EXPECT_EQ(ReadBytes(At(names[3])), (Bytes{1, 2, 3}));
    // The record goes with what it proved, and only the window's own stays.
    int records = 0;
    for (const std::string& name : ListFolder(Folder()))
        records += MProjectRecord::IsRecordName(name) ? 1 : 0;
    EXPECT_EQ(records, 1);
}

/// The line of a record for a file as it is now.
std::string RecordLine(const MPathName& path, const std::string& storedName)
{
    const MFileStamp stamp = StampOfPlainFile(path.GetFullPath()).value();
    return Sprintf("file %llu %llu %lld %lld %s\n", static_cast<unsigned long long>(stamp.device),
                   static_cast<unsigned long long>(stamp.inode), static_cast<long long>(stamp.size),
                   static_cast<long long>(stamp.modified), storedName.c_str());
}

TEST_F(Leftovers, ARecordThatNobodyHoldsProvesOnlyWhatItsWholeLinesSay)
{
    StartOver();
    const MPathName outside = MPathName::Directory(TempPath()).WithFileName("Outside.srs");
    WriteBytes(outside, Bytes{1});
    for (const char* name : {"ISRFST50.srs", "Dr Ruiz 51.srs", "ISRFST52.srs"})
        WriteBytes(At(name), Bytes{1});
    const std::string header = "Velonmark Dental record 1\nwindow 1 elsewhere\nproject Patient.vpj\n";
    // Whole lines of a record left by a writer that has gone, and a name with a blank in it.
    WriteText(At(".velonmark-0000000000000001.record"),
              header + RecordLine(At("ISRFST50.srs"), "ISRFST50.srs")
                  + RecordLine(At("Dr Ruiz 51.srs"), "Dr%20Ruiz%2051.srs"));
    // A writer that died half way through a line, and a name that leads out of the folder.
    WriteText(At(".velonmark-0000000000000002.record"),
              header + RecordLine(outside, "../Outside.srs")
                  + RecordLine(At("ISRFST52.srs"), "ISRFST52.srs").substr(0, 40));
    // A file of a record's name that is none.
    WriteText(At(".velonmark-0000000000000003.record"),
              "notes\n" + RecordLine(At("ISRFST52.srs"), "ISRFST52.srs"));
    // An empty one, as a writer that died while it started its record leaves it, and one that is not even
    // that: nothing in them says that they are records.
    WriteText(At(".velonmark-0000000000000004.record"), "");
    WriteText(At(".velonmark-0000000000000005.record"), "Velonmark Den");

    Reopen();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(IsFile(At("ISRFST50.srs").GetFullPath()));
    EXPECT_FALSE(IsFile(At("Dr Ruiz 51.srs").GetFullPath()));
    EXPECT_TRUE(IsFile(At("ISRFST52.srs").GetFullPath()));
    EXPECT_TRUE(IsFile(outside.GetFullPath()));
    EXPECT_FALSE(IsFile(At(".velonmark-0000000000000001.record").GetFullPath()));
    EXPECT_FALSE(IsFile(At(".velonmark-0000000000000002.record").GetFullPath()));
    EXPECT_TRUE(IsFile(At(".velonmark-0000000000000003.record").GetFullPath()));
    EXPECT_TRUE(IsFile(At(".velonmark-0000000000000004.record").GetFullPath()));
    EXPECT_TRUE(IsFile(At(".velonmark-0000000000000005.record").GetFullPath()));
}

/// How a save names its temporary file: with sixteen hexadecimal digits drawn from the file's own device and
/// inode (64-bit FNV-1a of "velonmark saving DEVICE INODE").
std::string SaveIdentityOf(const std::string& path)
{
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0)
        return {};
    uint64_t hash = 14695981039346656037ULL;
    for (const char c :
         "velonmark saving " + std::to_string(status.st_dev) + " " + std::to_string(status.st_ino))
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return Sprintf("%016llx", static_cast<unsigned long long>(hash));
}

/// Every entry of a folder: the bytes, owner and access rights of each plain file, and where each link
/// points.
std::map<std::string, std::string> EverythingIn(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    for (const std::string& name : ListFolder(folder)) {
        const std::string path = folder + "/" + name;
        struct stat status = {};
        if (lstat(path.c_str(), &status) != 0)
            continue;
        if (S_ISLNK(status.st_mode))
            entries[name] = "link to " + std::filesystem::read_symlink(path).string();
        else
            entries[name] = Sprintf("%u %o ", status.st_uid, status.st_mode & 07777)
                            + ReadWholeFile(path).value_or("unreadable");
    }
    return entries;
}

TEST_F(Leftovers, AnotherUsersRecordOrTemporaryFileInASharedFolderRemovesNothingOfThisUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make the files of a second user for the test";
    const SharedFolder shared;
    ASSERT_FALSE(shared.GetPath().empty());
    const MPathName project = MPathName::Directory(shared.GetPath()).WithFileName("Phantom Jaw.vpj");
    const auto in = [&](const std::string& name) { return project.WithFileName(name); };
    for (const auto& [name, bytes] : m_old) {
        if (name == "Patient.vpj")
            WriteBytes(project, bytes);
        else if (name != "Patient.bak")
            WriteBytes(in(name), bytes);
    }
    // Files of this user's that no project names: the user's own notes, and a model that a window of this
    // program would have noted in its record.
    WriteText(in("notes.txt"), "Nerve canal 2 mm lower on the left.\n");
    WriteBytes(in("ISRFST77.srs"), Bytes{7, 7, 7});

    // The other user writes what anybody who may list the folder can: records that name this user's files
    // with the values that stat shows, and a save's temporary file of the other user's own.
    const std::string header = "Velonmark Dental record 1\nwindow 4242 otherhost\nproject Other.vpj\n";
    const int status = RunAsOtherUser([&] {
        umask(077);
        WriteBytes(in("ISRFST78.srs"), Bytes{8, 8});
        WriteText(in(".velonmark-0123456789abcdef.record"),
                  header + RecordLine(in("notes.txt"), "notes.txt")
                      + RecordLine(in("ISRFST77.srs"), "ISRFST77.srs"));
        const MPathName temporary = in(".saving-4242-1");
        WriteText(temporary, "half a project");
        const std::string proven = temporary.GetFullPath() + "-" + SaveIdentityOf(temporary.GetFullPath());
        return rename(temporary.GetFullPath().c_str(), proven.c_str()) == 0;
    });
    if (status == kCannotBecomeOtherUser)
        GTEST_SKIP() << "this system does not let a process become user " << kOtherUser;
    ASSERT_EQ(status, 0);

    // Records of this user's own that others may write, and a link to one that would prove its lines.
    const std::string ownLines =
        header + RecordLine(in("ISRFST77.srs"), "ISRFST77.srs") + RecordLine(in("notes.txt"), "notes.txt");
    for (const auto& [name, mode] : {std::pair{".velonmark-00000000000000a1.record", 0664},
                                     std::pair{".velonmark-00000000000000a2.record", 0646}}) {
        WriteText(in(name), ownLines);
        ASSERT_EQ(chmod(in(name).GetFullPath().c_str(), static_cast<mode_t>(mode)), 0);
    }
    const MPathName proving = MPathName::Directory(TempPath()).WithFileName("proving.record");
    WriteText(proving, ownLines);
    ASSERT_EQ(chmod(proving.GetFullPath().c_str(), 0600), 0);
    std::filesystem::create_symlink(proving.GetFullPath(),
                                    in(".velonmark-00000000000000a3.record").GetFullPath());
    const std::map<std::string, std::string> before = EverythingIn(shared.GetPath());

    m_path = project;
    Reopen();
    ASSERT_TRUE(m_document);
    ASSERT_TRUE(m_document->DoFileSave());
    Close();
    EXPECT_THAT(TakeMessages(), IsEmpty());
    std::map<std::string, std::string> after = EverythingIn(shared.GetPath());
    // The save writes the project file and its polyline file again, and keeps the project file that it
    // replaced; everything else stays as it was.
    EXPECT_TRUE(after.contains("Phantom Jaw.bak"));
    after.erase("Phantom Jaw.bak");
    for (const auto& [name, entry] : before) {
        const auto found = after.find(name);
        const bool isWritten = name == "Phantom Jaw.vpj" || name == "Polyline1.mcp";
        EXPECT_TRUE(found != after.end() && (isWritten || found->second == entry)) << name;
    }
    EXPECT_EQ(after.size(), before.size());

    // A record of this user's own that nobody else may write still removes what it proves, and only what is
    // this user's.
    WriteText(in(".velonmark-00000000000000a4.record"), header
                                                            + RecordLine(in("ISRFST77.srs"), "ISRFST77.srs")
                                                            + RecordLine(in("ISRFST78.srs"), "ISRFST78.srs"));
    ASSERT_EQ(chmod(in(".velonmark-00000000000000a4.record").GetFullPath().c_str(), 0600), 0);
    Reopen();
    Close();
    EXPECT_FALSE(IsFile(in("ISRFST77.srs").GetFullPath()));
    EXPECT_EQ(ReadBytes(in("ISRFST78.srs")), (Bytes{8, 8}));
}

} // namespace
