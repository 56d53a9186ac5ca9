#pragma once

#include "core/io/MPathName.h"
#include "platform/FolderLock.h"
#include "project/files/MJournalAsides.h"
#include "project/files/MSaveJournal.h"

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

/// Reading a save's journal (docs/formats/journal.md) and taking its steps: undoing a save that did not
/// take effect, finishing one that did, and settling the journals of a folder that their writers left.
/// Every step looks at the file first, so that a journal can be settled again after a process died while
/// settling it.
namespace JournalSettlement {

inline constexpr std::string_view kFirstLine = "Velonmark Dental journal 2";
/// That of a journal of an earlier build, whose versions are stamps alone.
inline constexpr std::string_view kStampsOnlyFirstLine = "Velonmark Dental journal 1";
/// The line that says the save has taken effect, added when it cannot be finished at once.
inline constexpr std::string_view kTakenLine = "taken";
/// A field that names nothing.
inline constexpr std::string_view kNone = "-";

/// The most that a journal in the folder can hold: its longest line is a `replace` line of three names as
/// long as the folder allows, each written as in a record, two stamps and room for four digests. Past these
/// a file is no journal of this program, whatever it says, and it is read no further.
[[nodiscard]] MLineBounds JournalBounds(const std::string& folder);

/// Nothing when the text is no journal, or a whole line of it does not read. The text is one read within
/// the journal's bounds (JournalBounds).
[[nodiscard]] std::optional<MSaveJournal::Contents> Parse(std::string_view text);

[[nodiscard]] std::string PathIn(const std::string& folder, const std::string& name);
[[nodiscard]] std::optional<MFileStamp> StampIn(const std::string& folder, const std::string& name);
/// Whether the plain file of the name is that version: the very file that the journal noted, or one that
/// holds the same bytes (a copy of the folder, the folder on another disc). A version without a digest is
/// known only by its stamp.
[[nodiscard]] bool HoldsIn(const std::string& folder, const std::string& name,
                           const MSaveJournal::Version& version);

/// Puts every old version back and removes every created file, in reverse order. True when all is done.
bool UndoAll(const std::string& folder, const MSaveJournal::Contents& contents);
/// Makes the old versions backups or removes them, and removes the files to remove that nothing needs.
/// True when all is done.
bool FinishAll(const std::string& folder, const MSaveJournal::Contents& contents);
/// Which of the journal's versions the project file is: that of the save's commit, that of `before` (or
/// none, where there was none), or neither. Where it holds the bytes of both, as a copy of a save that wrote
/// the project file as it was, the other files tell: it is the commit while they all hold their new versions.
enum class ProjectState { Before, Committed, Neither };
[[nodiscard]] ProjectState StateOfProject(const std::string& folder, const MSaveJournal::Contents& contents);
[[nodiscard]] bool IsCommitInPlace(const std::string& folder, const MSaveJournal::Contents& contents);
[[nodiscard]] bool HasTakenEffect(const std::string& folder, const MSaveJournal::Contents& contents);

/// Why a journal was left as it is.
enum class Obstacle {
    None,
    /// It does not read whole: cut short, or with a line that is none of a journal's.
    Unreadable,
    /// It is not this user's own plain file that nobody else may change.
    NotOwn,
    /// This user may not read it: what it names cannot be told.
    NotReadable,
    /// The project file is neither the one that the save began with nor the save's commit.
    UnknownState,
    /// An old version is no longer as the journal noted it, under either of its names.
    AsideChanged,
    /// A file that the save replaced holds neither the version that it wrote nor the one that it replaced,
    /// which lies under its second name.
    FileChanged,
    /// A step could not be taken; the error says why.
    StepFailed,
    /// Left to the window that settles the folder next, as another window reads there.
    Unsettled,
    /// The folder keeps no locks, and the record of the journal's writer says that it may still run: it is
    /// of this computer and still runs, or of another computer, where that cannot be told.
    WriterMayRun,
    /// The folder keeps no locks, and no record tells who wrote the journal.
    WriterUnknown,
};

/// What settling the journals of a folder came to for one of its project files.
struct Verdict {
    /// False when a journal of the project file that took effect can be neither finished nor marked so: a
    /// save of the file must not begin, as its commit would make the journal look undone.
    bool isSettled = true;
    /// A journal of the project file stays that leaves it with parts of two saves: a save that did not take
    /// effect, and a file that the old project file names that holds the version of that save. Nothing of it
    /// was touched; reading the project now would show a mix, and saving it would make the mix its own.
    bool isMixed = false;
    /// The first such journal's file name, why it stays, and for a step that failed the errno value; while
    /// none is mixed, the first journal that is not settled.
    std::string journal;
    Obstacle obstacle = Obstacle::None;
    int error = 0;
    /// For an old version or a file that has changed: the file's name.
    std::string file;
    /// The old versions that it keeps under its second names, as it noted them; none for a journal that does
    /// not read whole.
    std::vector<MJournalAsides::Kept> keptVersions;
    /// Files lie under its second names that it cannot tell for old versions: all of them, for a journal that
    /// does not read whole.
    bool keepsUnknownFiles = false;
    /// The project file is still the one that the save began with: what it keeps is the last completed
    /// save's.
    bool isBeforeTheSave = false;
    /// Its owner, when that is another user.
    std::optional<uid_t> owner;
    /// The project file that it names, when it can be told; it may be another one than the project file
    /// asked about, that names some of the same side files.
    std::string project;
    /// For a writer that may still run: who it is, as its record says.
    int writerProcess = 0;
    std::string writerHost;
    /// The journals that are still in the folder, by name, in order.
    std::vector<std::string> kept;
};

/// Settles the journals of the folder that their writers left, each strictly by its project file: undone
/// only while the project file is the one that the save began with (or none, when there was none), finished
/// only while it is the save's commit or the journal says that the save took effect. Any other journal stays
/// untouched with its old versions, and so does one that does not read whole, is not this user's own, or
/// whose steps cannot all be taken; one under none of whose second names anything lies, though, can mend
/// nothing, and goes, leaving every file as it is. Only the holder of the folder's lock, exclusively,
/// settles: without it nothing is done. A journal that stays holds up `project` whenever reading it could
/// show parts of two saves: one that reads, when `project` is its project file or names a side file that it
/// replaced, and that holds its new version now, or a file that holds neither version while its old one lies
/// under its second name; one that cannot be read whole, when old versions of its own are there and they may
/// be files of `project`: it names `project`, or a project file with side files of `project`, or none that
/// can be told. Whose it is does not matter: a journal of another user, which this one may not even read,
/// holds up as one of this user's own does.
///
/// Where the folder keeps no locks, a journal's lock tells nothing: the journal is decided as above only
/// once the record of its writer (MProjectRecord, of the journal's name) shows that the writer runs no more.
/// While the record says that it may still run, or no record tells, the journal is left as it is, and it
/// holds up the project that it names.
[[nodiscard]] Verdict Settle(const MFolderLock& exclusive, const std::string& folder,
                             const std::string& project);

/// What Settle would find for `project` among the journals of the folder, without touching any: for a
/// reader that joins one that settled already.
[[nodiscard]] Verdict Inspect(const std::string& folder, const std::string& project);

/// Takes the folder's lock exclusively, when no other window holds it, and settles (Settle). False, with
/// errno set, when the project file must not be saved: the verdict is not settled, or mixed.
bool SettleAbandoned(const std::string& folder, const std::string& project);

/// Whether a journal lies in the folder. Where the project file is not there, settling may bring it back (a
/// save that was stopped while the old project file stepped aside for a moment, where the file system keeps
/// no second links), or the journal holds the project up and the open says why: only where there is none is
/// the project file surely missing.
[[nodiscard]] bool HasJournals(const std::string& folder);

} // namespace JournalSettlement
