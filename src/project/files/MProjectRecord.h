#pragma once

#include "core/io/MPathName.h"
#include "platform/LockedFile.h"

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
class MProjectRecord {
public:
    enum class Kind { Window, Import };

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
