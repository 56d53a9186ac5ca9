/*
 * Places, draws and tests one side letter, whose rectangle serves both as the text box and as the
 * area that reacts to the pointer.
 */
#include "scene/image/MHotSpot.h"

#include "render/context/MDeviceContext.h"
#include "scene/interaction/MPopupMenu.h"

void MHotSpot::SetCentred(MPoint centre, int size)
{
    // Half the size goes to each side of the centre, rounded down: 24 gives 12 and 12, while 15
    // gives 7 and 7, a width of 14.
    rect = MRect().Moved(centre).Inflated(size / 2, size / 2);
}

bool MHotSpot::HitTest(MPoint point)
{
    hit = rect.Contains(point);
    return hit;
}

void MHotSpot::Draw(MDeviceContext& dc) const
{
    const MSavedDC saved(dc);
    dc.SetTextColor(label == "X" ? IVColor::Red : IVColor::Yellow);
    dc.SetBkMode(BackgroundMode::Opaque);
    dc.DrawText(label, rect, kCentredText);
}

bool MHotSpot::OnClick(MPoint point, MPopupMenu& menu)
{
    // Testing first also records the result in `hit`, and a miss leaves the menu untouched.
    if (!HitTest(point))
        return false;
    menu.Add(PopupCommand::OrientAnterior, "&Anterior");
    menu.Add(PopupCommand::OrientPosterior, "&Posterior");
    menu.AddSeparator();
    menu.Add(PopupCommand::OrientTop, "&Top");
    menu.Add(PopupCommand::OrientBottom, "&Bottom");
    menu.AddSeparator();
    menu.Add(PopupCommand::OrientLeft, "&Left");
    menu.Add(PopupCommand::OrientRight, "&Right");
    return true;
}

Cursor MHotSpot::OnSetCursor(MPoint point)
{
    return HitTest(point) ? Cursor::PointingHand : Cursor::Unchanged;
}
