/*
 * Supplies the neutral answers to the mouse: a miss, an unchanged cursor, presses not taken and
 * commands not handled. The two notices that derived classes send go through one helper, which
 * takes sender and target from the engine.
 */
#include "scene/base/IVObjectMouse.h"

#include "core/notices/MUpdateInfo.h"
#include "scene/engine/IVEngine.h"

M_REGISTER_CLASS(IVObjectMouse, IVObject);

namespace {

void SendAbout(IVObject& object, NoticeCode code, const IVEngine& engine)
{
    // This reference lasts until Send() returns, so a receiver that drops the object's other
    // references does not destroy it in the middle of the delivery.
    const MDynHandle keepAlive = object.MakeHandle();
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), code).SetParamObject(0, &object).Send();
}

} // namespace

bool IVObjectMouse::AddPopupItems(IVPar*, MPopupMenu&, int)
{
    // The menu may show even though nothing was added here.
    return true;
}

int IVObjectMouse::HitTest(const MMouseEvent&)
{
    return kMiss;
}

Cursor IVObjectMouse::SetCursor(const MMouseEvent&)
{
    return Cursor::Unchanged;
}

bool IVObjectMouse::OnLButtonDown(const MMouseEvent&)
{
    return false;
}

void IVObjectMouse::OnLButtonUp(const MMouseEvent&) {}

void IVObjectMouse::OnLButtonDblClk(const MMouseEvent&) {}

bool IVObjectMouse::OnRButtonDown(const MMouseEvent&)
{
    return false;
}

void IVObjectMouse::OnRButtonUp(const MMouseEvent&) {}

void IVObjectMouse::OnLButtonDrag(const MMouseEvent&) {}

void IVObjectMouse::OnRButtonDrag(const MMouseEvent&) {}

bool IVObjectMouse::OnCommand(PopupCommand, IVPar*, IVEngine&)
{
    return false;
}

bool IVObjectMouse::OnUpdateCommandUI(MPopupItem&, IVPar*, IVEngine&)
{
    return false;
}

void IVObjectMouse::SendDeleted(const IVEngine& engine)
{
    SendAbout(*this, NoticeCode::ObjectDeleted, engine);
}

void IVObjectMouse::SendChanged(const IVEngine& engine)
{
    SendAbout(*this, NoticeCode::ObjectChanged, engine);
}
