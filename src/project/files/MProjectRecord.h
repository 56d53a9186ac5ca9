#pragma once

#include "core/io/MPathName.h"
#include "platform/LockedFile.h"
#include "platform/MProcess.h"

#include <optional>
#include <string>
#include <vector>

/// What a window, or an import of images, keeps beside a project while it works on it: the files that it has
/// written there that no saved project file names yet, each with what tells that very file from any other
/// of its name, and a lock that it holds for as long as it lives (docs/formats/record.md).
///
/// Another window can thus tell that the project is open, and once the writer has gone (its lock can be
/// taken, however it ended), the next one to open a project in that folder removes what the record names,
/// as long as each file is still the one recorded and no project file of the folder names it. Nothing is
/// ever removed because of its name alone.
///
/// Where the folder's file system keeps no locks, a record is kept all the same, unlocked, and says which
/// process keeps it in a way that an id used again does not share (MProcessIdentity): its writer has gone
/// once that process runs no more. A save in such a folder keeps a record of its own beside its journal.
class MProjectRecord {
public:
    /// A window, an import of images, or a save in a folder whose file system keeps no locks, which keeps
    /// the record of its journal's name for as long as the journal is there.
    enum class Kind { Window, Import, Save };

    /// The process that keeps a record, as it says of itself; process 0 when its record was being written
    /// just then and said nothing yet.
    struct Holder {
        int process = 0;
        std::string host;
    };

    /// One file and how it was when it was recorded.
    struct File {
        std::string name;
        MFileStamp stamp;
    };

    explicit MProjectRecord(Kind kind = Kind::Window)
        : m_kind(kind)
    {
    }

    /// Starts a record beside the project, or moves it there. True when it is kept on the disk and locked;
    /// otherwise errno tells why, and the files are only noted here.
    bool Take(const MPathName& project);
    [[nodiscard]] bool IsTaken() const { return m_file.IsHeld(); }
    /// Taken, and locked: where it is taken but not locked, the folder keeps no locks, and this window cannot
    /// keep other windows from saving there meanwhile.
    [[nodiscard]] bool IsLocked() const { return m_file.IsLocked(); }

    /// Notes the file as it is now, when it is a plain file in the record's folder. Noting it again in
    /// another state notes that state beside the one before, until ForgetChanged().
    void Note(const MPathName& path);
    /// Notes a file of the record's folder that is to get this name, as it will be then. False when the
    /// record is kept on the disk but cannot say so there: the file must then not get the name.
    [[nodiscard]] bool NoteAs(const std::string& name, const MFileStamp& stamp);
    /// The file is named by a saved project now, or has gone: every state noted of it.
    void Forget(const std::string& name);
    /// Forgets the noted states that the files are no longer in.
    void ForgetChanged();
    void ForgetAll();
    /// Makes what the other record names this one's, and the other forgets it: its record goes from the disk
    /// once this one names its files there, or it stays for the next window where this one cannot.
    void TakeOver(MProjectRecord& other);
    /// The side files that the window's project names, which no other window may delete while this record
    /// is held. They are never removed because of the record.
    void SetUsed(std::vector<std::string> names);
    [[nodiscard]] const std::vector<File>& GetFiles() const { return m_files; }
    [[nodiscard]] std::string GetFolder() const { return m_folder; }
    /// Those of the noted files that are still as they were recorded, by path.
    [[nodiscard]] std::vector<MPathName> GetUnchangedFiles() const;

    /// Removes the record from the disk and forgets everything.
    void Close();
    /// Lets go of the lock and forgets everything, leaving on the disk what the record names for the next
    /// window to find.
    void Leave();
    /// Lets go of the lock. A record that still names files stays on the disk for the next window to find;
    /// an empty one goes.
    ~MProjectRecord();
    MProjectRecord(const MProjectRecord&) = delete;
    MProjectRecord& operator=(const MProjectRecord&) = delete;

    /// The hidden name of a record, which holds no file of a project.
    [[nodiscard]] static bool IsRecordName(const std::string& name);

    /// Starts the record of a save in a folder whose file system keeps no locks, synced: the record of the
    /// name that the journal of the save is to have (JournalNameOf()). Nothing, with errno set, when it
    /// cannot be kept.
    [[nodiscard]] static std::optional<MLockedFile> StartSave(const std::string& folder);
    /// The journal's name that a save's record stands for.
    [[nodiscard]] static std::string JournalNameOf(const std::string& recordName);
    /// The record's name that stands for a journal's writer.
    [[nodiscard]] static std::string RecordNameOf(const std::string& journalName);

    /// Whether the writer of the record at the path may still run: by its lock, or where the file system
    /// keeps no locks, by the process that it names. Gone too for a record of this process that nothing here
    /// holds any more; Unknown for one that is not this user's own or that does not say which process it is.
    /// With `holder`, also says who that is, as far as the record tells.
    [[nodiscard]] static ProcessLiveness JudgeWriter(const std::string& path, Holder* holder = nullptr);

    /// Another window, still running, whose record says that it has this project open.
    [[nodiscard]] static std::optional<Holder> FindOtherHolder(const MPathName& project);

    /// The side files that the projects of the windows of other processes that still run use, by their
    /// records; the records that this process holds, its own among them, are left out. Nothing when the
    /// record of such a window cannot be read, as while it is being rewritten.
    [[nodiscard]] static std::optional<std::vector<std::string>> FindUsedElsewhere(const std::string& folder);

    /// Removes the files that the records in the folder of writers that have gone name, where each is still
    /// the file recorded and none of `namedHere` nor any project file in the folder names it, and then those
    /// records. Nothing is removed while a file that may be a project file cannot be read.
    static void RemoveAbandoned(const std::string& folder, const std::vector<std::string>& namedHere);

    /// Removes those of the files that are still as recorded and that no project file in their folder, nor
    /// `namedHere`, names. False, with nothing removed, when a file that may be a project cannot be read.
    static bool RemoveUnneeded(const std::string& folder, const std::vector<File>& files,
                               const std::vector<std::string>& namedHere);

private:
    [[nodiscard]] std::string Text() const;
    void Store();

    Kind m_kind;
    std::string m_folder;
    std::string m_projectName;
    std::vector<File> m_files;
    std::vector<std::string> m_used;
    MLockedFile m_file;
};
