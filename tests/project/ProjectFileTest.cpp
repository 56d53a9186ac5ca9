/*
 * Checks how a project file is read, repaired, written and backed up, against bytes that the tests
 * build by hand. The builders nest: Text and Range make fields, List and HeaderStart make bodies,
 * Block wraps a body, and the tests string the results together behind a marker. The fixture
 * writes those bytes into a temporary folder and reads them into its project. The tests then
 * compare the project's state, the recorded dialogs, the messages and the folder. TakeMessages()
 * empties what it returns, so a second call in a test sees what came after the first.
 */
#include "core/support/ChunkBytes.h"
#include "core/system/MVersionInfo.h"
#include "project/files/MProjectSave.h"
#include "project/files/MSaveJournal.h"
#include "project/files/MSaveTransaction.h"
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

// A string as the file stores it: a 16-bit length, then the characters without a terminator.
// "a.img" becomes the bytes 5 and 0 and five characters. The cast would cut the length of a text
// of more than 65535 bytes.
std::string Text(const std::string& text)
{
    return LittleEndian(static_cast<uint16_t>(text.size())) + text;
}

// The low value comes first, and nothing puts the two in order, so that tests can store a reversed
// range such as 3000 to 20.
std::string Range(uint16_t low, uint16_t high)
{
    return LittleEndian(low) + LittleEndian(high);
}

// Wraps a body as the present container does: a chunk with the tag around an inner DATA chunk. The
// subversion of the inner one has to fit the fields in the body, since the reader goes by it.
std::string Block(const std::string& tag, int subversion, const std::string& body)
{
    return ChunkBytes(tag, 2, 1, ChunkBytes("DATA", 1, subversion, body));
}

// A 32-bit count, the active index if one is given, then the names. Nothing in the bytes marks
// whether the index is there, so the caller has to know the block: in the present container
// MSEGFL, MEXTFL and MPOLFL get one, MIMAFL and MIVOFL do not.
std::string List(const std::vector<std::string>& names, std::optional<int32_t> active = {})
{
    std::string bytes =
        LittleEndian(static_cast<uint32_t>(names.size())) + (active ? LittleEndian(*active) : "");
    for (const std::string& name : names)
        bytes += Text(name);
    return bytes;
}

/// The header up to its flags.
std::string HeaderStart(const std::string& contrast, const std::string& range, uint32_t flags = 0)
{
    // The field widths are part of the format. The 10 is spelt as uint16_t because a plain 10 is
    // an int and would shift all that follows.
    return Text("Doe") + Text("Clinic") + contrast + "RAB" + LittleEndian(0.5F) + LittleEndian(2.0F)
           + LittleEndian(60.0F) + LittleEndian(uint16_t{10}) + range + LittleEndian(flags);
}

const std::string kMarker = ChunkBytes("KVTCOM", 2, 1);
// With subversion 0 the header ends one zero byte after its flags and has no load window. The byte
// is added as a character, since an empty string literal would add nothing.
const std::string kHeader = Block("PELORY", 0, HeaderStart(Range(0, 4095), Range(0, 4095)) + '\0');
const std::string kOneImage = Block("MIMAFL", 0, List({"a.img"}));

// The constructor creates a.img because a listed file that does not exist counts as missing. It
// may be empty, as reading the project file does not look into the images. Read() fills the same
// project again each time, so in tests with several cases nothing of the case before may show
// through.
class ProjectFile : public Test {
protected:
    ProjectFile() { WriteText(TempPath("a.img"), ""); }

    bool Read(const std::string& bytes)
    {
        WriteText(m_path, bytes);
        return m_project.Read(m_path);
    }

    const MPathName m_path = TempPath("plan.vpj");
    ProjectDialogRecorder m_dialogs;
    MProject m_project;
};

TEST_F(ProjectFile, IsRewrittenByteForByteWithForeignBlocksBehind)
{
    std::string version;
    for (int part = 0; part < 4; ++part)
        version += static_cast<char>(MVersionInfo::GetProductVersionPart(part));
    // Subversion 2 carries the load window, four version bytes and 28 zero bytes behind the flags.
    // The version is that of the running product, because the file that Write() makes is compared
    // byte for byte.
    const std::string header = HeaderStart(Range(100, 2000), Range(24, 3000), 0b1101) + Range(50, 2500)
                               + version + std::string(28, '\0');
    // These blocks stand in the order in which Write() puts them. Empty lists are written too,
    // with -1 where no entry is active.
    const std::string own = Block("PELORY", 2, header) + kOneImage + Block("MSEGFL", 1, List({}, -1))
                            + Block("MIVOFL", 1, List({})) + Block("MEXTFL", 0, List({}, -1))
                            + Block("MPOLFL", 0, List({}, -1));
    const std::string foreign = Block("LATER", 0, "news");

    // The unknown block stands in front here and is expected at the end after Write(): it is kept
    // unchanged, but behind the project's own blocks.
    ASSERT_TRUE(Read(kMarker + foreign + own));
    EXPECT_EQ(m_project.GetInstituteName(), "Clinic");
    EXPECT_TRUE(m_project.IsTiltSetUp() && m_project.IsAxialMirrored());
    EXPECT_NEAR(m_project.GetScanGeometry()->sliceDistance, 1, 1e-6);
    // 2500 is the top of the load window. The contrast window ends at 2000 and the value range at
    // 3000, so a mix-up of the three would show.
    EXPECT_EQ(m_project.GetGreyTable()->GetHigh(), 2500);
    EXPECT_FALSE(m_project.IsModified());

    ASSERT_TRUE(m_project.Write());
    EXPECT_EQ(ReadText(m_path), kMarker + own + foreign);
    EXPECT_EQ(ReadText(TempPath("plan.bak")), kMarker + foreign + own);
}

// Replacing the extension suits .vpj alone. Done to the others, plan.ppj would share plan.bak with
// plan.vpj, and the names ending in v1.2 and v1.3 would share one ending in v1.bak, so .bak is
// appended to them.
TEST_F(ProjectFile, EachProjectFileKeepsItsPreviousVersionUnderANameOfItsOwn)
{
    // Older versions saved projects under any name, and names of one stem lie side by side.
    const std::pair<const char*, const char*> cases[] = {
        {"plan.vpj", "plan.bak"},
        {"plan.ppj", "plan.ppj.bak"},
        {"Smith v1.2", "Smith v1.2.bak"},
        {"Smith v1.3", "Smith v1.3.bak"},
        {"Dr. Ruiz plan", "Dr. Ruiz plan.bak"},
        {"Dr. Smith plan", "Dr. Smith plan.bak"},
        {"plan.vpj.old", "plan.vpj.old.bak"},
    };
    // The block with the file's name makes the bytes of each file different. Without it a backup
    // taken from the wrong file would go unnoticed.
    const auto bytesOf = [](const char* name) {
        return kMarker + Block("OWNER", 0, name) + kHeader + kOneImage;
    };
    for (const auto& [name, backup] : cases)
        WriteText(TempPath(name), bytesOf(name));
    for (const auto& [name, backup] : cases) {
        MProject project;
        ASSERT_TRUE(project.Read(TempPath(name))) << name;
        ASSERT_TRUE(project.Write()) << name;
    }
    // Compared after all the saves, so that a later save that overwrites the backup of an earlier
    // one is caught.
    for (const auto& [name, backup] : cases)
        EXPECT_EQ(ReadText(TempPath(backup)), bytesOf(name)) << name;
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(ProjectFile, RepairsRangesAndWindows)
{
    // A range of 5000 to 6000 gives way to 0 to 4095, and a reversed one is turned round. The
    // windows are then cut to the range: with 20 to 3000, a contrast window of 10 to 4000 becomes
    // 20 to 3000. An empty or absent load window becomes the whole range. Of these repairs,
    // turning round the load window is the one that marks the project as modified.
    const struct {
        std::string range, load;
        MGreyRange expectedRange, expectedLoad, expectedContrast;
        bool isModified;
    } cases[] = {
        {Range(5000, 6000), Range(0, 0), {0, 4095}, {0, 4095}, {10, 4000}, false},
        {Range(3000, 20), Range(0, 4095), {20, 3000}, {20, 3000}, {20, 3000}, false},
        {Range(0, 4095), Range(3000, 1000), {0, 4095}, {1000, 3000}, {10, 4000}, true},
        {Range(30, 900), "", {30, 900}, {30, 900}, {30, 900}, false},
    };
    for (const auto& c : cases) {
        const std::string body = HeaderStart(Range(10, 4000), c.range) + c.load + std::string(28, '\0');
        // A header without a load window has to say subversion 0, or the reader would take the
        // zero bytes behind the flags for one.
        ASSERT_TRUE(Read(kMarker + Block("PELORY", c.load.empty() ? 0 : 1, body) + kOneImage));
        EXPECT_EQ(m_project.GetValueRange(), c.expectedRange);
        EXPECT_EQ(m_project.GetLoadWindow(), c.expectedLoad);
        EXPECT_EQ(m_project.GetContrastWindow(), c.expectedContrast);
        EXPECT_EQ(m_project.IsModified(), c.isModified);
    }
}

TEST_F(ProjectFile, ReadsTheOldContainerAndItsLists)
{
    WriteText(TempPath("s.sgd"), "");
    // In container version 1 the bodies follow their tags without a DATA chunk, the masks have no
    // active index, and each object entry has a text before its file name. A.IMG is found as a.img
    // whatever its case, and the list takes the name on the disk. The first masks file becomes the
    // active one.
    ASSERT_TRUE(Read(
        ChunkBytes("KVTCOM", 1, 0) + ChunkBytes("PELORY", 1, 0, HeaderStart(Range(0, 9), Range(0, 9)) + '\0')
        + ChunkBytes("MIMAFL", 1, 0, List({"A.IMG"})) + ChunkBytes("MSEGFL", 1, 0, List({"s.sgd"}))
        + ChunkBytes("MIVOFL", 1, 0, LittleEndian(1) + Text("kind") + Text("gone.miv"))));
    EXPECT_THAT(m_project.GetImageFiles(), ElementsAre("a.img"));
    EXPECT_EQ(m_project.GetSegmentationFiles().active, 0);
    EXPECT_THAT(m_dialogs.missingFiles, ElementsAre("gone.miv"));
    EXPECT_TRUE(m_project.IsModified());
}

TEST_F(ProjectFile, NamesThatLeaveTheFolderAreMissing)
{
    WriteText(TempPath("a+b.img"), "");
    // a.img does exist, so a reader that resolved "./a.img" or the full path would find it. An
    // entry has to be a bare file name, and the last name shows that an unusual character in one
    // does no harm.
    const std::vector<std::string> bad{"", ".", "..", "./a.img", "x\\a.img", TempPath("a.img")};
    std::vector<std::string> names = bad;
    names.emplace_back("a+b.img");
    const std::string bytes =
        kMarker + kHeader + Block("MIMAFL", 0, List(names)) + Block("MSEGFL", 1, List({"a.img"}, 0));

    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(m_dialogs.missingFiles, bad);
    EXPECT_THAT(m_project.GetImageFiles(), ElementsAre("a+b.img"));
    // The masks list named a.img, which is there and so is not reported missing, but it is not
    // taken as a masks file either.
    EXPECT_THAT(m_project.GetSegmentationFiles().names, IsEmpty());

    m_dialogs.acceptsMissingFiles = false;
    EXPECT_FALSE(Read(bytes));
}

TEST_F(ProjectFile, TheActiveIndexFollowsItsEntry)
{
    WriteText(TempPath("x"), "");
    WriteText(TempPath("y"), "");
    // The index drops by the number of missing entries up to and including its own. With "gone",
    // "x", "y" and 2, one entry goes and y is found at 1. If the active entry itself is missing,
    // the one before it takes over, or none (-1) when it was the first. An index outside the list,
    // such as 7 or -9, becomes -1.
    const struct {
        std::vector<std::string> names;
        int stored, expected;
    } cases[] = {
        {{"gone", "x", "y"}, 2, 1},
        {{"x", "gone", "y"}, 1, 0},
        {{"gone", "x"}, 0, -1},
        {{"x", "y", "gone"}, 1, 1},
        {{"x"}, 7, -1},
        {{"x"}, -9, -1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Read(kMarker + kHeader + kOneImage + Block("MPOLFL", 0, List(c.names, c.stored))));
        EXPECT_EQ(m_project.GetPolylineFiles().active, c.expected) << PrintToString(c.names);
    }
}

TEST_F(ProjectFile, RefusesWhatIsNoWholeProject)
{
    EXPECT_FALSE(m_project.Read(m_path));
    EXPECT_FALSE(Read(kMarker + kOneImage));
    EXPECT_FALSE(Read(kMarker + kHeader + Block("MIMAFL", 0, List({}))));
    // One message for each refusal, in order: no file yet, no header, an empty image list.
    EXPECT_THAT(TakeMessages(),
                ElementsAre(HasSubstr("plan.vpj cannot be opened"), HasSubstr("valid project file"),
                            HasSubstr("does not contain any images")));

    const std::string withMasks = kMarker + kHeader + kOneImage + Block("MSEGFL", 1, List({"a.img"}, 0));
    // Without its last byte the file ends inside a name whose length says five characters while
    // four are left.
    EXPECT_FALSE(Read(withMasks.substr(0, withMasks.size() - 1)));
    EXPECT_FALSE(Read(kMarker + kHeader));
    // The count promises more names than any file could hold, and none follows.
    EXPECT_FALSE(Read(kMarker + kHeader + Block("MIMAFL", 0, LittleEndian(UINT32_MAX))));
    EXPECT_FALSE(Read(ChunkBytes("KVTCOM", 3, 0) + kHeader + kOneImage));
}

TEST_F(ProjectFile, SavingHarmsNoFileThatItsListsName)
{
    WriteText(TempPath("notes.txt"), "not an object");
    ASSERT_TRUE(Read(kMarker + kHeader + kOneImage + Block("MIVOFL", 1, List({"notes.txt"}))
                     + Block("MEXTFL", 0, List({"notes.txt"}, 0))
                     + Block("MPOLFL", 0, List({"notes.txt"}, 0))));
    m_project.LoadPolylines();
    EXPECT_THAT(TakeMessages(),
                ElementsAre(HasSubstr("Could not read object file"), HasSubstr("polyline file")));

    ASSERT_TRUE(m_project.Write());
    EXPECT_EQ(ReadText(TempPath("notes.txt")), "not an object");
    // The polylines get a new name of the program's own, because saving them under the listed one
    // would overwrite notes.txt.
    EXPECT_THAT(m_project.GetPolylineFiles().names, ElementsAre("Polyline1.mcp"));
}

TEST_F(ProjectFile, ABackupIsNamedAsTypedWithTheExtensionAndNeverTheOwnName)
{
    ASSERT_TRUE(Read(kMarker + kHeader + kOneImage));
    // The extension is appended unless the name already ends in it, in either case, so the ".2" of
    // a version stays part of the name. A slash becomes a space, which keeps the backup in the
    // project's folder.
    const std::pair<const char*, const char*> cases[] = {
        {"Backup of plan", "Backup of plan.vpj"},
        {"Dr. Ruiz plan", "Dr. Ruiz plan.vpj"},
        {"Smith v1.2", "Smith v1.2.vpj"},
        {"copy.txt", "copy.txt.vpj"},
        {"Copy.VPJ", "Copy.VPJ"},
        {"a/b", "a b.vpj"},
    };
    for (const auto& [typed, fileName] : cases) {
        EXPECT_TRUE(MProjectSave(m_project).SaveBackup(typed)) << typed;
        EXPECT_TRUE(MProject().Read(TempPath(fileName))) << typed;
    }
    EXPECT_EQ(m_project.GetPath(), m_path);
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // The first two would be the project file itself, and the others leave no name at all.
    for (const char* typed : {"plan", "plan.vpj", "", " "})
        EXPECT_FALSE(MProjectSave(m_project).SaveBackup(typed)) << typed;
    EXPECT_THAT(TakeMessages(), AllOf(SizeIs(4), Each(StartsWith("Could not make a backup"))));
}

TEST_F(ProjectFile, ABackupProposesAFreeNameAndReplacesAFileOnlyWhenTheUserSaysSo)
{
    ASSERT_TRUE(Read(kMarker + kHeader + kOneImage));
    EXPECT_EQ(MProjectSave::GetDefaultBackupName(m_project), "Backup of plan");
    WriteText(TempPath("Backup of plan.vpj"), "kept");
    WriteText(TempPath("Backup of plan 2.vpj"), "kept too");
    // Numbering starts at 2 and goes on to the first free name. Both earlier names are taken here,
    // which leads to 3.
    EXPECT_EQ(MProjectSave::GetDefaultBackupName(m_project), "Backup of plan 3");
    MProject withoutExtension;
    withoutExtension.SetPath(TempPath("Smith v1.2"));
    EXPECT_EQ(MProjectSave::GetDefaultBackupName(withoutExtension), "Backup of Smith v1.2");

    const std::string asked = "Backup of plan.vpj already exists.\nDo you want to replace it?";
    Sandbox::Current().answers = {Answer::No};
    EXPECT_FALSE(MProjectSave(m_project).SaveBackup("Backup of plan"));
    EXPECT_THAT(TakeMessages(), ElementsAre(asked));
    EXPECT_EQ(ReadText(TempPath("Backup of plan.vpj")), "kept");

    Sandbox::Current().answers = {Answer::Yes};
    // Typed with the extension this is the same file as before, so the same question is asked.
    EXPECT_TRUE(MProjectSave(m_project).SaveBackup("Backup of plan.vpj"));
    EXPECT_THAT(TakeMessages(), ElementsAre(asked));
    EXPECT_TRUE(MProject().Read(TempPath("Backup of plan.vpj")));
    EXPECT_EQ(ReadText(TempPath("Backup of plan 2.vpj")), "kept too");
}

TEST_F(ProjectFile, TheCopyKeptOfAFileOnTheDiskHasItsOwnCopiesOfTheSideFilesThatThisProjectNamesToo)
{
    for (const char* name : {"Segment1.sgd", "Polyline1.mcp"})
        WriteText(TempPath(name), "ours");
    ASSERT_TRUE(Read(kMarker + kHeader + kOneImage + Block("MSEGFL", 1, List({"Segment1.sgd"}, 0))
                     + Block("MPOLFL", 0, List({"Polyline1.mcp"}, 0))));
    // Another window has saved over it, naming a masks file that is missing, and a stray file has the next
    // name of the masks.
    const std::string foreign = Block("FOREIG", 0, "kept along");
    WriteText(m_path, kMarker + kHeader + kOneImage
                          + Block("MSEGFL", 1, List({"Segment1.sgd", "Segment3.sgd"}, 0))
                          + Block("MIVOFL", 1, List({"POINT1.miv"}))
                          + Block("MPOLFL", 0, List({"Polyline1.mcp"}, 0)) + foreign);
    const std::map<std::string, std::string> theirs = {{"Segment1.sgd", "their masks"},
                                                       {"Polyline1.mcp", "their lines"},
                                                       {"POINT1.miv", "their point"},
                                                       {"Segment2.sgd", "stray"}};
    for (const auto& [name, text] : theirs)
        WriteText(TempPath(name), text);
    const MPathName backup = TempPath("Backup of plan.vpj");

    {
        // Nothing is left of a copy that fails.
        const auto before = ReadFolder(TempPath());
        const FileSizeLimit fullDisk(5);
        MSaveTransaction failed(m_path);
        EXPECT_FALSE(MProjectSave(m_project).KeepFileOnDiskAs(backup, failed));
        // Compared while the failed transaction still exists, so the failing call itself has to
        // clean up, its journal included.
        EXPECT_EQ(ReadFolder(TempPath()), before);
    }

    const auto before = ReadFolder(TempPath());
    MSaveTransaction transaction(m_path);
    ASSERT_TRUE(MProjectSave(m_project).KeepFileOnDiskAs(backup, transaction));
    // Segment1.sgd and Polyline1.mcp are named by both projects and will be overwritten by this
    // one, so the backup gets copies. The masks become Segment4.sgd: 2 exists as a stray file, and
    // 3 is named although it is missing. POINT1.miv belongs to the other project alone and keeps
    // its name.
    EXPECT_THAT(ReadListedFiles(backup), Optional(ElementsAre("a.img", "POINT1.miv", "Segment4.sgd",
                                                              "Segment3.sgd", "Polyline2.mcp")));
    auto after = ReadFolder(TempPath());
    const std::string kept = after["Backup of plan.vpj"];
    EXPECT_THAT(kept, AllOf(HasSubstr(kHeader), HasSubstr(foreign)));
    EXPECT_EQ(after["Segment4.sgd"], "their masks");
    EXPECT_EQ(after["Polyline2.mcp"], "their lines");
    for (const char* made : {"Backup of plan.vpj", "Segment4.sgd", "Polyline2.mcp"})
        after.erase(made);
    // The copies are the first steps of the save, whose journal names them meanwhile.
    EXPECT_EQ(std::erase_if(after, [](const auto& file) { return MSaveJournal::IsJournalName(file.first); }),
              1U);
    // Apart from the three new files and the journal, the folder is untouched: the project file
    // and the side files that were copied still hold their bytes.
    EXPECT_EQ(after, before);
}

} // namespace
