#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/LockedFile.h"
#include "project/files/JournalSettlement.h"
#include "project/files/MProjectFile.h"
#include "project/files/MSaveJournal.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing;

namespace {

constexpr const char* kJournal = ".velonmark-00000000000000aa.journal";
constexpr const char* kAside = ".velonmark-00000000000000aa-1.aside";

std::string Words(const MFileStamp& stamp)
{
    return std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + " " + std::to_string(stamp.size)
           + " " + std::to_string(stamp.modified);
}

/// A save of "plan.vpj" that was killed after it had put new masks in place, with the old ones aside, as
/// its journal names them; and, when it had taken effect, the new project file too.
class SaveJournal : public Test {
protected:
    void SetUp() override
    {
        WriteText(TempPath("plan.vpj"), "old plan");
        m_oldPlan = *StampOf(TempPath("plan.vpj"));
        WriteText(TempPath("Segment1.sgd"), "old masks");
        ASSERT_EQ(link(TempPath("Segment1.sgd").c_str(), TempPath(kAside).c_str()), 0);
        m_oldMasks = *StampOf(TempPath(kAside));
        WriteText(TempPath("new masks"), "new masks");
        std::filesystem::rename(TempPath("new masks"), TempPath("Segment1.sgd"));
        m_newMasks = *StampOf(TempPath("Segment1.sgd"));
    }

    [[nodiscard]] std::string Lines() const
    {
        return "Velonmark Dental journal 1\nproject plan.vpj\nbefore " + Words(m_oldPlan)
               + "\nreplace Segment1.sgd " + std::string(kAside) + " Segment1.bak " + Words(m_newMasks) + " "
               + Words(m_oldMasks) + "\n";
    }

    void WriteJournal(const std::string& text, mode_t mode = S_IRUSR | S_IWUSR) const
    {
        WriteText(TempPath(kJournal), text);
        chmod(TempPath(kJournal).c_str(), mode);
    }

    MFileStamp m_oldPlan;
    MFileStamp m_oldMasks;
    MFileStamp m_newMasks;
};

TEST_F(SaveJournal, ASaveThatDidNotTakeEffectIsUndoneAndOneThatDidIsFinished)
{
    // Not yet: the project file is still the old one.
    WriteJournal(Lines());
    MSaveJournal::SettleAbandoned(TempPath());
    EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "old masks");
    EXPECT_THAT(ListFolder(TempPath()), UnorderedElementsAre("plan.vpj", "Segment1.sgd"));

    // Taken effect: the project file is the new one that the journal names.
    SetUp();
    WriteText(TempPath("new plan"), "new plan");
    std::filesystem::rename(TempPath("new plan"), TempPath("plan.vpj"));
    WriteJournal(Lines() + "replace plan.vpj " + kAside + "x - " + Words(*StampOf(TempPath("plan.vpj")))
                 + "\n");
    MSaveJournal::SettleAbandoned(TempPath());
    EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "new masks");
    EXPECT_EQ(ReadText(TempPath("Segment1.bak")), "old masks");
    EXPECT_THAT(ListFolder(TempPath()), UnorderedElementsAre("plan.vpj", "Segment1.sgd", "Segment1.bak"));
}

TEST_F(SaveJournal, AJournalThatProvesNothingOrIsHeldMovesNothing)
{
    constexpr mode_t kPrivate = S_IRUSR | S_IWUSR;
    const struct {
        const char* what;
        std::string text;
        mode_t mode;
        bool isKept;
    } cases[] = {
        {"another first line", "Velonmark Dental record 1\n" + Lines().substr(Lines().find('\n') + 1),
         kPrivate, true},
        {"a name that leads out",
         "Velonmark Dental journal 1\nproject plan.vpj\nbefore -\nreplace ../Segment1.sgd "
             + std::string(kAside) + " - " + Words(m_newMasks) + " " + Words(m_oldMasks) + "\n",
         kPrivate, true},
        {"others may write it", Lines(), kPrivate | S_IWGRP | S_IWOTH, true},
        // The line is brought to the disk before its step, which was therefore never taken: the journal goes.
        {"a line cut short", Lines().substr(0, Lines().size() - 1), kPrivate, false},
    };
    for (const auto& [what, text, mode, isKept] : cases) {
        SCOPED_TRACE(what);
        WriteJournal(text, mode);
        MSaveJournal::SettleAbandoned(TempPath());
        EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "new masks");
        EXPECT_EQ(ReadText(TempPath(kAside)), "old masks");
        EXPECT_EQ(IsFile(TempPath(kJournal)), isKept);
    }

    // A save under way holds its journal.
    WriteJournal(Lines());
    std::optional<MLockedFile> held = MLockedFile::TakeAbandoned(TempPath(kJournal));
    ASSERT_TRUE(held);
    MSaveJournal::SettleAbandoned(TempPath());
    EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "new masks");
    held->Release();
    MSaveJournal::SettleAbandoned(TempPath());
    EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "old masks");
}

TEST_F(SaveJournal, ASaveThatTookEffectIsNeverUndoneByTheSavesAfterIt)
{
    // Taken effect, with a file that the save created and one that it removes; while a file that may be a
    // project cannot be read, the removal waits, and so does the journal.
    WriteText(TempPath("ISRFST2.srs"), "a model of this save");
    WriteText(TempPath("POINT3.miv"), "a point that this save dropped");
    // The marker of a project file, and then nothing whole.
    WriteText(TempPath("Copy.vpj"), std::string("KVTCOM\x02\x01\x00\x00\x01", 11));
    WriteText(TempPath("new plan"), "new plan");
    std::filesystem::rename(TempPath("new plan"), TempPath("plan.vpj"));
    WriteJournal(Lines() + "replace ISRFST2.srs " + kAside + "m - " + Words(*StampOf(TempPath("ISRFST2.srs")))
                 + "\nreplace plan.vpj " + kAside + "x - " + Words(*StampOf(TempPath("plan.vpj")))
                 + "\nremove POINT3.miv " + kAside + "p " + Words(*StampOf(TempPath("POINT3.miv"))) + "\n");
    MSaveJournal::SettleAbandoned(TempPath());
    EXPECT_TRUE(IsFile(TempPath(kJournal)));
    EXPECT_EQ(ReadText(TempPath("Segment1.bak")), "old masks");

    // A later save replaces the project file: what the first one created stays, and what it dropped goes
    // once nothing can name it.
    WriteText(TempPath("later plan"), "later plan");
    std::filesystem::rename(TempPath("later plan"), TempPath("plan.vpj"));
    MSaveJournal::SettleAbandoned(TempPath());
    EXPECT_EQ(ReadText(TempPath("ISRFST2.srs")), "a model of this save");
    EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "new masks");
    EXPECT_TRUE(IsFile(TempPath("POINT3.miv")));
    std::filesystem::remove(TempPath("Copy.vpj"));
    MSaveJournal::SettleAbandoned(TempPath());
    EXPECT_THAT(ListFolder(TempPath()),
                UnorderedElementsAre("plan.vpj", "Segment1.sgd", "Segment1.bak", "ISRFST2.srs"));
}

/// A project file that names these side files beside its one image.
void WriteProjectNaming(const std::string& name, const std::vector<std::string>& sideFiles)
{
    MProjectFile file;
    ASSERT_TRUE(file.Open(MPathName(TempPath(name)), FileMode::Write));
    MTextArray images;
    images.Add(MText("Image1.img"));
    MFileList segmentations;
    for (const std::string& sideFile : sideFiles)
        segmentations.names.Add(MText(sideFile));
    ASSERT_TRUE(file.WriteHeader(MProjectHeader{}, MScanGeometry{}) && file.WriteImageList(images)
                && file.WriteSegmentationList(segmentations) && file.WriteObjectList({})
                && file.WriteExternalList({}) && file.WritePolylineList({}) && file.Close());
}

TEST_F(SaveJournal, AJournalThatCannotBeSettledHoldsUpEveryProjectFileThatCouldShowWhatItReplaced)
{
    // The project file is neither the one that the save began with nor its commit, so the journal stays.
    WriteProjectNaming("plan.vpj", {"Segment1.sgd", "Polyline1.mcp"});
    WriteProjectNaming("plan copy.vpj", {"Segment1.sgd", "Polyline1.mcp"});
    WriteProjectNaming("Backup of plan.vpj", {"SEGMENT1.SGD"});
    WriteProjectNaming("plan.bak", {"Polyline1.mcp"});
    WriteProjectNaming("other.vpj", {"Segment2.sgd"});
    WriteProjectNaming("images only.ppj", {});
    // The marker of a project file, and then nothing whole: it may name anything.
    WriteText(TempPath("broken.vpj"), std::string("KVTCOM\x02\x01\x00\x00\x01", 11));
    const std::vector<std::string> asked = {"plan.vpj",  "plan copy.vpj",   "Backup of plan.vpj", "plan.bak",
                                            "other.vpj", "images only.ppj", "broken.vpj",         "new.vpj"};
    const std::string copyLines =
        "Velonmark Dental journal 1\nproject plan%20copy.vpj" + Lines().substr(Lines().find("\nbefore"));
    const struct {
        const char* what;
        std::string text;
        bool isLink;
        std::vector<std::string> heldUp;
    } cases[] = {
        // What it replaced is known: whoever names a file that holds its new version now.
        {"one that reads", Lines(), false, {"plan.vpj", "plan copy.vpj", "Backup of plan.vpj", "broken.vpj"}},
        {"one that reads and names the copy",
         copyLines,
         false,
         {"plan.vpj", "plan copy.vpj", "Backup of plan.vpj", "broken.vpj"}},
        // Only its project: the old versions may be any side files of that project.
        {"one with a line that does not read",
         Lines() + "garbage\n",
         false,
         {"plan.vpj", "plan copy.vpj", "Backup of plan.vpj", "plan.bak", "broken.vpj"}},
        // Nothing can be told: the old versions may be side files of any project file.
        {"a link",
         Lines(),
         true,
         {"plan.vpj", "plan copy.vpj", "Backup of plan.vpj", "plan.bak", "other.vpj", "broken.vpj"}},
    };
    for (const auto& [what, text, isLink, heldUp] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove(TempPath(kJournal));
        if (isLink) {
            WriteText(TempPath("elsewhere"), text);
            std::filesystem::create_symlink(TempPath("elsewhere"), TempPath(kJournal));
        } else {
            WriteJournal(text);
        }
        MFolderLock lock;
        ASSERT_EQ(lock.TryTake(TempPath()), MFolderLock::Result::Taken);
        std::vector<std::string> found;
        for (const std::string& project : asked) {
            if (JournalSettlement::Settle(lock, TempPath(), project).isMixed)
                found.push_back(project);
        }
        EXPECT_THAT(found, UnorderedElementsAreArray(heldUp));
        // Nothing is touched.
        EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "new masks");
        EXPECT_EQ(StampOf(TempPath(kAside)), m_oldMasks);
        EXPECT_TRUE(std::filesystem::is_symlink(TempPath(kJournal)) || IsFile(TempPath(kJournal)));
    }

    // Once the old version is gone, neither holds up anything: one that does not read stays, and one that
    // reads, which can put nothing back now, goes, and leaves the files as they are.
    std::filesystem::rename(TempPath(kAside), TempPath("kept elsewhere"));
    MFolderLock lock;
    ASSERT_EQ(lock.TryTake(TempPath()), MFolderLock::Result::Taken);
    EXPECT_FALSE(JournalSettlement::Settle(lock, TempPath(), "plan.vpj").isMixed);
    EXPECT_TRUE(std::filesystem::is_symlink(TempPath(kJournal)));
    std::filesystem::remove(TempPath(kJournal));
    WriteJournal(Lines());
    EXPECT_FALSE(JournalSettlement::Settle(lock, TempPath(), "plan copy.vpj").isMixed);
    EXPECT_FALSE(IsFile(TempPath(kJournal)));
    EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "new masks");
}

TEST_F(SaveJournal, AJournalPastWhatAJournalCanHoldIsReadNoFurtherAndProvesNothing)
{
    const MLineBounds bounds = JournalSettlement::JournalBounds(TempPath());
    // Room for three of the longest names of the folder, each byte written as three, two stamps and digests.
    EXPECT_GE(bounds.longestLine, 3 * 3 * 255 + 2 * 4 * 20 + 4 * 64);
    const std::string head = "Velonmark Dental journal 1\nproject plan.vpj\nbefore -\n";
    const auto read = [&](const std::string& path) {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::optional<MBoundedText> text = ReadWithinBounds(descriptor, bounds);
        close(descriptor);
        return text.value_or(MBoundedText{"unreadable", false});
    };
    const struct {
        const char* what;
        std::string text;
        off_t size;
        bool isWithin;
        size_t read;
    } cases[] = {
        {"a line as long as a line can be", head + std::string(bounds.longestLine, 'x') + "\n", 0, true,
         head.size() + bounds.longestLine + 1},
        {"a line one byte longer, cut short", head + std::string(bounds.longestLine + 1, 'x'), 0, false,
         head.size()},
        {"as many lines as there can be", std::string(bounds.mostLines, '\n'), 0, true, bounds.mostLines},
        {"one line more", std::string(bounds.mostLines + 1, '\n'), 0, false, bounds.mostLines},
        // Zeros after the head, without a line feed, of a file that holds no more on the disk than its head.
        {"a line of 8 MB", head + "replace ", 8 << 20, false, head.size()},
        {"a file larger than a journal can be", head + "taken\n", off_t{1} << 36, false, head.size()},
    };
    for (const auto& [what, text, size, isWithin, readSize] : cases) {
        SCOPED_TRACE(what);
        WriteText(TempPath(kJournal), text);
        if (size > 0) {
            ASSERT_EQ(truncate(TempPath(kJournal).c_str(), size), 0);
        }
        const MBoundedText found = read(TempPath(kJournal));
        EXPECT_EQ(found.isWithinBounds, isWithin);
        EXPECT_EQ(found.text.size(), readSize);
    }

    // Such a journal stays, and as one that does not read it holds up its project while an old version is
    // there.
    chmod(TempPath(kJournal).c_str(), S_IRUSR | S_IWUSR);
    ASSERT_EQ(truncate(TempPath(kJournal).c_str(), 100 << 20), 0);
    MFolderLock lock;
    ASSERT_EQ(lock.TryTake(TempPath()), MFolderLock::Result::Taken);
    const JournalSettlement::Verdict verdict = JournalSettlement::Settle(lock, TempPath(), "plan.vpj");
    EXPECT_TRUE(verdict.isMixed);
    EXPECT_EQ(verdict.obstacle, JournalSettlement::Obstacle::Unreadable);
    EXPECT_TRUE(IsFile(TempPath(kJournal)));
    EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "new masks");
}

} // namespace
