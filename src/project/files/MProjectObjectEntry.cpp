/*
 * Writes one scene object to its own file beside the project, and passes over a model whose file
 * already holds it. Save() asks IsWritten(), writes through WriteFile() and calls MarkSaved() only
 * on success. The two share m_savedFields, the bytes of a model's fields at the last MarkSaved(),
 * which IsWritten() compares with fresh ones.
 */
#include "project/files/MProjectObjectEntry.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "platform/FileFailures.h"
#include "project/ObjectKinds.h"
#include "scene/objects/meshes/IVSTLBased.h"

namespace {

// Bases go first, recursively, and the first failure ends the walk. A class that is not persistent
// adds no bytes of its own, but its bases still do.
bool WriteFields(const MDynBase& object, const MDynClassDesc& record, MFileStream& stream)
{
    const auto writeBase = [&](const MDynClassDesc* base) { return WriteFields(object, *base, stream); };
    return std::ranges::all_of(record.GetBases(), writeBase)
           && (!record.IsPersistent() || record.GetStorage().writeData(object, stream));
}

/// All that a model stores besides its triangles.
Bytes FieldsOf(const IVSTLBased& model)
{
    MMemoryStream stream;
    return WriteFields(model, model.GetDynClass(), stream) ? stream.CopyBytes() : Bytes{};
}

/// A blank reslice stands in for the first supplier while the reslice is written.
bool SaveReslice(MDependency& reslice, const MPathName& path, MFilePlacer* placer)
{
    const MDynHandle supplier = reslice.SupplierAt(0);
    MDynHandle standIn;
    standIn.CreateByName("IVReslice");
    const bool isReplaced = reslice.ReplaceSupplier(standIn, supplier);
    const bool isSaved = SavePersistentObject(reslice, path, placer);
    // Put back whether or not the write succeeded, so the result is kept until after the swap.
    if (isReplaced)
        reslice.ReplaceSupplier(supplier, standIn);
    return isSaved;
}

} // namespace

MProjectObjectEntry::MProjectObjectEntry(MDynHandle sceneObject, MText name)
    : object(std::move(sceneObject))
    , fileName(std::move(name))
{
}

IVSTLBased* MProjectObjectEntry::GetModel() const
{
    return IsModel(*object) ? object.As<IVSTLBased>() : nullptr;
}

bool MProjectObjectEntry::IsInObjectList() const
{
    return !external && !IsPolylineDatabase(*object) && !IsProfile(*object);
}

void MProjectObjectEntry::MarkSaved()
{
    m_hasFile = true;
    if (const IVSTLBased* model = GetModel())
        m_savedFields = FieldsOf(*model);
}

bool MProjectObjectEntry::IsWritten() const
{
    const IVSTLBased* model = GetModel();
    // A loaded mesh counts as changed even when the fields match, since FieldsOf() leaves out the
    // triangles. For an object that is no model this is false, so it is written each time unless
    // skipped or external.
    const bool isUpToDate =
        model && !model->IsMeshLoaded() && !model->HasPendingTransform() && FieldsOf(*model) == m_savedFields;
    return !skip && !external && !isUpToDate;
}

bool MProjectObjectEntry::SaveCopy(const MPathName& projectPath, const MPathName& copy,
                                   MFilePlacer* placer) const
{
    // The triangles may still be in the model's own file, so its path goes along.
    if (IVSTLBased* model = GetModel())
        return model->SaveCopyToFile(projectPath.WithFileName(fileName), copy, placer);
    return WriteFile(copy, placer);
}

bool MProjectObjectEntry::Save(const MPathName& projectPath, MFilePlacer* placer)
{
    if (!IsWritten())
        return true;

    const MPathName path = projectPath.WithFileName(fileName);
    FileFailures::Forget();
    if (!WriteFile(path, placer)) {
        Errorf("Could not save object to file '%s'%s", path.GetFullPath().c_str(),
               SaveFailureNote(path).c_str());
        return false;
    }
    MarkSaved();
    return true;
}

bool MProjectObjectEntry::WriteFile(const MPathName& path, MFilePlacer* placer) const
{
    if (IVSTLBased* model = GetModel())
        return model->SaveToFile(path, placer);
    auto* node = object.As<MDependency>();
    // SaveReslice() takes supplier 0, so a reslice without suppliers is written the plain way.
    if (node && !node->GetSuppliers().empty() && object->IsKindOfName("IVReslice"))
        return SaveReslice(*node, path, placer);
    return SavePersistentObject(*object, path, placer);
}
