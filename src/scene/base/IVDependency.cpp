/*
 * Gives objects made with the mouse a stored name, a popup menu and a cursor. The name goes into
 * the IVDependency chunk where the object's class chain holds one, and otherwise into a small
 * chunk behind the data of the object's own class. WriteBehindData() and ReadBehindData() choose
 * by the same test, and have to be changed together.
 */
#include "scene/base/IVDependency.h"

#include "core/io/MChunkIndex.h"
#include "core/io/MFileStream.h"

#include <algorithm>

M_REGISTER_PERSISTENT(IVDependency, "IVDEPD", 2, 0, IVObjectMouse, MDependency);

namespace {

/// The name of an object whose class chunk holds no "IVDEPD" chunk, behind its "DATA".
MChunkHeader MakeNameHeader()
{
    return {"NAME", {1, 0}};
}

/// Whether the chunk of the class holds that of `wanted`: a base that is not stored ends the chain.
bool HoldsChunkOf(const MDynClassDesc& chunkClass, const MDynClassDesc& wanted)
{
    return &chunkClass == &wanted
           || std::ranges::any_of(chunkClass.GetBases(), [&](const MDynClassDesc* base) {
                  return base->IsPersistent() && HoldsChunkOf(*base, wanted);
              });
}

} // namespace

void IVDependency::ProposeName(NumberedName name)
{
    m_name = TakeName(name);
    m_nameIsProposed = true;
}

void IVDependency::CopyFrom(const MDynBase& source)
{
    // Both bases copy their own share first; the name follows only if the source is an
    // IVDependency too.
    IVObject::CopyFrom(source);
    MDependency::CopyFrom(source);
    if (const auto* other = source.DynCast<IVDependency>()) {
        m_name = other->m_name;
        m_nameIsProposed = other->m_nameIsProposed;
    }
}

bool IVDependency::AddShapePopupItems(MPopupMenu& menu, int hitCode, std::string_view title)
{
    if (hitCode == kMiss)
        return false;
    menu.AddTitle(title);
    menu.Add(PopupCommand::Delete, "&Delete");
    menu.Add(PopupCommand::Properties, "&Properties");
    return true;
}

bool IVDependency::OnShapeCommand(PopupCommand command, const IVEngine& engine)
{
    switch (command) {
    case PopupCommand::Delete:
        SendDeleted(engine);
        return true;
    case PopupCommand::Properties:
        // When EditProperties() returns false no change is sent, but the command still counts as
        // handled.
        if (EditProperties())
            SendChanged(engine);
        return true;
    default:
        return false;
    }
}

Cursor IVDependency::GetShapeCursor(const MMouseEvent& event)
{
    return event.hitCode == kMiss ? Cursor::Unchanged : Cursor::Arrow;
}

bool IVDependency::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_name);
}

bool IVDependency::ReadData(MFileStream& stream, MChunkVersion)
{
    m_nameIsProposed = false;
    return stream.ReadValues(m_name);
}

bool IVDependency::WriteBehindData(MFileStream& stream, const MDynClassDesc& chunkClass) const
{
    if (!MDynBase::WriteBehindData(stream, chunkClass))
        return false;
    // Only the chunk of the object's own class may carry the name, so those of its bases add
    // nothing, and neither does a class whose chain already stores it through WriteData().
    return &chunkClass != &GetDynClass() || HoldsChunkOf(chunkClass, IVDependency::Class())
           || WriteChunk(stream, MakeNameHeader(), [&] { return stream.WriteValues(m_name); });
}

bool IVDependency::ReadBehindData(MFileStream& stream, const MDynClassDesc& chunkClass,
                                  const MChunkIndex& subChunks, const MChunkHeader* data)
{
    if (!MDynBase::ReadBehindData(stream, chunkClass, subChunks, data))
        return false;
    if (&chunkClass != &GetDynClass() || HoldsChunkOf(chunkClass, IVDependency::Class()))
        return true;
    // A missing name chunk is no error: the object keeps the name it has.
    const MChunkHeader* const chunk = subChunks.FindNext(stream, MakeNameHeader());
    if (!chunk)
        return true;
    MText name;
    // A name that runs past the end of its chunk fails the read before SetName() changes anything.
    if (!stream.ReadValues(name) || stream.Tell() > chunk->GetEnd())
        return false;
    SetName(std::move(name));
    return true;
}
