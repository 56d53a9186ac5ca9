#pragma once

#include "core/io/MPathName.h"
#include "core/text/MText.h"
#include "platform/FileSystem.h"
#include "project/files/MNamedFileIdentities.h"
#include "project/files/MProjectRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// What a project keeps of its files on the disk, from one save to the next and while one runs: the names
/// that it has given to new side files and not yet written, the side files that it has dropped, the project
/// file as it last read or wrote it, the identity of each file that it names and the window's record
/// (MProjectRecord). A save itself is an MSaveTransaction of its own. The project says which files it names
/// and writes; the ledger knows nothing of masks, models or lists.
class MSaveLedger {
public:
    /// What a save changes of the ledger: the names given to new side files that the project has not
    /// written yet, and the identity of each file that the project names. A save changes a copy of its own
    /// (MProjectSaveState), which the ledger takes once the save has taken effect.
    struct Names {
        MTextArray givenNames;
        MNamedFileIdentities namedFiles;

        /// True when the project gave the name and has not written its file yet; the name is then no longer
        /// given.
        [[nodiscard]] bool TakeGivenName(std::string_view name);
    };
    [[nodiscard]] const Names& GetNames() const { return m_names; }
    void TakeNames(Names&& names) noexcept { m_names = std::move(names); }

    // Names given to new side files that the project has not written yet.

    void GiveName(std::string_view name) { m_names.givenNames.Add(MText(name)); }

    // Side files that the project no longer names: the save after which no project needs them removes them.

    void Drop(std::string_view name) { m_dropped.Add(MText(name)); }
    /// Those of the dropped files that are still the very files that the project read or wrote, that it does
    /// not name again (`inUse`) and that `kept` does not name.
    [[nodiscard]] std::vector<MPathName> GetDroppedFiles(const MPathName& project,
                                                         const std::vector<MPathName>& inUse,
                                                         const std::vector<std::string>& kept) const;
    void ForgetDropped() { m_dropped.clear(); }
    /// For a save without a journal, once the project file is in place: removes those of the files that no
    /// other project file of the folder, nor the project of a window of another process, names. While a file
    /// that may be a project, or the record of such a window, cannot be read, nothing goes.
    void RemoveDroppedFiles(const MPathName& project, const std::vector<MPathName>& dropped);

    /// Forgets the given names, the dropped files and the files in the record, as for a project that starts
    /// anew.
    void Forget();

    // The project file as the project last read or wrote it.

    /// The project file and its stamp as it is on the disk now (StampOf()). Allocates nothing, so that a
    /// caller that must not fail makes the path and the full path that it stats beforehand.
    void StampFile(MPathName project, std::optional<MFileStamp> stamp) noexcept;
    void CopyStampFrom(const MSaveLedger& other);
    /// Neither read nor written yet: only the project of such a ledger may make its folder.
    [[nodiscard]] bool IsNew() const { return m_stampedPath.IsEmpty(); }
    /// True when the file at the path is another than the one stamped, as when another window has saved it.
    /// A save then keeps the files that the other names.
    [[nodiscard]] bool HasChangedOnDisk(const MPathName& project) const;

    // The files that the project file names, as the project read or wrote them.

    /// The project names the file knowing that it is missing.
    void ExpectMissing(const MPathName& path) { m_names.namedFiles.ExpectMissing(path); }
    /// Takes note of all of them, as they are now, and of the dropped files beside the project file, which it
    /// named too.
    void NoteNamedFiles(const MPathName& project, const std::vector<MPathName>& paths);
    /// Before the project file is put in place: true when each of the paths is on the disk as the very file
    /// that the project read or wrote, as `names` know them (those of the save). Otherwise GetUnprovenFiles()
    /// names them, until the next save.
    [[nodiscard]] bool ProveNamedFiles(const std::vector<MPathName>& paths, const Names& names);
    [[nodiscard]] const std::vector<MPathName>& GetUnprovenFiles() const { return m_unprovenFiles; }
    void ForgetUnproven() { m_unprovenFiles.clear(); }

    // The window's record.

    /// Takes it beside the project file, or moves it there, naming the side files that the project uses.
    /// False, with errno set, when it cannot be kept on the disk.
    bool TakeRecord(const MPathName& project, std::vector<std::string> used);
    [[nodiscard]] bool IsRecordTaken() const { return m_record.IsTaken(); }
    /// Tells the record which side files the project names, so that no other window deletes them.
    void RecordUsedFiles(std::vector<std::string> used) { m_record.SetUsed(std::move(used)); }
    /// Notes a side file that the project has just written in `names` (those of the save), and in the record;
    /// one that was there before may be named by a saved project, and is noted in the record only when the
    /// record names it already.
    void NoteWrittenFile(const MPathName& path, bool existedBefore, Names& names);
    /// Once a project file in the folder names them, the record forgets the files of these names, and the
    /// older versions of the files written again.
    void ForgetSavedFiles(const std::string& folder, const std::vector<std::string>& named);
    /// For a project that is not saved: removes what the record names that is still as written and that no
    /// project file of the folder names, and the record, and settles the journals of the folder.
    void DiscardUnsavedFiles();
    /// Makes the images that the other's project copied in, and that no saved project names yet, this one's.
    void TakeCopiedImagesFrom(MSaveLedger& other) { m_record.TakeOver(other.m_record); }
    /// For a file that is noted in the record before it takes its name, as an image that is copied in.
    [[nodiscard]] MProjectRecord& GetRecord() { return m_record; }

private:
    Names m_names;
    MTextArray m_dropped;
    MPathName m_stampedPath;
    std::optional<MFileStamp> m_stamp;
    std::vector<MPathName> m_unprovenFiles;
    /// The files written since the last save that no saved project names yet, such as that of a new model.
    MProjectRecord m_record;
};
