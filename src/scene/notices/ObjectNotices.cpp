/*
 * Stores the notices that refer to an object, and deletes an object together with what depends on
 * it. Each class writes only its own fields, so the delete notice adds none to the reference of
 * its base.
 */
#include "scene/notices/ObjectNotices.h"

#include "core/io/MFileStream.h"
#include "scene/base/MDependency.h"

M_REGISTER_PERSISTENT(MUpdateBaseDependency, "MUBDEP", 2, 0, MUpdateBase, MUID);
M_REGISTER_PERSISTENT(MUpdateColor, "MUCOL", 2, 0, MUpdateBaseDependency);
M_REGISTER_PERSISTENT(MUpdateObjectDelete, "MUODEL", 2, 0, MUpdateBaseDependency);
M_REGISTER_CLASS(MUpdateDeleteTreeItem, MUpdateBase);
M_REGISTER_CLASS(MUpdateLookAt, MUpdateBase);
M_REGISTER_CLASS(MUpdateMirror, MUpdateBase);
M_REGISTER_CLASS(MUpdateSTLBased, MUpdateBase);

bool MUpdateBaseDependency::WriteData(MFileStream& stream) const
{
    return MUID::WriteReference(stream, m_object);
}

bool MUpdateBaseDependency::ReadData(MFileStream& stream, MChunkVersion)
{
    m_object.Release();
    return MUID::ReadReference(stream, m_object);
}

bool MUpdateColor::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(colour, uint8_t{flag});
}

bool MUpdateColor::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(colour) && stream.ReadFlag(flag);
}

bool MUpdateObjectDelete::WriteData(MFileStream&) const
{
    return true;
}

bool MUpdateObjectDelete::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

int MUpdateDeleteTreeItem::Send()
{
    // The object's own notice goes out while its links are still whole, and only the result of
    // that delivery is returned.
    const int sending = MUpdateBase::Send();
    auto* node = m_item.As<MDependency>();
    if (!node)
        return sending;
    // Counted as well, since a dependant that does not know its supplier never leaves the list.
    const MDynHandleArray& dependants = node->GetDependants();
    // Each nested Send() ends by unlinking its dependant, so the list shrinks during the loop and
    // is read afresh from the back. With A and B listed, B goes with all its own dependants, then
    // A.
    for (int left = dependants.GetCount(); left > 0 && !dependants.empty(); --left)
        MUpdateDeleteTreeItem(GetSender(), GetTarget(), dependants.back()).Send();
    node->RemoveFromSuppliers();
    return sending;
}
