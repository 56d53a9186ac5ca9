/*
 * Gives a tube the name, the colour and the popup menu of a nerve, while the path, its drawing and
 * its dragging come from IVTube. The menu depends on the hit code of the tube's HitTest, and the
 * commands that change the path go back to the tube.
 */
#include "dental/nerves/IVNerve.h"

#include "core/object/NameCounters.h"

M_REGISTER_CLASS(IVParNerve, IVParTube);
M_REGISTER_PERSISTENT(IVNerve, "IVNERV", 1, 0, IVTube);

namespace {

constexpr IVColor kNerveColour{255, 128, 0, 16};

} // namespace

IVNerve::IVNerve()
{
    ProposeName({"N%lu", NameCounter::Nerve});
    SetColour(kNerveColour);
}

bool IVNerve::AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode)
{
    menu.AddTitle(Sprintf("Nerve '%s'", GetName().c_str()));
    menu.Add(PopupCommand::Delete, "&Delete");
    menu.Add(PopupCommand::Visible, "&Visible");
    menu.Add(PopupCommand::Properties, "&Properties");
    // A point can be added only on a segment, and deleted only where at least two would remain.
    if (hitCode == kSegment) {
        menu.AddSeparator();
        menu.Add(PopupCommand::AddPoint, "&Add Point");
    } else if (hitCode == kPoint && CanDeletePoint()) {
        menu.AddSeparator();
        menu.Add(PopupCommand::DeletePoint, "D&elete Point");
    }
    return true;
}

// Visibility is switched here. Other commands go to the tube first, and OnShapeCommand sees only
// what the tube has declined.
bool IVNerve::OnCommand(PopupCommand command, IVPar* par, IVEngine& engine)
{
    if (command != PopupCommand::Visible)
        return IVTube::OnCommand(command, par, engine) || OnShapeCommand(command, engine);
    SetVisible(!IsVisible());
    SendChanged(engine);
    return true;
}

bool IVNerve::OnUpdateCommandUI(MPopupItem& item, IVPar*, IVEngine&)
{
    if (item.command == PopupCommand::Visible)
        item.checked = IsVisible();
    return true;
}

// Nothing is written here, and ReadData takes nothing from the stream. The two must stay in step.
bool IVNerve::WriteData(MFileStream&) const
{
    return true;
}

bool IVNerve::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}
