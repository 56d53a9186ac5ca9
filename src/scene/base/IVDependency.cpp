#include "scene/base/IVDependency.h"

#include "core/io/MFileStream.h"

M_REGISTER_PERSISTENT(IVDependency, "IVDEPD", 2, 0, IVObjectMouse, MDependency);

void IVDependency::CopyFrom(const MDynBase& source)
{
    IVObject::CopyFrom(source);
    MDependency::CopyFrom(source);
    if (const auto* other = source.DynCast<IVDependency>())
        m_name = other->m_name;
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
    return stream.ReadValues(m_name);
}
