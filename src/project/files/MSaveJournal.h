#pragma once

#include "core/io/MPathName.h"
#include "platform/FileDigest.h"
#include "platform/FilePlacer.h"
#include "platform/LockedFile.h"

#include <optional>
#include <string>
#include <vector>

/// The journal of one save of a project, which makes the save take effect at one moment: when the new
/// project file takes the name of the old one. Until then every side file that the save replaces keeps its
/// old version under a second name, and the journal, a hidden file beside the project that the saving
/// window holds locked, names each file before it is touched (docs/formats/journal.md):
///
/// - the project file, and its identity as the save began (or that there was none);
/// - each file that the save creates or replaces, with the identity of the new version, synced before it
///   takes the name, of the old one, and the name under which the old one is kept meanwhile; the project
///   file is the last of them, and the identity of its new version is the save's commit;
/// - each file that the save removes once it has taken effect, with its identity.
///
/// The states and the rule, as a database decides a journal that its writer left (JournalSettlement, which
/// only the holder of the folder's lock, exclusively, runs):
/// - no journal: no save is under way;
/// - a journal whose lock is held: a save is under way, and nobody touches it;
/// - a journal whose project file is the new version that it names, or that says that the save took effect
///   (a line that it gains when it cannot be finished at once): the save took effect. It is finished as the
///   save would have finished it: each old version becomes its backup (NAME.bak, SegmentN.bak) or goes, and
///   the files to remove are removed while no project file of the folder names them;
/// - a journal whose project file is still the one that the save began with (or none, when there was
///   none), and whose old versions are all still there: the save did not take effect. It is undone: each
///   old version goes back under its name, and each new file is removed, each only while it is still as
///   the journal says;
/// - a journal that is neither, under none of whose second names anything lies, can put nothing back and
///   goes; the files stay as they are;
/// - any other journal, and one that does not read whole or is not this user's own, is left untouched.
/// Either way the journal goes last, once all is done; a step that cannot be taken keeps it for the next.
class MSaveJournal final : public MFilePlacer {
public:
    MSaveJournal() = default;
    MSaveJournal(const MSaveJournal&) = delete;
    MSaveJournal& operator=(const MSaveJournal&) = delete;
    /// A save that neither finished nor was undone is left to whoever settles the folder next: its owner
    /// (MSaveTransaction) decides, as only it knows whether the save has been committed.
    ~MSaveJournal() = default;

    /// Starts the journal of a save of the project file, beside it, and brings it to the disk. False, with
    /// errno set, when it cannot be kept: then the save must not begin. Where the folder keeps no locks
    /// (`isFolderUnlocked`), nobody can tell from the journal's lock whether its writer still runs: the save
    /// first keeps a record of its own (MProjectRecord::StartSave), which names this process, and the journal
    /// takes the record's name, so that whoever finds the journal can tell.
    [[nodiscard]] bool Begin(const MPathName& project, bool isFolderUnlocked = false);
    [[nodiscard]] bool IsBegun() const { return m_file.IsHeld(); }

    /// Notes a file of the folder, as it is now, that the save removes once it has taken effect.
    [[nodiscard]] bool WillRemove(const std::string& name);

    /// Notes a file that the save creates or replaces, and the name under which its old version is kept.
    [[nodiscard]] bool WillPlace(const Placement& placement, std::string& aside) override;
    /// While set, the save may only create files: a file of the folder that has the name already is refused
    /// (EEXIST), one that appeared since its name was chosen too.
    void OnlyCreate(bool only) { m_onlyCreates = only; }

    /// After the new project file has taken its name: the old versions become backups or go, the files to
    /// remove go, and then the journal. The backup of the project file keeps what it names only when this
    /// save did not make it. The folder is synced before the journal goes; false, with errno set, when the
    /// disc reported an error: the journal then stays as it is, for whoever settles the folder next to
    /// decide by the project file.
    [[nodiscard]] bool Finish();
    /// After a failure before the project file was replaced: puts every old version back, removes the new
    /// files, syncs the folder, and then removes the journal. What cannot be undone now is left to the next
    /// window.
    void Undo();
    /// Whether the project file is the new version that this save wrote: the save has taken effect.
    [[nodiscard]] bool IsCommitInPlace() const;
    /// Lets go of the journal as it is, for whoever settles the folder next: after a commit that the disc
    /// did not confirm.
    void Keep() { End(false); }

    /// Settles the journals of the folder that their writers left (their lock can be taken), when the
    /// folder's lock can be taken at once or is held by this save. False, with errno set, when a journal of
    /// the named project file that took effect can be neither finished nor marked so, or one that did not
    /// leaves the file's folder with parts of two saves: a save of that file must not begin, as its commit
    /// would make the journal look undone or the mix its own.
    static bool SettleAbandoned(const std::string& folder, const std::string& project = {});
    [[nodiscard]] static bool IsJournalName(const std::string& name);

    /// One version of a file as the journal notes it: its stamp, and what it holds. The digest lets a copy
    /// of the folder, elsewhere or on another disc, be told apart as the folder itself is; a journal of an
    /// earlier build has none.
    struct Version {
        MFileStamp stamp;
        std::optional<MFileDigest> digest;
    };
    struct Replaced {
        std::string name;
        std::optional<Version> previous;
        Version written;
        /// Where the old version is kept; empty when there is none.
        std::string aside;
        /// Where it goes once the save has taken effect; empty when it goes.
        std::string backup;
    };
    struct Removed {
        std::string name;
        Version version;
        /// Where it is taken before it goes, so that nothing else of its name is removed.
        std::string aside;
    };
    struct Contents {
        std::string project;
        std::optional<Version> before;
        std::vector<Replaced> replaced;
        std::vector<Removed> removed;
        /// The save has taken effect, whatever the project file is now.
        bool taken = false;
        /// Its versions carry digests: it was written by this build, not an earlier one.
        bool hasDigests = false;
    };

    /// Tells versions by what they hold (MFilePlacer).
    [[nodiscard]] bool WantsDigests() const override { return true; }
    /// A save holds the folder's lock from before its journal begins until it has gone (MSaveTransaction).
    [[nodiscard]] bool HoldsFolder() const override { return true; }

private:
    [[nodiscard]] std::string NextAsideName();
    [[nodiscard]] bool Add(const std::string& line);
    /// Removes the journal when `done`, else leaves it to the next window.
    void End(bool done);

    std::string m_folder;
    Contents m_contents;
    MLockedFile m_file;
    /// Where the folder keeps no locks: the record of the save's process, which goes after the journal.
    MLockedFile m_writer;
    std::string m_asideStem;
    int m_asides = 0;
    bool m_onlyCreates = false;
};
