// How a project is written: its side files, its project file, the copies of a backup and of the file that
// a save keeps, and what goes back when a save does not take effect.

#include "project/files/MProjectSave.h"

#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "platform/LockedFile.h"
#include "project/MProject.h"
#include "project/ObjectKinds.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectSaveLock.h"
#include "project/files/MRecordedWrite.h"
#include "project/files/MSaveTransaction.h"
#include "scene/objects/meshes/IVSTLBased.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

/// Names that other windows take at the same moment.
constexpr int kCopyNameTries = 100;

/// A free name beside `original` for a copy of it: its prefix of letters with the first free number, as the
/// program names its side files, so "Segment1.sgd" may become "Segment2.sgd". Nor is a name of `taken`
/// free, of which the file need not be there.
MPathName FreePathForCopyOf(const MPathName& original, const std::vector<MPathName>& taken)
{
    const std::string& name = original.GetName();
    const std::string prefix = name.substr(0, name.find_last_not_of("0123456789") + 1);
    const std::string folder = original.GetDirectory();
    MPathName copy;
    const auto isTaken = [&taken](const MPathName& path) {
        return std::ranges::any_of(
            taken, [&](const MPathName& name) { return name.GetFileName() == path.GetFileName(); });
    };
    for (int number = 1; number == 1 || isTaken(copy);)
        number = copy.MakeTemporary(folder.empty() ? "./" : folder, prefix.empty() ? name : prefix,
                                    original.GetExtension(), number);
    return copy;
}

} // namespace

class MProjectSave::WriteMark {
public:
    explicit WriteMark(MProject& project)
        : m_project(project)
        , m_objects(project.m_objects)
        , m_segmentationFiles(project.m_segmentationFiles)
        , m_polylineFiles(project.m_polylineFiles)
        , m_ledger(project.m_ledger.GetMark())
    {
        for (const MProjectObjectEntry& entry : m_objects) {
            if (IVSTLBased* model = entry.GetModel())
                m_storedMeshes.emplace_back(model, model->GetStoredMesh());
        }
    }
    WriteMark(const WriteMark&) = delete;
    WriteMark& operator=(const WriteMark&) = delete;
    ~WriteMark()
    {
        if (m_isTaken)
            return;
        // Moved back one by one, so that nothing is allocated while an exception may be unwinding, and each
        // entry stays where it is.
        MProjectObjectArray& objects = m_project.m_objects;
        for (int index = 0; index < objects.GetCount() && index < m_objects.GetCount(); ++index)
            objects[index] = std::move(m_objects[index]);
        m_project.m_segmentationFiles = std::move(m_segmentationFiles);
        m_project.m_polylineFiles = std::move(m_polylineFiles);
        m_project.m_ledger.PutBack(std::move(m_ledger));
        for (const auto& [model, stored] : m_storedMeshes)
            model->PutBackStoredMesh(stored);
    }

    /// The save has taken effect.
    void Take() { m_isTaken = true; }

private:
    MProject& m_project;
    MProjectObjectArray m_objects;
    MFileList m_segmentationFiles;
    MFileList m_polylineFiles;
    MSaveLedger::Mark m_ledger;
    /// Kept alive by the entries above.
    std::vector<std::pair<IVSTLBased*, IVSTLBased::StoredMesh>> m_storedMeshes;
    bool m_isTaken = false;
};

std::vector<MPathName> MProjectSave::GetWrittenFiles(const MProject& project)
{
    std::vector<MPathName> paths{project.m_path};
    for (const MProjectObjectEntry& entry : project.m_objects)
        paths.push_back(project.m_path.WithFileName(entry.fileName));
    for (const MFileList* list :
         {&project.m_polylineFiles, &project.m_segmentationFiles, &project.m_externalFiles}) {
        for (const MText& name : list->names)
            paths.push_back(project.m_path.WithFileName(name));
    }
    return paths;
}

std::vector<MPathName> MProjectSave::GetNamedFiles(const MProject& project)
{
    std::vector<MPathName> paths;
    for (const MText& name : project.m_imageFiles)
        paths.push_back(project.m_path.WithFileName(name));
    for (const MProjectObjectEntry& entry : project.m_objects) {
        if (entry.IsInObjectList())
            paths.push_back(project.m_path.WithFileName(entry.fileName));
    }
    for (const MFileList* list :
         {&project.m_segmentationFiles, &project.m_externalFiles, &project.m_polylineFiles}) {
        for (const MText& name : list->names)
            paths.push_back(project.m_path.WithFileName(name));
    }
    return paths;
}

bool MProjectSave::Write(MSaveTransaction& transaction)
{
    FileFailures::Forget();
    m_project.m_ledger.ForgetUnproven();
    const auto refuse = [this] {
        // Only an OK: whatever the answer, there is nothing to go on with.
        Warnf("Could not open the pelory project file '%s' !%s", m_project.m_path.GetFullPath().c_str(),
              SaveFailureNote(m_project.m_path).c_str());
        return false;
    };
    // The folder of a project that has been read or saved is made by nobody else: when it has gone, it was
    // moved or removed, and a new one would hold a project without its files.
    if (m_project.m_ledger.IsNew() && !m_project.m_path.CreateDirectories()) {
        transaction.Undo();
        return refuse();
    }
    if (transaction.Lock() == MProjectSaveLock::State::Cancelled)
        return false;
    if (!transaction.Begin())
        return refuse();
    const bool journaled = transaction.HasJournal();
    m_project.m_header.valueRange = m_project.m_foundRange;
    // What another window saved becomes the backup, and must find its files.
    const std::vector<std::string> namedByOther =
        m_project.m_ledger.HasChangedOnDisk(m_project.m_path)
            ? ReadListedFiles(m_project.m_path).value_or(std::vector<std::string>{})
            : std::vector<std::string>{};

    // The files that this save drops. The journal decides when each goes: not while a project file of the
    // folder names it, nor while the project of another window that runs uses it, though that window has not
    // saved yet. It keeps the removal for later until then, so that the file goes once nothing needs it.
    const auto dropped = [&] {
        return m_project.m_ledger.GetDroppedFiles(m_project.m_path, GetWrittenFiles(m_project), namedByOther);
    };
    const auto noteDropped = [&] {
        return !journaled || std::ranges::all_of(dropped(), [&](const MPathName& path) {
            return transaction.WillRemove(path.GetFileName());
        });
    };
    WriteMark mark(m_project);
    // Copied now, as nothing after the commit may fail.
    MPathName stampedPath = m_project.m_path;
    const std::string stampedFullPath = stampedPath.GetFullPath();
    bool isOpened = false;
    // Only Close() puts the new project file in place, so it never names a file that is not there; with the
    // journal, that is the moment at which the whole save takes effect.
    const bool isWritten = transaction.Write([&](MFilePlacer* placer) {
        MProjectFile file;
        isOpened = file.OpenWrite(m_project.m_path, placer);
        return isOpened && WriteSegmentationFiles(placer) && WritePolylineFiles(placer)
               && WriteExternalFiles(placer) && WriteObjectFiles(placer)
               && WriteBlocks(file, [](const MText& name) { return name; }) && noteDropped()
               && m_project.m_ledger.ProveNamedFiles(GetNamedFiles(m_project)) && file.Close();
    });
    // A project file that took its name before the disc reported an error has taken effect too, though it
    // may not be kept: the project then knows it as its file, and stays changed.
    if (!isWritten && !transaction.HasTakenEffect())
        return isOpened ? false : refuse();
    // The save has taken effect: the project knows its file before anything else may fail, and nothing
    // from here on throws.
    transaction.Commit();
    mark.Take();
    m_project.m_ledger.StampFile(std::move(stampedPath), stampedFullPath);
    try {
        if (journaled)
            m_project.m_ledger.ForgetDropped();
        else
            m_project.m_ledger.RemoveDroppedFiles(m_project.m_path, dropped());
        const std::vector<std::string> used = GetUsedNames(m_project);
        m_project.m_ledger.ForgetSavedFiles(m_project.m_path.GetDirectory(), used);
        m_project.m_ledger.RecordUsedFiles(used);
    } catch (...) {
        // The record may then still name a file that the project file names now, which no one removes
        // while that file names it; the next save brings the record up to date.
    }
    if (transaction.GetDiscError() == 0) {
        m_project.m_modified = false;
        return true;
    }
    try {
        FileFailures::NoteSave(m_project.m_path.GetFullPath(), transaction.GetDiscError());
    } catch (...) {
        // The message then gives no reason.
    }
    return false;
}

bool MProjectSave::WriteBlocks(MProjectFile& file, const std::function<MText(const MText&)>& nameOf) const
{
    MTextArray objectFiles;
    for (const MProjectObjectEntry& entry : m_project.m_objects) {
        if (entry.IsInObjectList())
            objectFiles.Add(nameOf(entry.fileName));
    }
    const auto renamed = [&nameOf](MFileList list) {
        for (MText& name : list.names)
            name = nameOf(name);
        return list;
    };
    return file.WriteHeader(m_project.m_header, *m_project.m_geometry)
           && file.WriteImageList(m_project.m_imageFiles)
           && file.WriteSegmentationList(renamed(m_project.m_segmentationFiles))
           && file.WriteObjectList(objectFiles) && file.WriteExternalList(renamed(m_project.m_externalFiles))
           && file.WritePolylineList(renamed(m_project.m_polylineFiles));
}

bool MProjectSave::SaveCopyAs(const MPathName& path)
{
    if (path == m_project.m_path || IsSameFile(path.GetFullPath(), m_project.m_path.GetFullPath()))
        return false;
    FileFailures::Forget();
    MSaveTransaction transaction(path);
    if (transaction.Lock() == MProjectSaveLock::State::Cancelled)
        return false;
    // The copy writes files of its own: written under the names that the project file names, this window's
    // unsaved work would stand under the saved project. Images are shared, as no save writes them again.
    // The project itself, its files and what it knows of them stay as they are.
    std::map<std::string, std::string> copies;
    m_project.m_header.valueRange = m_project.m_foundRange;
    const bool isWritten = transaction.WriteNew([&](MFilePlacer* placer) {
        return WriteOwnCopies(path, copies, placer);
    }) && transaction.Write([&](MFilePlacer* placer) {
        const auto nameOf = [&copies](const MText& name) {
            const auto copy = copies.find(name);
            return copy == copies.end() ? name : MText(copy->second);
        };
        std::vector<MPathName> images;
        for (const MText& name : m_project.m_imageFiles)
            images.push_back(m_project.m_path.WithFileName(name));
        MProjectFile file;
        return file.OpenWrite(path, placer) && WriteBlocks(file, nameOf)
               && m_project.m_ledger.ProveNamedFiles(images) && file.Close();
    });
    if (!isWritten)
        return false;
    transaction.Commit();
    // A copy that the disc may not keep is no backup.
    return transaction.GetDiscError() == 0;
}

bool MProjectSave::WriteOwnCopies(const MPathName& copyPath, std::map<std::string, std::string>& copies,
                                  MFilePlacer* placer) const
{
    std::vector<MPathName> taken = GetWrittenFiles(m_project);
    for (const MPathName& named : GetNamedFiles(m_project))
        taken.push_back(named);
    const MFileList& masks = m_project.m_segmentationFiles;
    const bool areMasksRead = masks.HasIndex(masks.active) && m_project.m_masks->GetExtent().z != 0;
    for (const MPathName& original : GetWrittenFiles(m_project)) {
        const std::string name = original.GetFileName();
        if (original == m_project.m_path || copies.contains(name))
            continue;
        const MPathName copy = copyPath.WithFileName(FreePathForCopyOf(original, taken).GetFileName());
        taken.push_back(copy);
        const auto entry = std::ranges::find_if(m_project.m_objects, [&](const MProjectObjectEntry& object) {
            return object.fileName == name && object.IsWritten();
        });
        bool isCopied = false;
        if (areMasksRead && name == std::string_view(masks.names[masks.active]))
            isCopied = m_project.m_masks->WriteFile(copy, placer);
        else if (entry != m_project.m_objects.end())
            isCopied = entry->SaveCopy(m_project.m_path, copy, placer);
        else if (IsFile(original.GetFullPath()))
            isCopied = copy.CopyNewFileFrom(original, placer);
        else
            // Missing, it is named as it is.
            continue;
        if (!isCopied)
            return false;
        copies[name] = copy.GetFileName();
    }
    return true;
}

bool MProjectSave::KeepFileOnDiskAs(const MPathName& backup, MSaveTransaction& transaction)
{
    // The copies are the first steps of the save, and go with it when it fails or dies.
    return transaction.Write([&](MFilePlacer* placer) { return KeepFileAs(backup, placer); });
}

bool MProjectSave::WriteWithNextSave(const std::string& name, std::string_view bytes,
                                     MSaveTransaction& transaction)
{
    return IsPlainFileName(name) && transaction.Write([&](MFilePlacer* placer) {
        return WriteWholeFile(m_project.m_path.WithFileName(name).GetFullPath(), bytes, placer);
    });
}

bool MProjectSave::KeepFileAs(const MPathName& backup, MFilePlacer* placer) const
{
    MProjectFile file;
    MTextArray images;
    MTextArray objects;
    MFileList segmentations;
    MFileList externals;
    MFileList polylines;
    if (!file.OpenRead(m_project.m_path) || !file.HasHeader() || !file.ReadImageList(images)
        || !file.ReadSegmentationList(segmentations) || !file.ReadObjectList(objects)
        || !file.ReadExternalList(externals) || !file.ReadPolylineList(polylines))
        // Whatever it is, it is kept as it is.
        return backup.CopyFileFrom(m_project.m_path, placer);
    file.Close();

    // Each file that a save of this project may write again gets a copy of its own; images are never
    // written again.
    const std::vector<MPathName> ours = GetWrittenFiles(m_project);
    // A copy takes no name that either project file lists, even of a file that is missing.
    std::vector<MPathName> taken = ours;
    for (const MTextArray* names :
         {&images, &objects, &segmentations.names, &externals.names, &polylines.names}) {
        for (const MText& name : *names)
            taken.push_back(m_project.m_path.WithFileName(name));
    }
    struct Copy {
        MPathName original;
        MPathName copy;
        /// As it was written here; a file that is no longer so is not this copy.
        std::optional<MFileStamp> written;
    };
    std::vector<Copy> copies;
    const auto removeCopies = [&copies] {
        for (const Copy& made : copies) {
            if (made.written)
                RemoveFileIfStill(made.copy.GetFullPath(), *made.written);
        }
        return false;
    };
    const auto takeCopy = [&](MText& name) {
        const MPathName original = m_project.m_path.FindStoredFile(name);
        if (!IsPlainFileName(name) || !IsFile(original.GetFullPath())
            || std::ranges::find(ours, original) == ours.end())
            return true;
        auto made = std::ranges::find(copies, original, &Copy::original);
        if (made == copies.end()) {
            // The copy takes a free name only once it is whole, and only while the name is free, so that a
            // file that another window gives the name meanwhile is never written over.
            std::optional<MPathName> copy;
            for (int attempt = 0; !copy && attempt < kCopyNameTries; ++attempt) {
                const MPathName free = FreePathForCopyOf(original, taken);
                taken.push_back(free);
                FileFailures::Forget();
                if (free.CopyNewFileFrom(original, placer))
                    copy = free;
                else if (FileFailures::LastSave().error != EEXIST)
                    return false;
            }
            if (!copy)
                return false;
            made = copies.insert(copies.end(), {original, *copy, StampOfPlainFile(copy->GetFullPath())});
        }
        name = made->copy.GetFileName();
        return true;
    };
    for (MTextArray* names : {&objects, &segmentations.names, &externals.names, &polylines.names}) {
        if (!std::ranges::all_of(*names, takeCopy))
            return removeCopies();
    }
    if (copies.empty())
        return backup.CopyFileFrom(m_project.m_path, placer);

    // The copy is made in the scratch folder, so that only the finished file appears beside the project.
    const MScratchFile scratch(kProjectExtension);
    MProjectFile kept;
    const bool isKept = scratch.GetPath().CopyFileFrom(m_project.m_path) && kept.OpenWrite(scratch.GetPath())
                        && kept.WriteSegmentationList(segmentations) && kept.WriteObjectList(objects)
                        && kept.WriteExternalList(externals) && kept.WritePolylineList(polylines)
                        && kept.Close() && backup.CopyFileFrom(scratch.GetPath(), placer);
    GetProjectBackupPath(scratch.GetPath()).Remove();
    return isKept || removeCopies();
}

bool MProjectSave::WriteSegmentationFiles(MFilePlacer* placer)
{
    // Masks that were never read must not take the place of those in the file.
    MFileList& list = m_project.m_segmentationFiles;
    if (!list.HasIndex(list.active) || m_project.m_masks->GetExtent().z == 0)
        return true;
    const bool isNew = ClaimNewFileName(list.names[list.active]);
    const MPathName path = m_project.m_path.WithFileName(list.names[list.active]);
    const bool existed = !isNew && IsFile(path.GetFullPath());
    const bool isWritten = m_project.m_masks->WriteFile(path, placer);
    m_project.m_ledger.NoteWrittenFile(path, existed);
    return isWritten;
}

bool MProjectSave::WritePolylineFiles(MFilePlacer* placer)
{
    const auto entry = std::ranges::find_if(m_project.m_objects, [](const MProjectObjectEntry& entry) {
        return IsPolylineDatabase(*entry.object);
    });
    return m_project.m_polylineFiles.active == MFileList::kNone
           || (entry != m_project.m_objects.end() && SaveNoted(*entry, placer));
}

bool MProjectSave::WriteExternalFiles(MFilePlacer* placer)
{
    if (!m_project.m_externalFiles.HasIndex(m_project.m_externalFiles.active))
        return true;
    const MPathName path =
        m_project.m_path.WithFileName(m_project.m_externalFiles.names[m_project.m_externalFiles.active]);

    // Rewriting carries over whole chunks only, so it would destroy a file of any other kind.
    MChunkFile file;
    MChunkHeader marker;
    if (file.OpenRead(path)
        && (!marker.Read(file) || marker.GetTag() != kContainerTag
            || marker.GetVersion() != MChunkVersion{}.version || file.GetDirectory().IsDamaged()))
        return true;
    const bool isWritten = file.OpenWrite(path, placer) && file.Close();
    m_project.m_ledger.NoteNamedFile(path);
    return isWritten;
}

bool MProjectSave::WriteObjectFiles(MFilePlacer* placer)
{
    return std::ranges::all_of(m_project.m_objects, [this, placer](MProjectObjectEntry& entry) {
        return !entry.IsInObjectList() || SaveNoted(entry, placer);
    });
}

bool MProjectSave::SaveAhead(MProjectObjectEntry& entry)
{
    // A file that this creates is named by no saved project yet; one that is there already may be. The
    // record names a new one before it takes its name, so that the next open removes it after a kill.
    if (!m_project.m_ledger.IsRecordTaken())
        TakeRecord(m_project);
    MRecordedWrite recorded(m_project.m_ledger.GetRecord());
    return SaveNoted(entry, &recorded);
}

bool MProjectSave::SaveNoted(MProjectObjectEntry& entry, MFilePlacer* placer)
{
    const bool isNew = !entry.external && ClaimNewFileName(entry.fileName);
    const MPathName path = m_project.m_path.WithFileName(entry.fileName);
    const bool existed = !isNew && IsFile(path.GetFullPath());
    const bool isSaved = entry.Save(m_project.m_path, placer);
    m_project.m_ledger.NoteWrittenFile(path, existed);
    return isSaved;
}

bool MProjectSave::ClaimNewFileName(MText& name)
{
    if (!m_project.m_ledger.TakeGivenName(name))
        return false;
    if (!m_project.m_path.WithFileName(name).Exists()
        && !std::filesystem::is_symlink(m_project.m_path.WithFileName(name).GetFullPath()))
        return true;
    // Another project of the folder has written a file of that name since; this one takes a free name.
    const std::string_view stem = std::string_view(name).substr(0, name.rfind('.'));
    const std::string_view prefix = stem.substr(0, stem.find_last_not_of("0123456789") + 1);
    // Numbered as a new file of its kind is: masks and polylines from 1, objects by the shared counter.
    const bool isListed =
        std::ranges::find(m_project.m_segmentationFiles.names, name)
            != m_project.m_segmentationFiles.names.end()
        || std::ranges::find(m_project.m_polylineFiles.names, name) != m_project.m_polylineFiles.names.end();
    const MText freeName = m_project
                               .MakeFreePath(prefix, std::string_view(name).substr(stem.size()),
                                             isListed ? kFirstFileNumber : MPathName::kSharedCounter)
                               .GetFileName();
    for (MText& listed : m_project.m_polylineFiles.names) {
        if (listed == name)
            listed = freeName;
    }
    name = freeName;
    return true;
}
