/*
 * Damages the files of a project on purpose and checks that it then opens or says why, and that no
 * file is lost. DamagesOf makes the variants of one file; the fixture writes them one at a time
 * into a restored folder, opens the project, reads everything and compares the folder's names.
 * Snapshots are taken with the project closed where they serve as the state to restore, and
 * messages are taken in each round so that none is left for the next. Further tests cover a masks
 * file with a backup, exported plans, the wording of messages and projects in the old format.
 */
#include "project/FullProjectFixture.h"

using namespace testing;

namespace {

/// A file cut at several points, or with one byte inverted. Each keeps the file's name.
struct Damage {
    std::string what;
    // The whole new content of the file, not just the changed part.
    Bytes bytes;
};

// Gives at most 13 variants: six cuts, one zeroed half and six inverted bytes. Positions outside a
// short file drop out: 30 bytes give 12 variants, as there is no byte 40. In very small files some
// positions coincide and a variant comes twice.
std::vector<Damage> DamagesOf(const Bytes& whole)
{
    std::vector<Damage> damages;
    const size_t size = whole.size();
    for (const size_t length : {size_t{0}, size_t{1}, size_t{7}, size / 3, size / 2, size - 1}) {
        // Also drops size - 1 for an empty file, where the unsigned subtraction wraps round to the
        // largest value.
        if (length < size)
            damages.push_back({Sprintf("cut to %zu of %zu bytes", length, size),
                               Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length))});
    }
    // What some file systems leave after a crash: the length is there, the bytes are not.
    Bytes zeroed = whole;
    // The half is rounded down, so of 7 bytes the last 4 become zero.
    std::fill(zeroed.begin() + static_cast<ptrdiff_t>(size / 2), zeroed.end(), uint8_t{0});
    damages.push_back({Sprintf("zeros from byte %zu of %zu on", size / 2, size), std::move(zeroed)});
    for (const size_t offset : {size_t{0}, size_t{5}, size_t{13}, size_t{40}, size / 2, size - 2}) {
        if (offset < size) {
            Bytes flipped = whole;
            // Turning all eight bits guarantees a different byte, whatever was there; the cast is
            // needed because ~ works on an int.
            flipped[offset] = static_cast<uint8_t>(~flipped[offset]);
            damages.push_back({Sprintf("byte %zu of %zu inverted", offset, size), std::move(flipped)});
        }
    }
    return damages;
}

/// The files of the folder that are not there any more.
std::vector<std::string> Lost(const FolderBytes& before, const FolderBytes& after)
{
    std::vector<std::string> names;
    // Compares names only: a file that was rewritten or added while the project was open is no
    // loss.
    for (const auto& entry : before) {
        if (!after.contains(entry.first))
            names.push_back(entry.first);
    }
    return names;
}

class DamagedFiles : public FullProjectFixture {
protected:
    /// Damages one file of the project in each way in turn: the project opens and reads whole, or it is
    /// refused with a message; either way no file of the folder goes.
    void ExpectEachDamageOpensOrSaysWhy(const std::string& name, const FolderBytes& whole)
    {
        for (const Damage& damage : DamagesOf(whole.at(name))) {
            SCOPED_TRACE(name + " " + damage.what);
            // Undoes the previous round, so that each damage is tried alone.
            Restore(whole);
            WriteBytes(m_path.WithFileName(name), damage.bytes);
            m_document = OpenTestProject(m_path);
            // Opening need not touch all the data, so damage may show only when it is read.
            if (m_document)
                ReadEverything();
            const std::vector<std::string> messages = TakeMessages();
            // Only a refusal has to come with a message; a project that opens may have given some
            // or none.
            if (!m_document) {
                EXPECT_THAT(messages, Not(IsEmpty()));
            }
            // Closing comes before the snapshot, so that a file lost on closing is noticed too. It
            // also runs when the project was refused and m_document is empty.
            Close();
            EXPECT_THAT(Lost(whole, Snapshot()), IsEmpty());
        }
    }
};

TEST_F(DamagedFiles, ADamagedProjectOpensOrSaysWhyAndLosesNoFile)
{
    Close();
    const FolderBytes whole = Snapshot();
    // One image stands for all of them, and the backups are never read.
    bool hasImage = false;
    for (const auto& entry : whole) {
        const std::string& name = entry.first;
        const bool isImage = name.ends_with(".img");
        // The exchange runs only for images, thanks to the && before it: the first image finds
        // false and is tested, later ones find true and are skipped.
        if (name.ends_with(".bak") || (isImage && std::exchange(hasImage, true)))
            continue;
        ExpectEachDamageOpensOrSaysWhy(name, whole);
    }
}

TEST_F(DamagedFiles, AZeroFilledTailLeavesEachFileWhole)
{
    const size_t objectCount = m_document->GetObjects().size();
    const int64_t voxelCount = Masks().CountVoxels(kAllMasks);
    // With no voxels to begin with, the equal counts below would prove nothing about the masks.
    ASSERT_GT(voxelCount, 0);
    Close();
    const FolderBytes whole = Snapshot();
    // Every 12 of these bytes look like the header of an empty chunk.
    const Bytes tail(12 * 20000 + 7, 0);
    for (const auto& [name, bytes] : whole) {
        if (name.ends_with(".bak") || name.ends_with(".img"))
            continue;
        SCOPED_TRACE(name);
        Restore(whole);
        Bytes damaged = bytes;
        // The tail is 240007 bytes long: 20000 groups of 12 and then 7 bytes, too few for one more
        // header. A reader therefore meets both empty chunks and an incomplete one after the real
        // data.
        damaged.insert(damaged.end(), tail.begin(), tail.end());
        WriteBytes(m_path.WithFileName(name), damaged);

        m_document = OpenTestProject(m_path);
        ASSERT_TRUE(m_document);
        ReadEverything();
        // Stricter than for other damage: the extra zeros must not even cause a message.
        EXPECT_THAT(TakeMessages(), IsEmpty());
        EXPECT_EQ(m_document->GetObjects().size(), objectCount);
        EXPECT_EQ(Masks().CountVoxels(kAllMasks), voxelCount);
        Close();
    }
}

TEST_F(DamagedFiles, AHalfMasksFileOffersTheMasksOfTheBackupOrNone)
{
    // The backup keeps the bone of the last save but one.
    const int64_t backupVoxels = Masks().CountVoxels(kAllMasks);
    Threshold(kMaxGreyValue);
    // The backup and the current masks have to differ, or the counts below could not tell which of
    // them was opened.
    ASSERT_NE(Masks().CountVoxels(kAllMasks), backupVoxels);
    ASSERT_TRUE(m_document->DoFileSave());
    Close();
    const MPathName masks = m_path.WithFileName("Segment1.sgd");
    const Bytes whole = ReadBytes(masks);
    WriteBytes(masks, Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(whole.size() / 2)));
    const FolderBytes damaged = Snapshot();
    ASSERT_TRUE(damaged.contains("Segment1.bak"));

    // What an answer means depends on the backup. With one, Yes takes its masks, No opens with
    // none and Cancel refuses; without one, Yes already means no masks and No refuses. Opening
    // with no masks makes Segment2.sgd the active file, not the damaged one.
    const struct {
        const char* what;
        bool withBackup;
        Answer answer;
        /// Empty when the project is not opened.
        std::string activeFile;
    } cases[] = {
        {"the backup's masks", true, Answer::Yes, "Segment1.sgd"},
        {"no masks", true, Answer::No, "Segment2.sgd"},
        {"not at all", true, Answer::Cancel, ""},
        {"no masks, as there is no backup", false, Answer::Yes, "Segment2.sgd"},
        {"not at all, as there is no backup", false, Answer::No, ""},
    };
    for (const auto& [what, withBackup, answer, activeFile] : cases) {
        SCOPED_TRACE(what);
        FolderBytes before = damaged;
        if (!withBackup)
            before.erase("Segment1.bak");
        Restore(before);
        // Has to be set before opening, as the question comes up during it.
        Sandbox::Current().answers = {answer};
        m_document = OpenTestProject(m_path);
        EXPECT_THAT(TakeMessages(),
                    ElementsAre(AllOf(HasSubstr(masks.GetFullPath() + " is damaged"),
                                      HasSubstr(withBackup ? "Segment1.bak" : "no sound backup"))));
        // Whatever the answer, opening alone writes nothing: the choice reaches the disk only with
        // the save below, which is why the document must count as modified.
        EXPECT_EQ(Snapshot(), before);
        ASSERT_EQ(m_document != nullptr, !activeFile.empty());
        if (!m_document)
            continue;

        const MFileList& files = m_document->GetProject().GetSegmentationFiles();
        EXPECT_EQ(files.names[files.active], activeFile);
        EXPECT_TRUE(m_document->IsModified());
        const int64_t voxels = Masks().CountVoxels(kAllMasks);
        // With no masks there is no count from the backup to expect; that count only has to
        // survive the save and the reopening.
        if (activeFile == "Segment1.sgd") {
            EXPECT_EQ(voxels, backupVoxels);
        }
        ASSERT_TRUE(m_document->DoFileSave());
        Reopen();
        // The save has to settle the damage for good, so the second opening asks nothing.
        EXPECT_THAT(TakeMessages(), IsEmpty());
        EXPECT_EQ(Masks().CountVoxels(kAllMasks), voxels);
        Close();
    }
}

TEST_F(DamagedFiles, ADamagedPlanIsRefusedWhole)
{
    const MPathName plan = TempPath("plan.dpl");
    ASSERT_TRUE(m_document->GetProject().ExportPlanning(plan));
    const Bytes whole = ReadBytes(plan);
    MDynHandleArray objects;
    ASSERT_TRUE(m_document->GetProject().ImportPlanning(plan, objects));
    ASSERT_THAT(objects, SizeIs(1));

    for (const Damage& damage : DamagesOf(whole)) {
        SCOPED_TRACE(damage.what);
        WriteBytes(plan, damage.bytes);
        // Clears what the last import left, so that objects found after a refusal can only come
        // from the refused file.
        objects.clear();
        // A damage that the import does not notice is allowed; what is not allowed is a refusal
        // that leaves part of the plan behind.
        if (!m_document->GetProject().ImportPlanning(plan, objects)) {
            EXPECT_THAT(objects, IsEmpty());
        }
        TakeMessages();
        EXPECT_TRUE(plan.Exists());
    }
}

TEST_F(DamagedFiles, MessagesNameTheFileAndSayWhy)
{
    MProject& project = m_document->GetProject();
    const MPathName plan = TempPath("plan.dpl");
    ASSERT_TRUE(project.ExportPlanning(plan));
    WriteBytes(plan, Bytes(40, 0));
    MDynHandleArray objects;
    EXPECT_FALSE(project.ImportPlanning(plan, objects));
    EXPECT_THAT(TakeMessages(), ElementsAre("Cannot read data from '" + plan.GetFullPath()
                                            + "' !\nPlease check path and lock state of drive.\nThe file is "
                                              "damaged"));

    // A file stands where the folder would be.
    WriteText(TempPath("taken"), "");
    const MPathName elsewhere = TempPath("taken/Patient.vpj");
    EXPECT_FALSE(project.ExportPlanning(elsewhere));
    EXPECT_FALSE(m_document->OnSaveDocument(elsewhere));
    // The reason names the file that stands in the way, not the path that was asked for.
    const std::string reason = "\nNot a directory: " + TempPath("taken");
    // The two failed calls leave three messages between them, in this order.
    EXPECT_THAT(
        TakeMessages(),
        ElementsAre(StartsWith("Cannot open '" + elsewhere.GetFullPath()
                               + "' for writing !\nPlease check path and lock state of drive.\n"),
                    "Could not open the pelory project file '" + elsewhere.GetFullPath() + "' !" + reason,
                    "Error saving the project file !" + reason));
    Close();

    // These are beginnings of file names, so the first file in the snapshot that starts so is
    // used.
    for (const std::string name : {"Polyline1.mcp", "IVCYL"}) {
        SCOPED_TRACE(name);
        const FolderBytes whole = Snapshot();
        const auto file =
            std::ranges::find_if(whole, [&](const auto& entry) { return entry.first.starts_with(name); });
        ASSERT_NE(file, whole.end());
        const MPathName path = m_path.WithFileName(file->first);
        // The file must have at least 20 bytes, or the range would run past its end.
        WriteBytes(path, Bytes(file->second.begin(), file->second.begin() + 20));
        m_document = OpenTestProject(m_path);
        // A damaged file of a single object does not keep the project from opening; it is only
        // reported.
        ASSERT_TRUE(m_document);
        EXPECT_THAT(TakeMessages(), ElementsAre(AllOf(HasSubstr("'" + path.GetFullPath() + "'"),
                                                      EndsWith("\nThe file is damaged"))));
        Close();
        // Mends the file before the next round takes its own snapshot, which would otherwise hold
        // the cut file.
        Restore(whole);
    }
}

TEST_F(DamagedFiles, ADamagedOldProjectConvertsOrSaysWhyAndLosesNoFile)
{
    Close();
    const MPathName path = WriteOldTestProject(
        BallScan(), TempPath("old"), "1\r\n1 1 0 20\r\n" + [] {
            std::string lines;
            for (int slice = 0; slice < 20; ++slice)
                lines += "0 100 4095\r\n";
            return lines;
        }());
    // The helper damages and opens whatever m_path names, so this turns it to the old project.
    m_path = path;
    // Taken before the first opening, so each round starts again from files that have not been
    // converted.
    const FolderBytes whole = Snapshot();
    for (const std::string name : {"DOE_JOHN.PEL", "DOE_JOHN.SEG", "CT_MOD.INF", "DOE_JOHN.003"}) {
        // Stops with the missing name here, before the helper looks it up with at(), which would
        // throw.
        ASSERT_TRUE(whole.contains(name)) << name;
        ExpectEachDamageOpensOrSaysWhy(name, whole);
    }
}

} // namespace
