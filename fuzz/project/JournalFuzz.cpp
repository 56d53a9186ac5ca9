/*
 * Builds a small project folder as an interrupted save might leave it, writes the input there as
 * the journal, and lets JournalSettlement work on it. The seeds carry marks instead of stamps,
 * because inodes and times differ from run to run; SettleJournal fills them in once every file is
 * in place. Inspect runs first, then Settle runs for each project file in turn under one folder
 * lock.
 */
#include "fuzz/FuzzTarget.h"
#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "project/files/JournalSettlement.h"
#include "project/files/MProjectFile.h"
#include "support/Sandbox.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kJournal = ".velonmark-00000000000000aa.journal";
constexpr const char* kAside = ".velonmark-00000000000000aa-1.aside";

// Gives device, inode, size and modification time in that order with single spaces between, for
// example "1 52 9 700". A mark in a seed thus becomes four words of the journal line.
std::string Words(const MFileStamp& stamp)
{
    return std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + " " + std::to_string(stamp.size)
           + " " + std::to_string(stamp.modified);
}

// The search goes on behind the inserted text, so a replacement that contains the mark is not
// expanded again. The mark must not be empty, since an empty one would be found without end.
void ReplaceAll(std::string& text, const std::string& mark, const std::string& by)
{
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
}

void WriteProject(const MPathName& path)
{
    // The calls are chained, so the first that fails skips the rest. The result is dropped, and
    // the input is then tried on whatever was written.
    MProjectFile file;
    MTextArray images;
    images.Add(MText("Image1.img"));
    MFileList segmentations;
    segmentations.names.Add(MText("Segment1.sgd"));
    static_cast<void>(file.Open(path, FileMode::Write) && file.WriteHeader(MProjectHeader{}, MScanGeometry{})
                      && file.WriteImageList(images) && file.WriteSegmentationList(segmentations)
                      && file.WriteObjectList({}) && file.WriteExternalList({}) && file.WritePolylineList({})
                      && file.Close());
}

/// The input is a journal of a save that put new masks in place, with the old ones aside, beside a project
/// file and its copy that both name the masks. `{PLAN}`, `{OLD}` and `{NEW}` stand for the stamps of the
/// project file, the old masks and the new ones as they are in the folder, so that the journal may match
/// the files; it is then settled, and looked at, for both project files.
void SettleJournal(ByteSpan input)
{
    const std::string folder = TempPath("journal");
    std::error_code error;
    // Clearing the folder keeps the files of one input from changing the outcome of the next.
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    const MPathName base = MPathName::Directory(folder);
    const std::string masks = base.WithFileName("Segment1.sgd").GetFullPath();
    const std::string aside = base.WithFileName(kAside).GetFullPath();
    WriteProject(base.WithFileName("plan.vpj"));
    WriteProject(base.WithFileName("plan copy.vpj"));
    WriteText(base.WithFileName("Segment1.sgd"), "old masks");
    // The hard link gives the old masks a second name. When the rename below puts another file at
    // the first name, the aside still leads to the old inode, and so to the stamp for `{OLD}`.
    if (link(masks.c_str(), aside.c_str()) != 0)
        return;
    WriteText(base.WithFileName("new masks"), "new masks");
    std::filesystem::rename(base.WithFileName("new masks").GetFullPath(), masks, error);

    std::string text(input.begin(), input.end());
    // The stamps are taken only now, after the rename. A file that cannot be stamped gives a
    // default MFileStamp, so the mark still becomes four numbers.
    ReplaceAll(text, "{PLAN}",
               Words(StampOfPlainFile(base.WithFileName("plan.vpj").GetFullPath()).value_or(MFileStamp{})));
    ReplaceAll(text, "{OLD}", Words(StampOfPlainFile(aside).value_or(MFileStamp{})));
    ReplaceAll(text, "{NEW}", Words(StampOfPlainFile(masks).value_or(MFileStamp{})));
    WriteText(base.WithFileName(kJournal), text);
    std::filesystem::permissions(base.WithFileName(kJournal).GetFullPath(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 error);

    static_cast<void>(JournalSettlement::Inspect(folder, "plan copy.vpj"));
    MFolderLock lock;
    if (lock.TryTake(folder) == MFolderLock::Result::Taken) {
        static_cast<void>(JournalSettlement::Settle(lock, folder, "plan copy.vpj"));
        // This second call finds the folder as the first one left it.
        static_cast<void>(JournalSettlement::Settle(lock, folder, "plan.vpj"));
    }
}

std::vector<Bytes> MakeJournals()
{
    const std::string head = "Velonmark Dental journal 1\nproject plan.vpj\nbefore {PLAN}\n"
                             "replace Segment1.sgd "
                             + std::string(kAside) + " Segment1.bak {NEW} {OLD}\n";
    std::vector<Bytes> seeds;
    // The variants add a step for the project file itself, add a removal and a closing "taken",
    // name the other project file with an escaped space and no earlier stamp, or end in a
    // 300-character name with no fields behind it.
    for (const std::string& text : {head, head + "replace plan.vpj " + std::string(kAside) + "x - {PLAN}\n",
                                    head + "remove Segment1.sgd " + std::string(kAside) + "r {NEW}\ntaken\n",
                                    "Velonmark Dental journal 1\nproject plan%20copy.vpj\nbefore -\n"
                                        + head.substr(head.find("replace")),
                                    head + "replace " + std::string(300, 'x') + "\n"})
        seeds.emplace_back(text.begin(), text.end());
    return seeds;
}

const FuzzTarget g_journal("save-journal", SettleJournal, MakeJournals);

} // namespace
