#pragma once

#include "core/io/MPathName.h"
#include "core/text/MText.h"
#include "project/files/MProjectSaveState.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class MFilePlacer;
class MProject;
class MProjectFile;
class MSaveTransaction;

/// Masks and polylines are numbered from 1 in their new files' names; objects by the shared counter.
inline constexpr int kFirstFileNumber = 1;

/// The writing side of a project's saves: it writes the side files and the project file of one project
/// through the save's placer, claims the names that the project gave to new files, keeps what a copy or a
/// kept backup writes apart from the files that the project names. A save changes a copy of what the project
/// holds (MProjectSaveState), which its MSaveTransaction gives to the project once it has taken effect and
/// drops otherwise. MProject says which files it names.
/// Made for one operation, and lives no longer than the project.
class MProjectSave {
public:
    explicit MProjectSave(MProject& project)
        : m_project(project)
    {
    }

    /// Every file that a save of the project writes, the project file first.
    [[nodiscard]] static std::vector<MPathName> GetWrittenFiles(const MProject& project);
    /// The same for the project at `path` once it holds `state`.
    [[nodiscard]] static std::vector<MPathName> GetWrittenFiles(const MPathName& path,
                                                                const MProjectSaveState& state);
    /// Every file that the project file names.
    [[nodiscard]] static std::vector<MPathName> GetNamedFiles(const MProject& project);
    /// The names of the side files that the project names, for the record.
    [[nodiscard]] static std::vector<std::string> GetUsedNames(const MProject& project);

    /// The side files and then the project file, as a step of the transaction (MProject::Write).
    [[nodiscard]] bool Write(MSaveTransaction& transaction);
    /// The project under another name, with side files of its own under free names (MProject::SaveCopyAs).
    /// False also when the copy's project file took its name but the disc did not confirm that it keeps it.
    [[nodiscard]] bool SaveCopyAs(const MPathName& path);
    /// Copies the project file on the disk to `backup`, as a project of its own that keeps what it holds
    /// whatever the project saves later: each side file that it names and that the project may write
    /// again (masks, polylines, objects, external files) is copied under a free name, and the copy names
    /// those copies. Images are shared. A file that does not read as a project is copied as it is. After a
    /// failure nothing new is left. The copies are steps of the save, whose Write() must follow: a save
    /// that fails or dies takes them away with the rest of it.
    [[nodiscard]] bool KeepFileOnDiskAs(const MPathName& backup, MSaveTransaction& transaction);
    /// Writes a file of the project's folder that belongs with the project without being named by it, as a
    /// step of the save, whose Write() must follow: a save that fails or dies takes it away (or puts back
    /// the file that it replaced), and once the save takes effect it stays.
    [[nodiscard]] bool WriteWithNextSave(const std::string& name, std::string_view bytes,
                                         MSaveTransaction& transaction);

    /// Starts the record of what the project writes beside its file ahead of a save, locked for as long as
    /// the project lives (MProjectRecord), or moves it beside the project file. False, with errno set, when
    /// it cannot be kept on the disk: other windows then cannot know that the project is open, and what a
    /// window that dies leaves then stays.
    static bool TakeRecord(MProject& project);
    /// Removes from the project folder what an interrupted save, window or import of this program left there
    /// and can be proved to be its own: the temporary files of saves that nobody holds, and the files that
    /// the records of windows and imports that have gone name, as long as each is the very file recorded
    /// and no file of the folder that reads as a project, nor this project, names it. A name proves nothing.
    static void RemoveLeftovers(const MProject& project);
    /// What the backup dialog proposes: "Backup of " and the project's name, with a number from 2 on when
    /// a project file of that name exists already. Without the extension.
    [[nodiscard]] static std::string GetDefaultBackupName(const MProject& project);
    /// Saves a copy beside the project file, under a name that the user has typed; the project extension is
    /// added unless the name ends with it. A file of that name is replaced only when the user says so; No
    /// gives false without a further message.
    [[nodiscard]] bool SaveBackup(std::string_view name);

    /// The active masks file, outside a save.
    [[nodiscard]] bool WriteSegmentationFiles();
    /// Writes the file of an entry of the project before the project is saved. The entry stays where it
    /// is.
    bool SaveAhead(const MProjectObjectEntry& entry);

private:
    [[nodiscard]] static std::vector<MPathName> WrittenFiles(const MPathName& path,
                                                             const MProjectObjectArray& objects,
                                                             std::initializer_list<const MFileList*> lists);
    [[nodiscard]] static std::vector<MPathName> GetNamedFiles(const MPathName& path, const MTextArray& images,
                                                              const MProjectSaveState& state);
    [[nodiscard]] static std::vector<MPathName> NamedFiles(const MPathName& path, const MTextArray& images,
                                                           const MProjectObjectArray& objects,
                                                           std::initializer_list<const MFileList*> lists);

    /// With each side file of `state` under the name that `nameOf` gives it.
    [[nodiscard]] bool WriteBlocks(MProjectFile& file, const std::function<MText(const MText&)>& nameOf,
                                   const MProjectSaveState& state) const;
    /// For a copy of the project at `copyPath`: writes each file that a save may write again under a free
    /// name of its own, as the project holds it now, or copies it where the project would not write it.
    /// `copies` gives the name of each copy.
    [[nodiscard]] bool WriteOwnCopies(const MPathName& copyPath, std::map<std::string, std::string>& copies,
                                      MFilePlacer* placer) const;
    // The side files, each through the placer of the save where there is one (MFile::PlaceThrough). What
    // they change, they change in `changes`.
    [[nodiscard]] bool WriteSegmentationFiles(MFilePlacer* placer, MProjectSaveState& changes);
    [[nodiscard]] bool WritePolylineFiles(MFilePlacer* placer, MProjectSaveState& changes);
    [[nodiscard]] bool WriteExternalFiles(MFilePlacer* placer, MProjectSaveState& changes);
    [[nodiscard]] bool WriteObjectFiles(MFilePlacer* placer, MProjectSaveState& changes);
    /// Writes the file of an entry of `changes`, and notes it in the record when it is new.
    bool SaveNoted(MProjectObjectEntry& entry, MFilePlacer* placer, MProjectSaveState& changes);
    /// Before the project first writes a file to which it gave a name, this makes sure that the name is still
    /// free: another window with a project in the folder may have chosen it as well, and saved first. The
    /// name then changes to one that is free, in `changes`. True when the file is new, as it is then.
    bool ClaimNewFileName(MText& name, MProjectSaveState& changes);
    [[nodiscard]] bool KeepFileAs(const MPathName& backup, MFilePlacer* placer) const;

    MProject& m_project;
    /// After SaveCopyAs(): the disc's error (an errno value) when the copy is there but may not be kept; 0
    /// when it was kept or is not there.
    int m_unkeptCopyError = 0;
};
