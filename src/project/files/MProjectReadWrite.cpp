// The operations of MProject that read and write the project file.

#include "core/MServiceSlot.h"
#include "core/feedback/MHeldMessages.h"
#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "platform/LockedFile.h"
#include "platform/TextEncoding.h"
#include "project/MProject.h"
#include "project/ProjectDialogs.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectSaveLock.h"
#include "project/files/MSaveJournal.h"
#include "project/files/MSaveTransaction.h"
#include "scene/objects/meshes/IVSTLBased.h"

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr size_t kLongestBackupName = 256;
/// Names that other windows take at the same moment.
constexpr int kCopyNameTries = 100;

/// The project file of a typed name beside `project`: the name as typed, dots and all, with the project
/// extension unless it ends with it already.
MPathName ProjectFileNamed(const MPathName& project, std::string_view typed)
{
    std::string fileName(typed);
    const size_t length = std::string_view(kProjectExtension).size();
    if (fileName.size() < length
        || !EqualsIgnoringCase(fileName.substr(fileName.size() - length), kProjectExtension))
        fileName += kProjectExtension;
    MPathName cleaned;
    cleaned.SetFileName(fileName, kLongestBackupName);
    return project.WithFileName(cleaned.GetFileName());
}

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

/// The file of a name of the project file, when it is there: the name as stored, or one that differs from
/// it only in case.
std::optional<MPathName> FindNamedFile(const MPathName& project, const MText& name)
{
    const MPathName path = project.FindStoredFile(name);
    if (IsPlainFileName(name) && IsFile(path.GetFullPath()))
        return path;
    return std::nullopt;
}

} // namespace

bool MProject::Read(const MPathName& path, const std::function<bool()>& readSideFiles)
{
    // Nobody is asked while the lock is held, since every save of the folder waits for it: the lock goes
    // while the user decides, and when the project file or what it misses has changed by then, the project
    // is read and asked about again.
    std::optional<MProjectReadLock> lock;
    for (bool isAnswered = false; !isAnswered;) {
        m_path = path;
        ClearContents();
        m_modified = false;
        lock.emplace(path);
        MTextArray missing;
        if (!lock->MayRead() || !ReadProjectFile(path, missing))
            return false;
        if (missing.empty())
            break;
        lock->Release();
        MHeldMessages::CheckMayAsk("Remove Files From Project ?");
        auto* dialog = MServiceSlot<MMissingFilesDialog>::Get();
        if (!dialog || !dialog->ConfirmMissingFiles(missing))
            return false;
        lock.emplace(path);
        if (!lock->MayRead())
            return false;
        isAnswered = !HasChangedOnDisk() && IsMissingAsRead(missing);
        m_modified = true;
    }
    m_ledger.NoteNamedFiles(m_path, GetNamedFiles());
    return CheckHasImages() && (!readSideFiles || readSideFiles());
}

bool MProject::ReadProjectFile(const MPathName& path, MTextArray& missing)
{
    if (!path.Exists())
        return ReportUnreadableFile(path);

    const auto refuse = [&path] {
        Errorf("The '%s' file does not appear to be a valid project file.", path.GetFullPath().c_str());
        return false;
    };

    // A file that may not be read gets the message below.
    MProjectFile file;
    if (file.OpenRead(path) && !MChunkIndex::UpgradeFile(path))
        return refuse();
    m_ledger.StampFile(m_path);
    if (!file.OpenRead(path)) {
        Errorf("Could not open the '%s' project file.%s", path.GetFullPath().c_str(),
               OpenFailureNote(path).c_str());
        return false;
    }
    if (!file.HasHeader() || !file.ReadHeader(m_header, *m_geometry))
        return refuse();
    m_modified = m_header.Repair();
    m_foundRange = m_header.valueRange;
    m_greyTable->SetWindow(m_header.loadWindow.low, m_header.loadWindow.high);
    return ReadLists(file, missing) || refuse();
}

bool MProject::IsMissingAsRead(const MTextArray& missing) const
{
    const auto isThere = [this](const MText& name) { return FindNamedFile(m_path, name).has_value(); };
    const std::vector<MPathName> named = GetNamedFiles();
    return std::ranges::none_of(missing, isThere)
           && std::ranges::all_of(named, [](const MPathName& file) { return IsFile(file.GetFullPath()); });
}

bool MProject::CheckHasImages() const
{
    if (m_imageFiles.empty())
        Warnf("The project does not contain any images!\nUse the File\\New option to create a new project.");
    return !m_imageFiles.empty();
}

bool MProject::ReadLists(MProjectFile& file, MTextArray& missing)
{
    if (!file.ReadImageList(m_imageFiles))
        return false;
    KeepPresentFiles(m_imageFiles, missing);

    // Masks that were made for more slices would not lie on the images that are left.
    if (missing.empty() && !file.ReadSegmentationList(m_segmentationFiles))
        return false;
    MTextArray objectFiles;
    if (!file.ReadObjectList(objectFiles) || !file.ReadExternalList(m_externalFiles)
        || !file.ReadPolylineList(m_polylineFiles))
        return false;

    KeepPresentFiles(m_segmentationFiles, missing);
    KeepPresentFiles(objectFiles, missing);
    KeepPresentFiles(m_externalFiles, missing);
    KeepPresentFiles(m_polylineFiles, missing);
    LoadObjects(objectFiles);
    return true;
}

void MProject::KeepPresentFiles(MFileList& list, MTextArray& missing) const
{
    for (int index = 0; index < list.names.GetCount();) {
        MText& name = list.names[index];
        if (const std::optional<MPathName> path = FindNamedFile(m_path, name)) {
            name = path->GetFileName();
            ++index;
        } else {
            missing.Add(name);
            list.RemoveAt(index);
        }
    }
}

void MProject::KeepPresentFiles(MTextArray& names, MTextArray& missing) const
{
    MFileList list{std::move(names)};
    KeepPresentFiles(list, missing);
    names = std::move(list.names);
}

class MProject::WriteMark {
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

bool MProject::Write()
{
    MSaveTransaction transaction(m_path);
    return Write(transaction);
}

bool MProject::Write(MSaveTransaction& transaction)
{
    FileFailures::Forget();
    m_ledger.ForgetUnproven();
    const auto refuse = [this] {
        // Only an OK: whatever the answer, there is nothing to go on with.
        Warnf("Could not open the pelory project file '%s' !%s", m_path.GetFullPath().c_str(),
              SaveFailureNote(m_path).c_str());
        return false;
    };
    // The folder of a project that has been read or saved is made by nobody else: when it has gone, it was
    // moved or removed, and a new one would hold a project without its files.
    if (IsNew() && !m_path.CreateDirectories()) {
        transaction.Undo();
        return refuse();
    }
    if (transaction.Lock() == MProjectSaveLock::State::Cancelled)
        return false;
    if (!transaction.Begin())
        return refuse();
    const bool journaled = transaction.HasJournal();
    m_header.valueRange = m_foundRange;
    // What another window saved becomes the backup, and must find its files.
    const std::vector<std::string> namedByOther =
        HasChangedOnDisk() ? ReadListedFiles(m_path).value_or(std::vector<std::string>{})
                           : std::vector<std::string>{};

    // The files that this save drops. The journal decides when each goes: not while a project file of the
    // folder names it, nor while the project of another window that runs uses it, though that window has not
    // saved yet. It keeps the removal for later until then, so that the file goes once nothing needs it.
    const auto dropped = [&] { return m_ledger.GetDroppedFiles(m_path, GetWrittenFiles(), namedByOther); };
    const auto noteDropped = [&] {
        return !journaled || std::ranges::all_of(dropped(), [&](const MPathName& path) {
            return transaction.WillRemove(path.GetFileName());
        });
    };
    WriteMark mark(*this);
    bool isOpened = false;
    // Only Close() puts the new project file in place, so it never names a file that is not there; with the
    // journal, that is the moment at which the whole save takes effect.
    const bool isWritten = transaction.Write([&](MFilePlacer* placer) {
        MProjectFile file;
        isOpened = file.OpenWrite(m_path, placer);
        return isOpened && WriteSegmentationFiles(placer) && WritePolylineFiles(placer)
               && WriteExternalFiles(placer) && WriteObjectFiles(placer)
               && WriteBlocks(file, [](const MText& name) { return name; }) && noteDropped()
               && m_ledger.ProveNamedFiles(GetNamedFiles()) && file.Close();
    });
    if (!isWritten)
        return isOpened ? false : refuse();
    // The save has taken effect: the project knows its file before anything else may fail.
    mark.Take();
    m_ledger.StampFile(m_path);
    transaction.Commit();
    if (journaled)
        m_ledger.ForgetDropped();
    else
        m_ledger.RemoveDroppedFiles(m_path, dropped());
    const std::vector<std::string> used = GetUsedNames();
    m_ledger.ForgetSavedFiles(m_path.GetDirectory(), used);
    m_ledger.RecordUsedFiles(used);
    m_modified = false;
    return true;
}

std::vector<MPathName> MProject::GetNamedFiles() const
{
    std::vector<MPathName> paths;
    for (const MText& name : m_imageFiles)
        paths.push_back(m_path.WithFileName(name));
    for (const MProjectObjectEntry& entry : m_objects) {
        if (entry.IsInObjectList())
            paths.push_back(m_path.WithFileName(entry.fileName));
    }
    for (const MFileList* list : {&m_segmentationFiles, &m_externalFiles, &m_polylineFiles}) {
        for (const MText& name : list->names)
            paths.push_back(m_path.WithFileName(name));
    }
    return paths;
}

bool MProject::WriteBlocks(MProjectFile& file, const std::function<MText(const MText&)>& nameOf) const
{
    MTextArray objectFiles;
    for (const MProjectObjectEntry& entry : m_objects) {
        if (entry.IsInObjectList())
            objectFiles.Add(nameOf(entry.fileName));
    }
    const auto renamed = [&nameOf](MFileList list) {
        for (MText& name : list.names)
            name = nameOf(name);
        return list;
    };
    return file.WriteHeader(m_header, *m_geometry) && file.WriteImageList(m_imageFiles)
           && file.WriteSegmentationList(renamed(m_segmentationFiles)) && file.WriteObjectList(objectFiles)
           && file.WriteExternalList(renamed(m_externalFiles))
           && file.WritePolylineList(renamed(m_polylineFiles));
}

bool MProject::KeepFileOnDiskAs(const MPathName& backup, MSaveTransaction& transaction)
{
    // The copies are the first steps of the save, and go with it when it fails or dies.
    return transaction.Write([&](MFilePlacer* placer) { return KeepFileAs(backup, placer); });
}

bool MProject::WriteWithNextSave(const std::string& name, std::string_view bytes,
                                 MSaveTransaction& transaction)
{
    return IsPlainFileName(name) && transaction.Write([&](MFilePlacer* placer) {
        return WriteWholeFile(m_path.WithFileName(name).GetFullPath(), bytes, placer);
    });
}

bool MProject::KeepFileAs(const MPathName& backup, MFilePlacer* placer) const
{
    MProjectFile file;
    MTextArray images;
    MTextArray objects;
    MFileList segmentations;
    MFileList externals;
    MFileList polylines;
    if (!file.OpenRead(m_path) || !file.HasHeader() || !file.ReadImageList(images)
        || !file.ReadSegmentationList(segmentations) || !file.ReadObjectList(objects)
        || !file.ReadExternalList(externals) || !file.ReadPolylineList(polylines))
        // Whatever it is, it is kept as it is.
        return backup.CopyFileFrom(m_path, placer);
    file.Close();

    // Each file that a save of this project may write again gets a copy of its own; images are never
    // written again.
    const std::vector<MPathName> ours = GetWrittenFiles();
    // A copy takes no name that either project file lists, even of a file that is missing.
    std::vector<MPathName> taken = ours;
    for (const MTextArray* names :
         {&images, &objects, &segmentations.names, &externals.names, &polylines.names}) {
        for (const MText& name : *names)
            taken.push_back(m_path.WithFileName(name));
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
        const MPathName original = m_path.FindStoredFile(name);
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
        return backup.CopyFileFrom(m_path, placer);

    // The copy is made in the scratch folder, so that only the finished file appears beside the project.
    const MScratchFile scratch(kProjectExtension);
    MProjectFile kept;
    const bool isKept = scratch.GetPath().CopyFileFrom(m_path) && kept.OpenWrite(scratch.GetPath())
                        && kept.WriteSegmentationList(segmentations) && kept.WriteObjectList(objects)
                        && kept.WriteExternalList(externals) && kept.WritePolylineList(polylines)
                        && kept.Close() && backup.CopyFileFrom(scratch.GetPath(), placer);
    GetProjectBackupPath(scratch.GetPath()).Remove();
    return isKept || removeCopies();
}

bool MProject::SaveAs(const MPathName& path)
{
    m_path = path;
    return Write();
}

bool MProject::SaveCopyAs(const MPathName& path)
{
    if (path == m_path || IsSameFile(path.GetFullPath(), m_path.GetFullPath()))
        return false;
    FileFailures::Forget();
    MSaveTransaction transaction(path);
    if (transaction.Lock() == MProjectSaveLock::State::Cancelled)
        return false;
    // The copy writes files of its own: written under the names that the project file names, this window's
    // unsaved work would stand under the saved project. Images are shared, as no save writes them again.
    // The project itself, its files and what it knows of them stay as they are.
    std::map<std::string, std::string> copies;
    m_header.valueRange = m_foundRange;
    const bool isWritten = transaction.WriteNew([&](MFilePlacer* placer) {
        return WriteOwnCopies(path, copies, placer);
    }) && transaction.Write([&](MFilePlacer* placer) {
        const auto nameOf = [&copies](const MText& name) {
            const auto copy = copies.find(name);
            return copy == copies.end() ? name : MText(copy->second);
        };
        std::vector<MPathName> images;
        for (const MText& name : m_imageFiles)
            images.push_back(m_path.WithFileName(name));
        MProjectFile file;
        return file.OpenWrite(path, placer) && WriteBlocks(file, nameOf) && m_ledger.ProveNamedFiles(images)
               && file.Close();
    });
    if (isWritten)
        transaction.Commit();
    return isWritten;
}

bool MProject::WriteOwnCopies(const MPathName& copyPath, std::map<std::string, std::string>& copies,
                              MFilePlacer* placer) const
{
    std::vector<MPathName> taken = GetWrittenFiles();
    for (const MPathName& named : GetNamedFiles())
        taken.push_back(named);
    const MFileList& masks = m_segmentationFiles;
    const bool areMasksRead = masks.HasIndex(masks.active) && m_masks->GetExtent().z != 0;
    for (const MPathName& original : GetWrittenFiles()) {
        const std::string name = original.GetFileName();
        if (original == m_path || copies.contains(name))
            continue;
        const MPathName copy = copyPath.WithFileName(FreePathForCopyOf(original, taken).GetFileName());
        taken.push_back(copy);
        const auto entry = std::ranges::find_if(m_objects, [&](const MProjectObjectEntry& object) {
            return object.fileName == name && object.IsWritten();
        });
        bool isCopied = false;
        if (areMasksRead && name == std::string_view(masks.names[masks.active]))
            isCopied = m_masks->WriteFile(copy, placer);
        else if (entry != m_objects.end())
            isCopied = entry->SaveCopy(m_path, copy, placer);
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

std::string MProject::GetDefaultBackupName() const
{
    // The name of "Smith v1.2", a project file without the extension, has a dot.
    const bool isProjectFile = m_path.HasExtension(kProjectExtension) || m_path.HasExtension(".ppj");
    const std::string name = "Backup of " + (isProjectFile ? m_path.GetName() : m_path.GetFileName());
    for (int number = 1;; ++number) {
        std::string candidate = number == 1 ? name : name + " " + std::to_string(number);
        if (!ProjectFileNamed(m_path, candidate).Exists())
            return candidate;
    }
}

bool MProject::SaveBackup(std::string_view name)
{
    const MPathName path = ProjectFileNamed(m_path, name);
    const bool isOwnFile = path == m_path || IsSameFile(path.GetFullPath(), m_path.GetFullPath());
    if (!Trimmed(path.GetName()).empty() && !isOwnFile && path.Exists()
        && MessageBoxf({MessageIcon::Warning, MessageButtons::YesNo, 1},
                       "%s already exists.\nDo you want to replace it?", path.GetFileName().c_str())
               != Answer::Yes)
        return false;
    if (!Trimmed(path.GetName()).empty() && SaveCopyAs(path))
        return true;
    Warnf("Could not make a backup to the given filename.\nPlease specify a new filename.%s",
          SaveFailureNote().c_str());
    return false;
}
