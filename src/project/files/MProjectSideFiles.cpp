// The operations of MProject on its segmentation, polyline, external and object files.

#include "core/feedback/MProgressMonitor.h"
#include "core/io/FileFailureNote.h"
#include "platform/FileSystem.h"
#include "project/MProject.h"
#include "project/ObjectKinds.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectSave.h"
#include "project/files/MProjectSaveLock.h"
#include "project/planning/PlanningFile.h"
#include "scene/base/MDependency.h"
#include "scene/objects/meshes/IVSTLBased.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

namespace {

/// When the active file has gone missing, the first that is left takes its place.
int ResolveIndex(const MFileList& list, int index)
{
    // Turns an active index of -1 into 0. Any other index passes through unchecked, and 0 is out
    // of range for an empty list, so callers test the result with HasIndex().
    return index == MProject::kActiveFile ? std::max(list.active, 0) : index;
}

bool HoldsPolylines(const MProjectObjectEntry& entry)
{
    return IsPolylineDatabase(*entry.object);
}

const char* ExtensionFor(const MDynBase& object)
{
    return IsPolylineDatabase(object) ? ".mcp" : IsMaskModel(object) ? ".srs" : ".miv";
}

} // namespace

// Makes empty masks in memory and a free name for them, but writes no file and leaves the active
// index alone. The caller must follow with ActivateSegmentation(). The images must be loaded, as
// the extent comes from them.
void MProject::NewSegmentationFile()
{
    m_masks->Allocate(GetUntiltedExtent());
    m_masks->FindFreeMask();
    m_segmentationFiles.names.Add(MakeFreePath("Segment", ".sgd", kFirstFileNumber).GetFileName());
    m_ledger.GiveName(m_segmentationFiles.names.back());
}

// The rows are counted for the untilted state, whatever tilt is shown, so that a masks file is
// measured against the same extent each time.
Vec3i MProject::GetUntiltedExtent() const
{
    return {m_images->GetWidth(), m_images->GetTiltTable()->GetRowCount(TiltState::Untilted),
            m_images->GetSliceCount()};
}

// Reads first and asks afterwards. False means that the file could not be used or that the user
// declined to open the project.
bool MProject::ReadSegmentation(int index)
{
    std::optional<UnusableMasks> unusable;
    return ReadSegmentationAhead(index, unusable) && (!unusable || ChooseMasks(*unusable));
}

// Asks the user nothing, so it can run where a question must wait. True with `unusable` set means
// that nothing was activated yet: ChooseMasks() has to finish the work.
bool MProject::ReadSegmentationAhead(int index, std::optional<UnusableMasks>& unusable)
{
    MFileList& list = m_segmentationFiles;
    // The active masks are in memory already; reading the file again would overwrite changes that
    // are not saved.
    if (list.HasIndex(index) && index == list.active)
        return true;

    if (list.names.empty()) {
        NewSegmentationFile();
        index = 0;
    } else {
        index = ResolveIndex(list, index);
        if (!list.HasIndex(index))
            return false;
        const MPathName path = m_path.WithFileName(list.names[index]);
        // A file that cannot be opened is reported here and is not taken for a damaged one, so no
        // backup is offered for it.
        if (MFileStream file; !file.OpenRead(path))
            return ReportUnreadableFile(path, MessageIcon::Error);
        // Read into a volume of its own, so that the project's masks stay as they were when the
        // file turns out to be unusable.
        MMaskVolume masks;
        if (const MasksState state = ReadMasks(path, masks); state != MasksState::Sound) {
            unusable = LookAtBackup(path, state, index);
            return true;
        }
        *m_masks = std::move(masks);
    }
    ActivateSegmentation(index);
    return true;
}

// Expects the masks of `index` in m_masks already. A volume that was just read or allocated must
// be given the slice and the tilt that the images show.
void MProject::ActivateSegmentation(int index)
{
    m_segmentationFiles.active = index;
    m_masks->SetSliceIndex(m_images->GetSliceIndex());
    m_masks->SetTiltState(m_images->GetTiltTable(), m_images->GetTiltState());
}

// Compares the extent only after a whole read. Masks of 512 x 512 x 100 in a project whose images
// measure 512 x 512 x 120 give OtherSize, not Damaged.
MProject::MasksState MProject::ReadMasks(const MPathName& path, MMaskVolume& masks) const
{
    if (!masks.ReadFile(path))
        return MasksState::Damaged;
    return masks.GetExtent() == GetUntiltedExtent() ? MasksState::Sound : MasksState::OtherSize;
}

MProject::UnusableMasks MProject::LookAtBackup(const MPathName& path, MasksState state, int index) const
{
    // The previous save left the masks that it replaced beside the file.
    const MPathName backup = path.WithExtension(".bak");
    // The backup's stamp is taken before its masks are read, so a change during that read shows up
    // as a difference in IsAsRead().
    UnusableMasks unusable{.path = path,
                           .backup = backup,
                           .isDamaged = state == MasksState::Damaged,
                           .index = index,
                           .stamp = StampOf(path.GetFullPath()),
                           .backupStamp = StampOf(backup.GetFullPath())};
    // A masks file that itself ends in .bak would be its own backup, hence the comparison. A
    // backup that is damaged or of another size counts as none.
    if (MMaskVolume backupMasks;
        backup != path && backup.Exists() && ReadMasks(backup, backupMasks) == MasksState::Sound)
        unusable.backupMasks = std::move(backupMasks);
    return unusable;
}

bool MProject::UnusableMasks::IsAsRead() const
{
    return StampOf(path.GetFullPath()) == stamp && StampOf(backup.GetFullPath()) == backupStamp;
}

// Moves the backup's masks out of `unusable`, so it can be used for one choice only. When it
// returns false, the project is unchanged.
bool MProject::ChooseMasks(UnusableMasks& unusable)
{
    const MPathName& path = unusable.path;
    const bool hasBackup = unusable.backupMasks.has_value();
    const char* what = unusable.isDamaged ? "is damaged" : "was made for images of another size";
    const Answer answer =
        hasBackup
            ? MessageBoxf({MessageIcon::Warning, MessageButtons::YesNoCancel},
                          "The masks file %s %s.\nDo you want to open the project with the masks of its "
                          "backup %s ?\n\nYes: with the masks of the backup\nNo: without masks\nCancel: "
                          "do not open the project",
                          path.GetFullPath().c_str(), what, unusable.backup.GetFileName().c_str())
            : MessageBoxf({MessageIcon::Warning, MessageButtons::YesNo},
                          "The masks file %s %s, and there is no sound backup of it.\nDo you want to open "
                          "the project without masks ?",
                          path.GetFullPath().c_str(), what);
    int index = unusable.index;
    // Yes means the backup only where one was offered; without one it means opening with empty
    // masks. The index stays here, so the backup's masks go on under the name of the unusable
    // file.
    if (hasBackup && answer == Answer::Yes) {
        *m_masks = std::move(*unusable.backupMasks);
    } else if (answer == (hasBackup ? Answer::No : Answer::Yes)) {
        // A new file, so that saving replaces neither this one nor its backup.
        m_segmentationFiles.RemoveAt(index);
        NewSegmentationFile();
        // The new name is added at the end: with three files and index 1 unusable, two are left,
        // and the new one gets index 2.
        index = m_segmentationFiles.names.GetCount() - 1;
    } else {
        return false;
    }
    // What is in memory now differs from the file that the project named.
    m_modified = true;
    ActivateSegmentation(index);
    return true;
}

// Adds the name to the list and an entry with an empty database to the objects, both under the
// same name. Making it the active file is left to the caller.
void MProject::NewPolylineFile()
{
    const MText name = MakeFreePath("Polyline", ".mcp", kFirstFileNumber).GetFileName();
    m_polylineFiles.names.Add(name);
    m_ledger.GiveName(name);
    m_objects.emplace_back(MakeRef<MLayerdBaseGlobal>(), name);
}

void MProject::LoadPolylines(int index)
{
    MFileList& list = m_polylineFiles;
    if (list.HasIndex(index) && index == list.active)
        return;
    // The polylines of the file that was active go before the others are loaded, or m_objects
    // would hold both.
    std::erase_if(m_objects, HoldsPolylines);

    index = ResolveIndex(list, index);
    if (list.HasIndex(index)) {
        const MPathName path = m_path.WithFileName(list.names[index]);
        const MIdScope ownIds;
        // A file that loads but holds another kind of object is treated like one that cannot be
        // read.
        if (MDynHandle database; LoadPersistentObject(database, path) && IsPolylineDatabase(*database)) {
            m_objects.emplace_back(database, list.names[index]);
            list.active = index;
            return;
        }
        Errorf("Could not load the '%s' polyline file.\nThe file will be removed from the project.%s",
               path.GetFullPath().c_str(), ReadFailureNote(path).c_str());
        // The other files of the list are not tried: with two files and index 0 failing, one is
        // left, a new one is added and index 1 becomes active.
        list.RemoveAt(index);
    }
    NewPolylineFile();
    list.active = list.names.GetCount() - 1;
}

/// Those whose panoramic curve is gone. A cross-section that was drawn by hand never had one, and stays.
void MProject::DropOrphanedSets()
{
    // A copy of the handles in the order of the entries, so that objects[i] belongs to
    // m_objects[i]. Going from the last entry down keeps that true for the indices still to come
    // when one is removed.
    MDynHandleArray objects;
    for (const MProjectObjectEntry& entry : m_objects)
        objects.Add(entry.object);
    for (int i = m_objects.GetCount() - 1; i >= 0; --i) {
        if (HasLostItsSupplier(*objects[i], objects)) {
            UnlinkTree(objects[i]);
            // The name must be read before the entry that holds it is removed.
            m_ledger.Drop(m_objects[i].fileName);
            m_objects.RemoveAt(i);
        }
    }
}

void MProject::LoadObjects(const MTextArray& fileNames)
{
    const MProgressPass pass(0, fileNames.GetCount(), "Reading Objects");
    {
        const MIdScope ownIds;
        // A file that fails is reported and the rest are still read. An object or a name that the
        // project has already is skipped without a message.
        for (const MText& name : fileNames) {
            const MPathName path = m_path.WithFileName(name);
            MDynHandle object;
            if (!LoadPersistentObject(object, path))
                Errorf("Could not read object file '%s'%s", path.GetFullPath().c_str(),
                       ReadFailureNote(path).c_str());
            else if (FindObjectEntry(object) < 0 && FindObjectEntryByName(name) < 0)
                m_objects.emplace_back(object, name);
            pass.Step();
        }
    }
    // Only once all files are read, since a set may come before its curve in the list.
    DropOrphanedSets();

    for (MProjectObjectEntry& entry : m_objects) {
        // A model that comes with its triangles has the old layout, from which they cannot be read later.
        const bool hasOldLayout = IsMaskModel(*entry.object) && entry.GetModel()->IsMeshLoaded();
        // A model with the old layout is not marked as saved. Its triangles are let go only where
        // the folder can be written, and stay in memory otherwise.
        if (!hasOldLayout)
            entry.MarkSaved();
        else if (IsWritableFolder(m_path.GetDirectory()) && !CheckReadOnly())
            UnloadObjectMesh(entry.object);
    }
}

void MProject::AddObjectEntry(const MDynHandle& object, std::string_view fileName, bool external)
{
    if (!object || !object->GetDynClass().IsPersistent() || FindObjectEntry(object) >= 0)
        return;

    // An external object shares the active external file, so several entries may bear one name.
    // Without such a file it is treated like any other object.
    if (external && m_externalFiles.HasIndex(m_externalFiles.active)) {
        m_objects.emplace_back(object, m_externalFiles.names[m_externalFiles.active]).external = true;
    } else if (IsPlainFileName(fileName) && FindObjectEntryByName(fileName) < 0) {
        m_objects.emplace_back(object, fileName);
    } else {
        const MPathName path = MakeFreePath(object->GetDynClass().GetTag().GetText(), ExtensionFor(*object));
        // `entry` refers into m_objects, so nothing may be added there before SaveAhead() is done
        // with it.
        MProjectObjectEntry& entry = m_objects.emplace_back(object, path.GetFileName());
        m_ledger.GiveName(entry.fileName);
        // After a failure the model keeps its triangles, and the next save tries again.
        if (entry.GetModel())
            MProjectSave(*this).SaveAhead(entry);
    }
}

bool MProject::RemoveObjectEntry(int index, bool deleteFile)
{
    // Also catches the -1 that RemoveObject() passes on for an object without an entry.
    if (index < 0 || index >= m_objects.GetCount())
        return false;
    if (deleteFile)
        m_ledger.Drop(m_objects[index].fileName);
    return m_objects.RemoveAt(index);
}

bool MProject::RemoveObject(const MDynHandle& object, bool deleteFile)
{
    return RemoveObjectEntry(FindObjectEntry(object), deleteFile);
}

int MProject::FindObjectEntry(const MDynHandle& object) const
{
    const auto found =
        std::ranges::find_if(m_objects, [&](const auto& entry) { return entry.object == object; });
    return found == m_objects.end() ? -1 : static_cast<int>(found - m_objects.begin());
}

int MProject::FindObjectEntryByName(std::string_view fileName) const
{
    const auto found =
        std::ranges::find_if(m_objects, [&](const auto& entry) { return entry.fileName == fileName; });
    return found == m_objects.end() ? -1 : static_cast<int>(found - m_objects.begin());
}

bool MProject::LoadObjectMesh(const MDynHandle& object)
{
    const int index = FindObjectEntry(object);
    IVSTLBased* model = index < 0 ? nullptr : m_objects[index].GetModel();
    // True when the mesh is in memory already, false when the object has no entry or no model.
    if (!model || model->IsMeshLoaded())
        return model != nullptr;

    // Built before the entry can be removed below, as the message still needs it.
    const MPathName path = m_path.WithFileName(m_objects[index].fileName);
    // Not while a save replaces the file.
    MProjectReadLock lock(m_path);
    if (!lock.MayRead())
        return false;
    MFileStream file;
    if (!file.OpenRead(path))
        RemoveObjectEntry(index, false);
    // IsOpen() comes first: when the file did not open, the entry has been removed, and the model
    // must not be touched any more.
    return (file.IsOpen() && model->LoadStoredMesh(file)) || ReportUnreadableFile(path);
}

bool MProject::UnloadObjectMesh(const MDynHandle& object)
{
    const int index = FindObjectEntry(object);
    if (index < 0 || !m_objects[index].GetModel())
        return false;

    // Triangles that are in no file must stay in memory.
    MProjectObjectEntry& entry = m_objects[index];
    // Success of SaveAhead() alone is not enough: the entry must also have its file before the
    // triangles are freed.
    if (!entry.HasFile() && !(MProjectSave(*this).SaveAhead(entry) && entry.HasFile()))
        return false;
    entry.GetModel()->FreeMesh();
    return true;
}
