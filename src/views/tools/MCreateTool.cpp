/*
 * Shared work of the tools that create objects: conversion between pixels and world points along
 * the document's object axis, the position read-out, and the notices that add an object or change
 * the tool. AttachDocument has to run before any conversion, because it supplies the axis.
 */
#include "views/tools/MCreateTool.h"

#include "core/notices/MUpdateInfo.h"
#include "project/CPeloryNTDoc.h"
#include "scene/engine/IVEngine.h"
#include "scene/notices/MUpdateMouse.h"
#include "views/tools/ToolsOfAllPanes.h"

CCreationInfoDlg& MCreateTool::GetCreationInfo()
{
    return ToolsOfAllPanes().creationInfo;
}

void MCreateTool::AttachDocument(CPeloryNTDoc& document)
{
    // This is a copy, so it must be taken again when the document's axis changes.
    m_axis.Copy(document.GetObjectAxis());
}

Cursor MCreateTool::SetCursor(const MMouseEvent& event)
{
    return event.HasDepth() ? m_cursor : Cursor::Unchanged;
}

Vec3f MCreateTool::ToWorld(const MMouseEvent& event) const
{
    // A tool's event comes with no particular object placed in the engine, so the axis is set
    // before each conversion.
    event.engine.SetObjectAxis(m_axis);
    return event.engine.DeviceToWorld(event.point);
}

MPoint MCreateTool::ToPixel(IVEngine& engine, Vec3f point) const
{
    engine.SetObjectAxis(m_axis);
    const Vec3f device = engine.WorldToDevice(point);
    return {RoundTo(device.x), RoundTo(device.y)};
}

void MCreateTool::ShowPosition(const MMouseEvent& event) const
{
    if (event.HasDepth())
        GetCreationInfo().SetCoordinates(ToWorld(event));
    else
        GetCreationInfo().SetNoPoint();
}

void MCreateTool::Announce(const IVEngine& engine, IVObject& object)
{
    // The handle holds the parameter until the notice has been sent.
    const MRefHandle<IVPar> par = object.CreateDefaultPar();
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ObjectAdded)
        .SetParamObject(0, &object)
        .SetParamObject(1, par.Get())
        .Send();
}

void MCreateTool::SwitchTo(const IVEngine& engine, MouseToolId tool)
{
    MUpdateMouse(engine.GetSender(), engine.GetTarget(), tool).Send();
}

void MCreateTool::ReturnToPreviousTool(const IVEngine& engine) const
{
    MUpdateMouse notice(engine.GetSender(), engine.GetTarget());
    // No tool to return to is named: each controller finds it in its own list, and acts only if
    // the tool given up was its active one or the one it had replaced by a fallback.
    notice.back = true;
    notice.givenUp = GetId();
    notice.Send();
}
