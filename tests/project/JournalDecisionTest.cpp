#include "platform/FileSystem.h"
#include "platform/MFileFaults.h"
#include "project/FullProjectFixture.h"
#include "project/files/JournalSettlement.h"
#include "project/files/MSaveJournal.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;

namespace {

/// One line of a journal that names a second name: the file, and that name.
struct AsideLine {
    std::string name;
    std::string aside;
    bool isReplaced = false;
};

std::vector<AsideLine> AsideLinesOf(const std::string& journalText)
{
    std::vector<AsideLine> lines;
    std::istringstream text(journalText);
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line);
        std::string kind;
        AsideLine entry;
        words >> kind >> entry.name >> entry.aside;
        entry.isReplaced = kind == "replace";
        if (entry.isReplaced || kind == "remove")
            lines.push_back(entry);
    }
    return lines;
}

/// Each "NAME as ASIDE" that a message gives for a version that a journal keeps.
std::vector<std::pair<std::string, std::string>> KeptVersionsNamedIn(const std::string& message)
{
    std::vector<std::pair<std::string, std::string>> named;
    static const std::regex kKept(R"(([^ ,:]+) as (\.velonmark-[0-9a-f]+-[0-9]+\.aside))");
    for (auto match = std::sregex_iterator(message.begin(), message.end(), kKept);
         match != std::sregex_iterator(); ++match)
        named.emplace_back((*match)[1], (*match)[2]);
    return named;
}

/// Cuts the file in place to half its length.
void CutToHalf(const std::string& path)
{
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) / 2)), 0);
}

/// Changes one byte in the middle of the file, in place, and keeps its size and times.
void ChangeOneByte(const std::string& path)
{
    struct stat status = {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekg(status.st_size / 2);
        const char byte = static_cast<char>(file.get());
        file.seekp(status.st_size / 2);
        file.put(static_cast<char>(byte ^ 0x5a));
    }
    const timespec times[2] = {status.st_atim, status.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

/// The journal with the digest of the new version damaged in the `replace` line of each of these files: it
/// still reads, and no longer knows those versions by their bytes.
std::string WithNewDigestsDamaged(const std::string& journalText, const std::vector<std::string>& names)
{
    std::istringstream text(journalText);
    std::string result;
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        // replace NAME ASIDE BACKUP, and then the new version: four numbers and the digest.
        if (fields.size() > 8 && fields[0] == "replace" && std::ranges::find(names, fields[1]) != names.end())
            fields[8][0] = fields[8][0] == '0' ? '1' : '0';
        for (size_t index = 0; index < fields.size(); ++index)
            result += (index == 0 ? "" : " ") + fields[index];
        result += "\n";
    }
    return result;
}

/// The file systems that a journal is decided on: one that has all that a save may use; FAT and exFAT
/// (also through FUSE) and some network shares, without renaming only into a free name, second links or
/// files without a name; and a disc mounted for everybody, whose modes are fixed at 0777.
struct DiscKind {
    const char* name;
    FileFaults::Lacking lacking;
};

const DiscKind kDiscKinds[] = {
    {"OnAnyDisc", {}},
    {"WithoutLinks", {.renameNoReplace = true, .links = true, .unnamedFiles = true}},
    {"WithModesFixedAt0777", {.modes = true}},
};

class JournalDecisions : public FullProjectFixture, public WithParamInterface<DiscKind> {
protected:
    void SetUp() override
    {
        FileFaults::ActAsLacking(GetParam().lacking);
        FullProjectFixture::SetUp();
        Close();
        m_old = Snapshot();
        StartOver();
        FileFaults::Arm(0);
        ASSERT_TRUE(m_document->DoFileSave());
        m_steps = FileFaults::CountedSteps();
        FileFaults::Disarm();
        ASSERT_GT(m_steps, 10);
    }

    void TearDown() override
    {
        FullProjectFixture::TearDown();
        FileFaults::ActAsLacking({});
    }

    /// Without second links, the old version of a file steps aside by a rename before the new one takes
    /// its name, so an aside never shares a file with its name.
    [[nodiscard]] static bool HasLinks() { return !GetParam().lacking.links; }

    /// The saved project, opened and changed in each kind of file: masks, polylines, a model, points, one
    /// added and one deleted, and the project file's own settings.
    void StartOver()
    {
        Close();
        Restore(m_old);
        Reopen();
        Threshold(60);
        if (m_changesOnlyMasks) {
            TakeMessages();
            return;
        }
        m_document->EnsurePolylines(0, 8);
        ChangeObjects();
        m_document->HandleCommand(Command::MirrorAxialView);
        TakeMessages();
    }

    /// Starts over and leaves the folder as a save killed at that step left it, and this program without a
    /// window, as if it had been killed too. The journal's path, or empty when it left none.
    std::string LeaveKilledSave(int step)
    {
        StartOver();
        SaveKilledAtStep(step);
        m_document.reset();
        for (const std::string& name : ListFolder(Folder())) {
            if (MSaveJournal::IsJournalName(name))
                return Folder() + "/" + name;
        }
        return {};
    }

    /// The second names of the journal under which something lies now.
    [[nodiscard]] std::vector<std::string> AsidesLeft(const std::string& journalText) const
    {
        std::vector<std::string> left;
        for (const AsideLine& line : AsideLinesOf(journalText)) {
            if (struct stat status = {}; lstat((Folder() + "/" + line.aside).c_str(), &status) == 0)
                left.push_back(line.aside);
        }
        return left;
    }

    /// Saves the project as a build that knows no journal does: the journal is out of its way meanwhile, and
    /// the project file that it writes is neither one that the journal names.
    void SaveWithoutTheJournal(const std::string& journal)
    {
        const std::string away = Folder() + ".journal";
        std::filesystem::rename(journal, away);
        Reopen();
        m_document->HandleCommand(Command::MirrorAxialView);
        EXPECT_TRUE(m_document->DoFileSave());
        Close();
        std::filesystem::rename(away, journal);
        TakeMessages();
    }

    /// Puts a copy of the folder, made by cp with that option, in its place.
    void CopyFolder(const char* how) const
    {
        const std::string original = Folder() + ".original";
        std::filesystem::rename(Folder(), original);
        ASSERT_EQ(RunTool("cp", {how, original, Folder()}).status, 0);
        std::filesystem::remove_all(original);
    }

    /// Every version that the message says a journal keeps is there, under that name: the old one.
    void ExpectOnlyKeptVersionsNamed(const std::string& message) const
    {
        for (const auto& [name, aside] : KeptVersionsNamedIn(message)) {
            ASSERT_TRUE(m_old.contains(name)) << name;
            EXPECT_EQ(ReadBytes(m_path.WithFileName(aside)), m_old.at(name)) << aside << " for " << name;
        }
    }

    FolderBytes m_old;
    int m_steps = 0;
    bool m_changesOnlyMasks = false;
};

TEST_P(JournalDecisions, AJournalWithNothingUnderItsAsidesGoesOnceAnotherWriterHasReplacedTheProjectFile)
{
    const struct {
        const char* what;
        std::function<void(const std::string& journal)> write;
    } writers[] = {
        {"saved by a build that knows no journal",
         [this](const std::string& journal) { SaveWithoutTheJournal(journal); }},
        {"the project file put back from a copy of the last save",
         [this](const std::string&) { WriteBytes(m_path, m_old.at(m_path.GetFileName())); }},
    };
    // The folder itself, and copies of it in turn.
    const char* const copies[] = {nullptr, "-a", "-r"};
    int spent = 0;
    for (int step = 1; step <= m_steps; ++step) {
        for (const auto& [what, write] : writers) {
            const char* copy = copies[step % std::size(copies)];
            SCOPED_TRACE(Sprintf("killed at step %d of %d, then %s, %s", step, m_steps, what,
                                 copy ? copy : "in place"));
            const std::string journal = LeaveKilledSave(step);
            if (journal.empty())
                continue;
            const std::string text = ReadText(journal);
            // Stopped while the old project file stepped aside: a writer that knows no journal finds none.
            if (!m_path.Exists() && what == writers[0].what)
                continue;
            write(journal);
            if (copy) {
                ASSERT_NO_FATAL_FAILURE(CopyFolder(copy));
            }
            const bool isSpent = AsidesLeft(text).empty();
            spent += isSpent ? 1 : 0;

            m_document = OpenTestProject(m_path);
            const std::vector<std::string> messages = TakeMessages();
            for (const std::string& message : messages)
                ExpectOnlyKeptVersionsNamed(message);
            if (!isSpent)
                continue;
            // It can mend nothing: it holds up nothing, and goes.
            EXPECT_TRUE(m_document);
            EXPECT_THAT(messages, Not(Contains(HasSubstr("cannot be opened now"))));
            EXPECT_FALSE(IsFile(journal));
            Close();
        }
    }
    EXPECT_GT(spent, 0);
}

/// How a file that the save replaced comes to hold neither of its versions, or to be known by neither.
enum class Damage {
    CutInPlace,
    /// In a copy that keeps times and links (cp -a), one byte changed, its size and time kept.
    ByteChangedInArchiveCopy,
    /// In a copy whose files are each one of their own (cp -r).
    CutInRecursiveCopy,
    /// In a copy, the digest of the file's new version damaged in the journal.
    DigestDamagedInCopy,
    /// The same for the new version of every side file.
    AllDigestsDamagedInCopy,
};

TEST_P(JournalDecisions, AReplacedFileThatHoldsNeitherVersionHoldsUpItsProjectsAndTellsWhereTheLastSavedOneIs)
{
    const std::string project = m_path.GetFileName();
    const std::string copy = "Patient copy.vpj";
    // What a save killed at the step left: the journal, and the files whose old version lies under its second
    // name, each with that name: side files that hold their new version, and the project file, whose two
    // names are one file until the new one takes its name.
    struct Left {
        std::string journal;
        std::string text;
        std::map<std::string, std::string> replaced;
        std::vector<std::string> order;
    };
    const auto leave = [&](int step) {
        Left found;
        found.journal = LeaveKilledSave(step);
        const FolderBytes left = Snapshot();
        if (found.journal.empty() || !left.contains(project) || left.at(project) != m_old.at(project))
            return found;
        found.text = ReadText(found.journal);
        for (const AsideLine& line : AsideLinesOf(found.text)) {
            if (line.isReplaced && m_old.contains(line.name) && left.contains(line.name)
                && left.contains(line.aside) && left.at(line.aside) == m_old.at(line.name)
                && (line.name == project || left.at(line.name) != m_old.at(line.name))) {
                found.replaced[line.name] = line.aside;
                found.order.push_back(line.name);
            }
        }
        return found;
    };
    std::set<std::string> damagedFiles;
    for (int step = 1; step <= m_steps; ++step) {
        const std::vector<std::string> order = leave(step).order;
        if (order.empty())
            continue;
        for (const Damage damage :
             {Damage::CutInPlace, Damage::ByteChangedInArchiveCopy, Damage::CutInRecursiveCopy,
              Damage::DigestDamagedInCopy, Damage::AllDigestsDamagedInCopy}) {
            const bool isDigestDamage =
                damage == Damage::DigestDamagedInCopy || damage == Damage::AllDigestsDamagedInCopy;
            // The file that the save replaced last, and one of the others in turn.
            std::set<std::string> files = {
                order.back(), order[static_cast<size_t>(step + static_cast<int>(damage)) % order.size()]};
            if (isDigestDamage)
                files.erase(project);
            for (const std::string& file : files) {
                SCOPED_TRACE(Sprintf("killed at step %d of %d, %s, damage %d", step, m_steps, file.c_str(),
                                     static_cast<int>(damage)));
                const Left left = leave(step);
                ASSERT_EQ(left.order, order);
                const std::string aside = left.replaced.at(file);
                if (damage != Damage::CutInPlace) {
                    ASSERT_NO_FATAL_FAILURE(CopyFolder(damage == Damage::CutInRecursiveCopy ? "-r" : "-a"));
                }
                const std::string path = m_path.WithFileName(file).GetFullPath();
                std::vector<std::string> sideFiles;
                for (const auto& entry : left.replaced) {
                    if (entry.first != project)
                        sideFiles.push_back(entry.first);
                }
                switch (damage) {
                case Damage::CutInPlace:
                case Damage::CutInRecursiveCopy:
                    ASSERT_NO_FATAL_FAILURE(CutToHalf(path));
                    break;
                case Damage::ByteChangedInArchiveCopy:
                    ASSERT_NO_FATAL_FAILURE(ChangeOneByte(path));
                    break;
                case Damage::DigestDamagedInCopy:
                    WriteText(left.journal, WithNewDigestsDamaged(left.text, {file}));
                    break;
                case Damage::AllDigestsDamagedInCopy:
                    WriteText(left.journal, WithNewDigestsDamaged(left.text, sideFiles));
                    break;
                }
                damagedFiles.insert(file);
                // A copy of the project file names the same side files.
                WriteBytes(m_path.WithFileName(copy), m_old.at(project));
                const FolderBytes before = Snapshot();
                // The project file's second name is the same file as the project file in place and in a copy
                // that keeps links, and is damaged with it.
                const bool isOldKept = ReadBytes(m_path.WithFileName(aside)) == m_old.at(file);

                for (const std::string& opened : {project, copy}) {
                    if (opened == copy && file == project)
                        continue;
                    SCOPED_TRACE(opened);
                    EXPECT_FALSE(OpenTestProject(m_path.WithFileName(opened)));
                    const std::vector<std::string> messages = TakeMessages();
                    ASSERT_THAT(messages, Contains(HasSubstr("cannot be opened now")));
                    // Never the masks of a save older than the one under the journal's second name.
                    EXPECT_THAT(messages, Not(Contains(HasSubstr("backup"))));
                    for (const std::string& message : messages)
                        ExpectOnlyKeptVersionsNamed(message);
                    if (isOldKept) {
                        EXPECT_THAT(messages, Contains(HasSubstr(file + " as " + aside)));
                    }
                    EXPECT_TRUE(Snapshot() == before);
                }
            }
        }
    }
    // Masks, polylines, a model, points and the project file itself, whose old version lies aside while it
    // is still the project file only where it has a second link.
    EXPECT_THAT(damagedFiles, IsSupersetOf(std::vector<std::string>{"Segment1.sgd", "Polyline1.mcp"}));
    EXPECT_EQ(damagedFiles.contains(project), HasLinks());
    EXPECT_TRUE(
        std::ranges::any_of(damagedFiles, [](const std::string& name) { return name.ends_with(".srs"); }));
    EXPECT_TRUE(
        std::ranges::any_of(damagedFiles, [](const std::string& name) { return name.ends_with(".miv"); }));
}

TEST_P(JournalDecisions, AMasksFileThatHoldsNeitherVersionInACopyOfASaveThatMayHaveTakenEffectIsHeldUpAsSuch)
{
    // Only the masks change: the project file is written again as it was, and in a copy it cannot tell
    // whether the save took effect, so what lies aside is not called the last completed save's.
    m_changesOnlyMasks = true;
    StartOver();
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    int cases = 0;
    int ambiguous = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("killed at step %d of %d", step, steps));
        const std::string journal = LeaveKilledSave(step);
        if (journal.empty())
            continue;
        const std::vector<AsideLine> lines = AsideLinesOf(ReadText(journal));
        const auto masks = std::ranges::find(lines, std::string("Segment1.sgd"), &AsideLine::name);
        if (masks == lines.end() || !m_path.WithFileName(masks->name).Exists()
            || ReadBytes(m_path.WithFileName(masks->aside)) != m_old.at(masks->name))
            continue;
        ASSERT_NO_FATAL_FAILURE(CopyFolder("-a"));
        ASSERT_NO_FATAL_FAILURE(CutToHalf(m_path.WithFileName(masks->name).GetFullPath()));
        // Until the new masks take the name, the two names are one file, cut with it.
        if (ReadBytes(m_path.WithFileName(masks->aside)) != m_old.at(masks->name))
            continue;
        ++cases;
        const bool isProjectThere = m_path.Exists();
        EXPECT_FALSE(OpenTestProject(m_path));
        const std::vector<std::string> messages = TakeMessages();
        EXPECT_THAT(messages, Contains(AllOf(HasSubstr("cannot be opened now"),
                                             HasSubstr(masks->name + " as " + masks->aside))));
        // Until the journal names the project file, the save cannot have taken effect; nor while, without
        // second links, its old version has stepped aside and no file has its name.
        const bool mayHaveTakenEffect =
            std::ranges::find(lines, m_path.GetFileName(), &AsideLine::name) != lines.end() && isProjectThere;
        EXPECT_THAT(messages, Contains(HasSubstr("last completed save")).Times(mayHaveTakenEffect ? 0 : 1));
        ambiguous += mayHaveTakenEffect ? 1 : 0;
    }
    EXPECT_GT(cases, ambiguous);
    EXPECT_GT(ambiguous, 0);
}

INSTANTIATE_TEST_SUITE_P(Discs, JournalDecisions, ValuesIn(kDiscKinds),
                         [](const TestParamInfo<DiscKind>& info) { return std::string(info.param.name); });

/// The four numbers of a file's stamp, as a journal of an earlier build notes a version.
std::string StampWords(const std::string& path)
{
    const MFileStamp stamp = *StampOf(path);
    return std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + " " + std::to_string(stamp.size)
           + " " + std::to_string(stamp.modified);
}

TEST(SpentJournals, AJournalGoesOnlyWhenNothingLiesUnderItsSecondNamesAndLeavesEveryFileAsItIs)
{
    constexpr const char* kJournal = ".velonmark-00000000000000aa.journal";
    const std::string aside = ".velonmark-00000000000000aa-";
    WriteText(TempPath("plan.vpj"), "a plan that another writer saved");
    WriteText(TempPath("Segment1.sgd"), "new masks");
    WriteText(TempPath("POINT3.miv"), "a point that the save created");
    WriteText(TempPath("POINT4.miv"), "a point that the save drops");
    const std::string head = "Velonmark Dental journal 1\nproject plan.vpj\nbefore 1 2 3 4\n";
    // The old masks are gone from under their second name.
    const std::string masks = "replace Segment1.sgd " + aside + "1.aside Segment1.bak "
                              + StampWords(TempPath("Segment1.sgd")) + " 5 6 9 8\n";
    const std::string created =
        "replace POINT3.miv " + aside + "2.aside - " + StampWords(TempPath("POINT3.miv")) + "\n";
    const std::string removed =
        "remove POINT4.miv " + aside + "3.aside " + StampWords(TempPath("POINT4.miv")) + "\n";
    const struct {
        const char* what;
        std::string lines;
        /// Taken aside before the journal is settled: under a second name of the journal.
        std::string takenAside;
        std::string asideName;
        bool isKept;
    } cases[] = {
        {"an old version gone, its file new", masks, {}, {}, false},
        {"a file that it created, still new", created, {}, {}, false},
        {"a file that it removes, still there", removed, {}, {}, false},
        {"every kind of line", masks + created + removed, {}, {}, false},
        // An undo or a finish that was cut short: the step is left to take.
        {"a created file taken aside to be removed", created, "POINT3.miv", aside + "2.aside", true},
        {"a file to remove taken aside", removed, "POINT4.miv", aside + "3.aside", true},
        // What lies under a second name of its own that it does not name may be any old version.
        {"a second name of its own that it does not name", masks, "POINT4.miv", aside + "9.aside", true},
    };
    for (const auto& [what, lines, takenAside, asideName, isKept] : cases) {
        SCOPED_TRACE(what);
        if (!takenAside.empty())
            std::filesystem::rename(TempPath(takenAside), TempPath(asideName));
        const std::map<std::string, std::string> before = ReadFolder(TempPath());
        WriteText(TempPath(kJournal), head + lines);
        chmod(TempPath(kJournal).c_str(), S_IRUSR | S_IWUSR);
        MFolderLock lock;
        ASSERT_EQ(lock.TryTake(TempPath()), MFolderLock::Result::Taken);
        const JournalSettlement::Verdict verdict = JournalSettlement::Settle(lock, TempPath(), "plan.vpj");
        EXPECT_EQ(IsFile(TempPath(kJournal)), isKept);
        if (!isKept) {
            EXPECT_FALSE(verdict.isMixed);
        }
        std::map<std::string, std::string> after = ReadFolder(TempPath());
        after.erase(kJournal);
        EXPECT_EQ(after, before);
        std::filesystem::remove(TempPath(kJournal));
        if (!takenAside.empty())
            std::filesystem::rename(TempPath(asideName), TempPath(takenAside));
    }

    // The project file put back as the save began, over a save whose old versions went: the same.
    WriteText(TempPath("plan.vpj"), "the plan as the save began");
    WriteText(TempPath(kJournal), "Velonmark Dental journal 1\nproject plan.vpj\nbefore "
                                      + StampWords(TempPath("plan.vpj")) + "\n" + masks);
    chmod(TempPath(kJournal).c_str(), S_IRUSR | S_IWUSR);
    EXPECT_TRUE(MSaveJournal::SettleAbandoned(TempPath(), "plan.vpj"));
    EXPECT_FALSE(IsFile(TempPath(kJournal)));
    EXPECT_EQ(ReadText(TempPath("Segment1.sgd")), "new masks");
}

} // namespace
