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

/// While a save writes a model's file, the model is bound to its file as it was; once the write is over,
/// whatever its end, the binding to the new file waits in the save's changes, for the project to take with
/// the rest of them.
class MStoredMeshNote {
public:
    MStoredMeshNote(IVSTLBased* model, MProjectSaveState& changes)
        : m_model(model)
        , m_changes(changes)
    {
        if (m_model) {
            m_before = m_model->GetStoredMesh();
            changes.storedMeshes.emplace_back(m_model, m_before);
            m_after = changes.storedMeshes.size() - 1;
        }
    }
    MStoredMeshNote(const MStoredMeshNote&) = delete;
    MStoredMeshNote& operator=(const MStoredMeshNote&) = delete;
    ~MStoredMeshNote()
    {
        if (!m_model)
            return;
        m_changes.storedMeshes[m_after].second = m_model->GetStoredMesh();
        m_model->PutBackStoredMesh(m_before);
    }

private:
    IVSTLBased* m_model;
    MProjectSaveState& m_changes;
    IVSTLBased::StoredMesh m_before;
    size_t m_after = 0;
};

} // namespace

std::vector<MPathName> MProjectSave::GetWrittenFiles(const MProject& project)
{
    return WrittenFiles(
        project.GetPath(), project.GetObjectEntries(),
        {&project.GetPolylineFiles(), &project.GetSegmentationFiles(), &project.GetExternalFiles()});
}

std::vector<MPathName> MProjectSave::GetWrittenFiles(const MPathName& path, const MProjectSaveState& state)
{
    return WrittenFiles(path, state.objects,
                        {&state.polylineFiles, &state.segmentationFiles, &state.externalFiles});
}

std::vector<MPathName> MProjectSave::WrittenFiles(const MPathName& path, const MProjectObjectArray& objects,
                                                  std::initializer_list<const MFileList*> lists)
{
    std::vector<MPathName> paths{path};
    for (const MProjectObjectEntry& entry : objects)
        paths.push_back(path.WithFileName(entry.fileName));
    for (const MFileList* list : lists) {
        for (const MText& name : list->names)
            paths.push_back(path.WithFileName(name));
    }
    return paths;
}

std::vector<MPathName> MProjectSave::GetNamedFiles(const MProject& project)
{
    return NamedFiles(
        project.GetPath(), project.GetImageFiles(), project.GetObjectEntries(),
        {&project.GetSegmentationFiles(), &project.GetExternalFiles(), &project.GetPolylineFiles()});
}

std::vector<MPathName> MProjectSave::GetNamedFiles(const MPathName& path, const MTextArray& images,
                                                   const MProjectSaveState& state)
{
    return NamedFiles(path, images, state.objects,
                      {&state.segmentationFiles, &state.externalFiles, &state.polylineFiles});
}

std::vector<MPathName> MProjectSave::NamedFiles(const MPathName& path, const MTextArray& images,
                                                const MProjectObjectArray& objects,
                                                std::initializer_list<const MFileList*> lists)
{
    std::vector<MPathName> paths;
    for (const MText& name : images)
        paths.push_back(path.WithFileName(name));
    for (const MProjectObjectEntry& entry : objects) {
        if (entry.IsInObjectList())
            paths.push_back(path.WithFileName(entry.fileName));
    }
    for (const MFileList* list : lists) {
        for (const MText& name : list->names)
            paths.push_back(path.WithFileName(name));
    }
    return paths;
}

bool MProjectSave::Write(MSaveTransaction& transaction)
{
    FileFailures::Forget();
    MSaveLedger& ledger = m_project.GetLedger();
    const MPathName& path = m_project.GetPath();
    ledger.ForgetUnproven();
    const auto refuse = [&path](const MFileFailure& failure) {
        // Only an OK: whatever the answer, there is nothing to go on with.
        Warnf("Could not open the pelory project file '%s' !%s", path.GetFullPath().c_str(),
              SaveFailureNote(failure, path).c_str());
        return false;
    };
    // The folder of a project that has been read or saved is made by nobody else: when it has gone, it was
    // moved or removed, and a new one would hold a project without its files.
    if (ledger.IsNew() && !path.CreateDirectories()) {
        transaction.KeepReportedFailure();
        transaction.Undo();
        return refuse(transaction.GetFailure());
    }
    if (transaction.Lock() == MProjectSaveLock::State::Cancelled)
        return false;
    if (!transaction.Begin()) {
        // Nothing of the save was opened: what happened is told as it was.
        if (const int refused = transaction.GetRefusedBeginError(); refused != 0) {
            Warnf("%s%s", DescribeRefusedSave("The project", path, refused).c_str(), kSaveAgainAdvice);
            return false;
        }
        if (const std::optional<JournalSettlement::Verdict>& holdUp = transaction.GetHoldUp()) {
            Warnf("%s", DescribeHeldUpSave(path, *holdUp).c_str());
            return false;
        }
        return refuse(transaction.GetFailure());
    }
    const bool journaled = transaction.HasJournal();
    m_project.KeepFoundRange();
    // What another window saved becomes the backup, and must find its files.
    const std::vector<std::string> namedByOther =
        ledger.HasChangedOnDisk(path) ? ReadListedFiles(path).value_or(std::vector<std::string>{})
                                      : std::vector<std::string>{};
    // The steps below change a copy of what the project holds; the project takes it only once the save has
    // taken effect, and until then stays as it was.
    MProjectSaveState& changes = transaction.BeginChanges(m_project);

    // The files that this save drops. The journal decides when each goes: not while a project file of the
    // folder names it, nor while the project of another window that runs uses it, though that window has not
    // saved yet. It keeps the removal for later until then, so that the file goes once nothing needs it.
    const auto dropped = [&](const std::vector<MPathName>& written) {
        return ledger.GetDroppedFiles(path, written, namedByOther);
    };
    const auto noteDropped = [&] {
        return !journaled
               || std::ranges::all_of(dropped(GetWrittenFiles(path, changes)), [&](const MPathName& file) {
                      return transaction.WillRemove(file.GetFileName());
                  });
    };
    // Copied now, as nothing after the commit may fail or allocate.
    MPathName stampedPath = path;
    const std::string stampedFile = path.GetFullPath();
    bool isOpened = false;
    // Only Close() puts the new project file in place, so it never names a file that is not there; with the
    // journal, that is the moment at which the whole save takes effect.
    const bool isWritten = transaction.Write([&](MFilePlacer* placer) {
        MProjectFile file;
        isOpened = file.OpenWrite(path, placer);
        return isOpened && WriteSegmentationFiles(placer, changes) && WritePolylineFiles(placer, changes)
               && WriteExternalFiles(placer, changes) && WriteObjectFiles(placer, changes)
               && WriteBlocks(
                   file, [](const MText& name) { return name; }, changes)
               && noteDropped()
               && ledger.ProveNamedFiles(GetNamedFiles(path, m_project.GetImageFiles(), changes),
                                         changes.ledger)
               && file.Close();
    });
    // A project file that took its name before the disc reported an error has taken effect too, though it
    // may not be kept: the project has then taken what the save changed, knows it as its file, and stays
    // changed.
    if (!isWritten && !transaction.HasTakenEffect())
        return isOpened ? false : refuse(transaction.GetFailure());
    // The save has taken effect: the project takes what it changed, and knows its file before anything else
    // may fail, and nothing from here on throws.
    transaction.Commit();
    ledger.StampFile(std::move(stampedPath), StampOf(stampedFile));
    try {
        if (journaled)
            ledger.ForgetDropped();
        else
            ledger.RemoveDroppedFiles(path, dropped(GetWrittenFiles(m_project)));
        const std::vector<std::string> used = GetUsedNames(m_project);
        ledger.ForgetSavedFiles(path.GetDirectory(), used);
        ledger.RecordUsedFiles(used);
    } catch (...) {
        // The record may then still name a file that the project file names now, which no one removes
        // while that file names it; the next save brings the record up to date.
    }
    if (transaction.GetDiscError() == 0) {
        m_project.MarkSaved();
        return true;
    }
    try {
        FileFailures::NoteSave(path.GetFullPath(), transaction.GetDiscError());
    } catch (...) {
        // The message then gives no reason.
    }
    return false;
}

bool MProjectSave::WriteBlocks(MProjectFile& file, const std::function<MText(const MText&)>& nameOf,
                               const MProjectSaveState& state) const
{
    MTextArray objectFiles;
    for (const MProjectObjectEntry& entry : state.objects) {
        if (entry.IsInObjectList())
            objectFiles.Add(nameOf(entry.fileName));
    }
    const auto renamed = [&nameOf](MFileList list) {
        for (MText& name : list.names)
            name = nameOf(name);
        return list;
    };
    return file.WriteHeader(m_project.GetHeader(), *m_project.GetScanGeometry())
           && file.WriteImageList(m_project.GetImageFiles())
           && file.WriteSegmentationList(renamed(state.segmentationFiles))
           && file.WriteObjectList(objectFiles) && file.WriteExternalList(renamed(state.externalFiles))
           && file.WritePolylineList(renamed(state.polylineFiles));
}

bool MProjectSave::SaveCopyAs(const MPathName& path)
{
    const MPathName& own = m_project.GetPath();
    if (path == own || IsSameFile(path.GetFullPath(), own.GetFullPath()))
        return false;
    FileFailures::Forget();
    MSaveTransaction transaction(path);
    if (transaction.Lock() == MProjectSaveLock::State::Cancelled)
        return false;
    // The copy writes files of its own: written under the names that the project file names, this window's
    // unsaved work would stand under the saved project. Images are shared, as no save writes them again.
    // The project itself, its files and what it knows of them stay as they are.
    std::map<std::string, std::string> copies;
    m_project.KeepFoundRange();
    const MProjectSaveState state = m_project.CopySaveState();
    const bool isWritten = transaction.WriteNew([&](MFilePlacer* placer) {
        return WriteOwnCopies(path, copies, placer);
    }) && transaction.Write([&](MFilePlacer* placer) {
        const auto nameOf = [&copies](const MText& name) {
            const auto copy = copies.find(name);
            return copy == copies.end() ? name : MText(copy->second);
        };
        std::vector<MPathName> images;
        for (const MText& name : m_project.GetImageFiles())
            images.push_back(own.WithFileName(name));
        MProjectFile file;
        return file.OpenWrite(path, placer) && WriteBlocks(file, nameOf, state)
               && m_project.GetLedger().ProveNamedFiles(images, state.ledger) && file.Close();
    });
    if (isWritten)
        transaction.Commit();
    // A copy that the disc may not keep is no backup, though its file has taken its name.
    m_unkeptCopyError = transaction.HasTakenEffect() ? transaction.GetDiscError() : 0;
    return isWritten && transaction.GetDiscError() == 0;
}

bool MProjectSave::WriteOwnCopies(const MPathName& copyPath, std::map<std::string, std::string>& copies,
                                  MFilePlacer* placer) const
{
    std::vector<MPathName> taken = GetWrittenFiles(m_project);
    for (const MPathName& named : GetNamedFiles(m_project))
        taken.push_back(named);
    const MFileList& masks = m_project.GetSegmentationFiles();
    const MProjectObjectArray& objects = m_project.GetObjectEntries();
    const bool areMasksRead = masks.HasIndex(masks.active) && m_project.GetMaskVolume()->GetExtent().z != 0;
    for (const MPathName& original : GetWrittenFiles(m_project)) {
        const std::string name = original.GetFileName();
        if (original == m_project.GetPath() || copies.contains(name))
            continue;
        const MPathName copy = copyPath.WithFileName(FreePathForCopyOf(original, taken).GetFileName());
        taken.push_back(copy);
        const auto entry = std::ranges::find_if(objects, [&](const MProjectObjectEntry& object) {
            return object.fileName == name && object.IsWritten();
        });
        bool isCopied = false;
        if (areMasksRead && name == std::string_view(masks.names[masks.active]))
            isCopied = m_project.GetMaskVolume()->WriteFile(copy, placer);
        else if (entry != objects.end())
            isCopied = entry->SaveCopy(m_project.GetPath(), copy, placer);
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
        return WriteWholeFile(m_project.GetPath().WithFileName(name).GetFullPath(), bytes, placer);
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
    if (!file.OpenRead(m_project.GetPath()) || !file.HasHeader() || !file.ReadImageList(images)
        || !file.ReadSegmentationList(segmentations) || !file.ReadObjectList(objects)
        || !file.ReadExternalList(externals) || !file.ReadPolylineList(polylines))
        // Whatever it is, it is kept as it is.
        return backup.CopyFileFrom(m_project.GetPath(), placer);
    file.Close();

    // Each file that a save of this project may write again gets a copy of its own; images are never
    // written again.
    const std::vector<MPathName> ours = GetWrittenFiles(m_project);
    // A copy takes no name that either project file lists, even of a file that is missing.
    std::vector<MPathName> taken = ours;
    for (const MTextArray* names :
         {&images, &objects, &segmentations.names, &externals.names, &polylines.names}) {
        for (const MText& name : *names)
            taken.push_back(m_project.GetPath().WithFileName(name));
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
        const MPathName original = m_project.GetPath().FindStoredFile(name);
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
        return backup.CopyFileFrom(m_project.GetPath(), placer);

    // The copy is made in the scratch folder, so that only the finished file appears beside the project.
    const MScratchFile scratch(kProjectExtension);
    MProjectFile kept;
    const bool isKept = scratch.GetPath().CopyFileFrom(m_project.GetPath())
                        && kept.OpenWrite(scratch.GetPath()) && kept.WriteSegmentationList(segmentations)
                        && kept.WriteObjectList(objects) && kept.WriteExternalList(externals)
                        && kept.WritePolylineList(polylines) && kept.Close()
                        && backup.CopyFileFrom(scratch.GetPath(), placer);
    GetProjectBackupPath(scratch.GetPath()).Remove();
    return isKept || removeCopies();
}

bool MProjectSave::WriteSegmentationFiles()
{
    MProjectSaveState changes = m_project.CopySaveState();
    const bool isWritten = WriteSegmentationFiles(nullptr, changes);
    m_project.TakeSaveState(std::move(changes));
    return isWritten;
}

bool MProjectSave::WriteSegmentationFiles(MFilePlacer* placer, MProjectSaveState& changes)
{
    // Masks that were never read must not take the place of those in the file.
    MFileList& list = changes.segmentationFiles;
    const MMaskVolumeRef& masks = m_project.GetMaskVolume();
    if (!list.HasIndex(list.active) || masks->GetExtent().z == 0)
        return true;
    const bool isNew = ClaimNewFileName(list.names[list.active], changes);
    const MPathName path = m_project.GetPath().WithFileName(list.names[list.active]);
    const bool existed = !isNew && IsFile(path.GetFullPath());
    const bool isWritten = masks->WriteFile(path, placer);
    m_project.GetLedger().NoteWrittenFile(path, existed, changes.ledger);
    return isWritten;
}

bool MProjectSave::WritePolylineFiles(MFilePlacer* placer, MProjectSaveState& changes)
{
    const auto entry = std::ranges::find_if(
        changes.objects, [](const MProjectObjectEntry& entry) { return IsPolylineDatabase(*entry.object); });
    return changes.polylineFiles.active == MFileList::kNone
           || (entry != changes.objects.end() && SaveNoted(*entry, placer, changes));
}

bool MProjectSave::WriteExternalFiles(MFilePlacer* placer, MProjectSaveState& changes)
{
    const MFileList& list = changes.externalFiles;
    if (!list.HasIndex(list.active))
        return true;
    const MPathName path = m_project.GetPath().WithFileName(list.names[list.active]);

    // Rewriting carries over whole chunks only, so it would destroy a file of any other kind.
    MChunkFile file;
    MChunkHeader marker;
    if (file.OpenRead(path)
        && (!marker.Read(file) || marker.GetTag() != kContainerTag
            || marker.GetVersion() != MChunkVersion{}.version || file.GetDirectory().IsDamaged()))
        return true;
    const bool isWritten = file.OpenWrite(path, placer) && file.Close();
    changes.ledger.namedFiles.Note(path);
    return isWritten;
}

bool MProjectSave::WriteObjectFiles(MFilePlacer* placer, MProjectSaveState& changes)
{
    return std::ranges::all_of(changes.objects, [&](MProjectObjectEntry& entry) {
        return !entry.IsInObjectList() || SaveNoted(entry, placer, changes);
    });
}

bool MProjectSave::SaveAhead(const MProjectObjectEntry& entry)
{
    const MProjectObjectArray& objects = m_project.GetObjectEntries();
    const auto listed =
        std::ranges::find_if(objects, [&](const MProjectObjectEntry& own) { return &own == &entry; });
    if (listed == objects.end())
        return false;
    // A file that this creates is named by no saved project yet; one that is there already may be. The
    // record names a new one before it takes its name, so that the next open removes it after a kill.
    MSaveLedger& ledger = m_project.GetLedger();
    if (!ledger.IsRecordTaken())
        TakeRecord(m_project);
    MRecordedWrite recorded(ledger.GetRecord());
    MProjectSaveState changes = m_project.CopySaveState();
    const bool isSaved =
        SaveNoted(changes.objects[static_cast<int>(listed - objects.begin())], &recorded, changes);
    // What the write changed holds whether it failed or not, as it did before there were saves of a whole.
    m_project.TakeSaveState(std::move(changes));
    return isSaved;
}

bool MProjectSave::SaveNoted(MProjectObjectEntry& entry, MFilePlacer* placer, MProjectSaveState& changes)
{
    const bool isNew = !entry.external && ClaimNewFileName(entry.fileName, changes);
    const MPathName path = m_project.GetPath().WithFileName(entry.fileName);
    const bool existed = !isNew && IsFile(path.GetFullPath());
    bool isSaved = false;
    {
        const MStoredMeshNote note(entry.GetModel(), changes);
        isSaved = entry.Save(m_project.GetPath(), placer);
    }
    m_project.GetLedger().NoteWrittenFile(path, existed, changes.ledger);
    return isSaved;
}

bool MProjectSave::ClaimNewFileName(MText& name, MProjectSaveState& changes)
{
    if (!changes.ledger.TakeGivenName(name))
        return false;
    const MPathName path = m_project.GetPath().WithFileName(name);
    if (!path.Exists() && !std::filesystem::is_symlink(path.GetFullPath()))
        return true;
    // Another project of the folder has written a file of that name since; this one takes a free name.
    const std::string_view stem = std::string_view(name).substr(0, name.rfind('.'));
    const std::string_view prefix = stem.substr(0, stem.find_last_not_of("0123456789") + 1);
    // Numbered as a new file of its kind is: masks and polylines from 1, objects by the shared counter.
    const bool isListed =
        std::ranges::find(changes.segmentationFiles.names, name) != changes.segmentationFiles.names.end()
        || std::ranges::find(changes.polylineFiles.names, name) != changes.polylineFiles.names.end();
    const MText freeName = m_project
                               .MakeFreePath(prefix, std::string_view(name).substr(stem.size()),
                                             isListed ? kFirstFileNumber : MPathName::kSharedCounter)
                               .GetFileName();
    for (MText& listed : changes.polylineFiles.names) {
        if (listed == name)
            listed = freeName;
    }
    name = freeName;
    return true;
}
