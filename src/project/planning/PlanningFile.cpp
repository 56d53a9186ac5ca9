/*
 * Writes the plan of a project to a stream of chunks and reads it back. Export assembles the
 * marker, the project info and the planning objects in memory, and CopyToDisk opens the target
 * only once all of that has succeeded. Import runs in the same order through ReadPlanning, then
 * compares the project info with that of the open project. Objects that were read but are not
 * wanted go through UnlinkTree, since links between them could keep them alive.
 */
#include "project/planning/PlanningFile.h"

#include "core/io/FileFailureNote.h"
#include "core/io/MChunkHeader.h"
#include "core/system/MSystemInfo.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVResliceSet.h"
#include "imaging/files/MPeloryProjectInfo.h"
#include "platform/FileFailures.h"
#include "project/MProject.h"
#include "project/ProjectMessages.h"
#include "scene/base/MDependency.h"

namespace {

constexpr size_t kExpectedSize = 65536;

/// True when whole chunks fill the rest of the stream. The position stays.
bool HasWholeChunks(MFileStream& stream)
{
    // Hops from header to header without reading the contents, so a truncated file is found before
    // any object is created. A chunk that claims to end at 500 in a file of 400 bytes fails here.
    const int64_t start = stream.Tell();
    for (MChunkHeader header; stream.GetRemaining() > 0;) {
        if (!header.Read(stream) || !header.HasTag() || header.GetEnd() > stream.GetLength()
            || !stream.Seek(header.GetEnd()))
            return false;
    }
    return stream.Seek(start);
}

bool ReadObjects(MFileStream& stream, MDynHandleArray& objects)
{
    // Must live as long as the loop, because the failure path takes its list from this scope and
    // not from the objects added so far.
    const MIdScope ownIds;
    while (stream.GetRemaining() > 0) {
        MDynHandle object;
        if (!object.ReadObject(stream)) {
            // Objects that were only referred to, or half read, may be linked and keep each other alive.
            objects = ownIds.GetObjects();
            return false;
        }
        // An object that turns up again is listed once, so the document will not be given it
        // twice.
        if (objects.IndexOf(object) < 0)
            objects.Add(object);
    }
    return true;
}

void Discard(MDynHandleArray& objects)
{
    // The exchange empties the caller's list at once, and the loop walks the old contents.
    for (const MDynHandle& object : std::exchange(objects, {}))
        UnlinkTree(object);
}

// Returns false so that a caller can report and fail in one expression.
bool ReportWriteFailure(const MPathName& path)
{
    Warnf("Cannot write data to '%s' !\nPlease check path and lock state of drive.%s",
          path.GetFullPath().c_str(), SaveFailureNote(path).c_str());
    return false;
}

bool CopyToDisk(MMemoryStream& content, const MPathName& path)
{
    // A folder that is not there has no free space either, but that is not what is wrong with it.
    if (path.GetFolder().Exists()
        && MSystemInfo::GetDiskFreeSpace(path.GetDirectory()) < static_cast<uint64_t>(content.GetLength())) {
        Warnf("Not enough free disk space available on drive %s.\nPlease free some space or select another "
              "drive.",
              path.GetDirectory().c_str());
        return false;
    }
    MFileStream file;
    if (!file.OpenWrite(path)) {
        Warnf("Cannot open '%s' for writing !\nPlease check path and lock state of drive.%s",
              path.GetFullPath().c_str(), SaveFailureNote(path).c_str());
        return false;
    }
    // The buffer was open for writing until now and has to be reopened before it can be copied.
    // Close() is tested as well, since the last data may be written only there.
    return (content.Reopen(FileMode::Read) && file.CopyFrom(content) && file.Close())
           || ReportWriteFailure(path);
}

} // namespace

bool IsPlanningObject(const MDynBase& object)
{
    // Both the export and the deletion before an import go by this test, so a kind added here is
    // saved and also removed.
    return object.IsKindOf<IVDentalPolyline>() || object.IsKindOf<IVCylImplant>()
           || object.IsKindOf<IVResliceSet>();
}

bool HasLostItsSupplier(const MDynBase& object, const MDynHandleArray& objectsRead)
{
    const auto* set = object.DynCast<IVResliceSet>();
    // A set without suppliers has lost none, and an object of another kind gives false.
    return set && std::ranges::any_of(set->GetSuppliers(), [&](const MDynHandle& supplier) {
               return objectsRead.IndexOf(supplier) < 0;
           });
}

bool ReadPlanning(MFileStream& stream, MPeloryProjectInfo& info, MDynHandleArray& objects)
{
    objects.clear();
    MChunkHeader marker;
    if (!marker.Read(stream) || !marker.IsMarker() || !HasWholeChunks(stream) || !info.ReadIfOwnChunk(stream))
        return false;
    // Objects are gathered here first, so the caller's list stays empty if reading fails halfway.
    MDynHandleArray all;
    if (!ReadObjects(stream, all)) {
        Discard(all);
        return false;
    }
    for (const MDynHandle& object : all) {
        // The search runs over everything read, not just what has been accepted so far. A set
        // stored ahead of its curve is therefore kept.
        if (HasLostItsSupplier(*object, all))
            UnlinkTree(object);
        else
            objects.Add(object);
    }
    return true;
}

bool MProject::ExportPlanning(const MPathName& path) const
{
    FileFailures::Forget();
    MMemoryStream content;
    content.OpenWriteBuffer(kExpectedSize);
    MChunkHeader marker;
    marker.SetContainer();
    MPeloryProjectInfo info;
    FillProjectInfo(info);
    if (!marker.Write(content) || !marker.Close(content) || !info.Write(content))
        return ReportWriteFailure(path);

    // One object that cannot be written ends the export, and a file already at the path stays as
    // it was.
    for (const MProjectObjectEntry& entry : m_objects) {
        if (IsPlanningObject(*entry.object) && !entry.object->Write(content)) {
            Warnf("Error saving '%s' object to '%s'",
                  std::string(entry.object->GetDynClass().GetName()).c_str(), path.GetFullPath().c_str());
            return false;
        }
    }
    return CopyToDisk(content, path);
}

bool MProject::ImportPlanning(const MPathName& path, MDynHandleArray& objects) const
{
    if (!path.Exists())
        return ReportUnreadableFile(path);
    MFileStream file;
    if (!file.OpenRead(path)) {
        Errorf("Could not open the '%s' planning file.%s", path.GetFullPath().c_str(),
               OpenFailureNote(path).c_str());
        return false;
    }
    MPeloryProjectInfo theirs;
    if (!ReadPlanning(file, theirs, objects)) {
        Warnf("Cannot read data from '%s' !\nPlease check path and lock state of drive.%s",
              path.GetFullPath().c_str(), DamageNote().c_str());
        return false;
    }
    // The comparison needs the info from the file, so the objects have been read by then and must
    // be discarded when it refuses.
    MPeloryProjectInfo ours;
    FillProjectInfo(ours);
    if (ours.Compare(theirs))
        return true;
    Discard(objects);
    return false;
}
