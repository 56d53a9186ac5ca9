// The commands of CImplantsTab that place, move and order implants.

#include "controls/frame/MBitmapMenu.h"
#include "dental/reslices/IVReslice.h"
#include "project/planning/ImplantOrder.h"
#include "project/planning/MImplantPlanner.h"
#include "scene/notices/MUpdateMouse.h"
#include "shell/planning/dialogs/AlongCurveDialogs.h"
#include "shell/planning/dialogs/CChooseCrossSectionDlg.h"
#include "shell/planning/tabs/CImplantsTab.h"

namespace {

// The names keep the order of the objects, so an index chosen in a dialog also picks the object
// from the same container.
QStringList NamesOf(const auto& objects)
{
    QStringList names;
    for (const auto& object : objects)
        names.append(ToQString(object->GetName()));
    return names;
}

} // namespace

// Ties each command of the "Automatic" menu to its handler. The commands are enabled only while
// there is a document, which is why the handlers use GetDoc() without testing it.
void CImplantsTab::AddAutomaticCommands()
{
    static constexpr std::pair<Command, void (CImplantsTab::*)()> kCommands[] = {
        {Command::DuplicateImplant, &CImplantsTab::OnDuplicate},
        {Command::TranslateImplant, &CImplantsTab::OnTranslate},
        {Command::NewImplantAtDistance, &CImplantsTab::OnImplantAtDistance},
        {Command::NewImplantsBetween, &CImplantsTab::OnImplantsBetween},
        {Command::AttachCrossSection, &CImplantsTab::OnAttachCrossSection},
        {Command::SortImplants, &CImplantsTab::OnSort},
        {Command::RenumberImplants, &CImplantsTab::OnRenumber},
    };
    // bind_front stores this tab's pointer with the member function, which leaves a callable
    // without arguments. Both it and the state check need the tab to outlive its commands.
    for (const auto& [command, handler] : kCommands)
        AddCommand(command, std::bind_front(handler, this),
                   [this] { return MCommandState{GetDoc() != nullptr}; });
}

void CImplantsTab::ShowAutomaticMenu(QWidget& button)
{
    // The menu holds commands, not handlers, so an entry works only if its command is also in the
    // table of AddAutomaticCommands().
    MBitmapMenu menu("Automatic Implant Planning",
                     {{"Duplicate", Command::DuplicateImplant},
                      {"Translate", Command::TranslateImplant},
                      kSeparator,
                      {"New implant at distance", Command::NewImplantAtDistance},
                      {"New implants between 2", Command::NewImplantsBetween},
                      {"Attach Cross-Section", Command::AttachCrossSection},
                      kSeparator,
                      {"Sort", Command::SortImplants},
                      {"Renumber", Command::RenumberImplants}},
                     this);
    // The corner is in the button's own coordinates and must be turned into screen coordinates for
    // the menu to open right below it.
    menu.exec(button.mapToGlobal(button.rect().bottomLeft()));
}

bool CImplantsTab::CheckHasCurve() const
{
    if (!GetDoc()->HasPanoramicCurve())
        Warnf("Please create a panoramic curve first.");
    return GetDoc()->HasPanoramicCurve();
}

void CImplantsTab::SelectImplantTool() const
{
    MUpdateMouse(this, GetDoc(), MouseToolId::SelectImplant).Send();
}

void CImplantsTab::OnDuplicate()
{
    // Needs no curve, unlike the commands below that place or move an implant along one.
    if (const auto implant = RequireOneImplant())
        MImplantPlanner(*GetDoc()).Duplicate(*implant);
}

void CImplantsTab::OnTranslate()
{
    const auto implant = RequireOneImplant();
    const auto curves = GetCurves();
    if (!implant || curves.empty())
        return;
    // The index refers to the very vector whose names the dialog was given; fetching the curves
    // again after the dialog could make it point to another curve.
    if (CTranslateImplantDlg dialog(NamesOf(curves)); dialog.DoModal())
        MImplantPlanner(*GetDoc()).Translate(*implant, *curves[dialog.GetCurveIndex()], dialog.GetDistance(),
                                             dialog.GetSide());
}

void CImplantsTab::OnImplantAtDistance()
{
    // The curve is checked first and the selection only if there is one, so the user gets one
    // warning at a time. A null handle stands for either failure.
    const auto implant = CheckHasCurve() ? RequireOneImplant() : MRefHandle<IVCylImplant>();
    if (!implant)
        return;
    const auto curves = GetCurves();
    CImplantAtDistanceDlg dialog(NamesOf(curves));
    // The planner runs only after the dialog is accepted, and the mouse tool changes only if the
    // planner reports success. Cancelling therefore leaves both the implants and the tool as they
    // were.
    if (dialog.DoModal()
        && MImplantPlanner(*GetDoc()).AddAtDistance(*implant, *curves[dialog.GetCurveIndex()],
                                                    dialog.GetDistance(), dialog.GetSide(),
                                                    dialog.GetModelling()))
        SelectImplantTool();
}

void CImplantsTab::OnImplantsBetween()
{
    const auto pair = m_list->GetSelectedObjects<IVCylImplant>();
    // Both elements of the pair are used below, so any other count must end here.
    if (pair.size() != 2) {
        Warnf("%s", pair.empty() ? "Please select 2 implants first." : "Please select only 2 implants.");
        return;
    }
    if (!CheckHasCurve())
        return;
    const auto curves = GetCurves();
    CAutoPlanBetweenImplantsDlg dialog(NamesOf(curves));
    // As in OnImplantAtDistance(), the order of the conditions matters: dialog, then planner, then
    // tool.
    if (dialog.DoModal()
        && MImplantPlanner(*GetDoc()).AddBetween(*pair[0], *pair[1], *curves[dialog.GetCurveIndex()],
                                                 dialog.GetDistance(), dialog.GetNumber(),
                                                 dialog.GetModelling()))
        SelectImplantTool();
}

void CImplantsTab::OnAttachCrossSection()
{
    const auto implant = RequireOneImplant();
    if (!implant)
        return;
    const MImplantPlanner planner(*GetDoc());
    // Kept in a variable because it serves twice: for the names in the dialog and, by index, for
    // the section that is attached.
    const auto crossSections = planner.GetCrossSections();
    const auto curves = GetCurves();
    // An implant without a turn angle starts the dialog at 0.
    CChooseCrossSectionDlg dialog(NamesOf(crossSections), NamesOf(curves),
                                  implant->GetTurnAngle().value_or(0));
    if (!dialog.DoModal())
        return;

    using enum CChooseCrossSectionDlg::Mode;
    // The modes that pick from a list also require that list to have entries, since an index into
    // an empty vector would be out of range. Choosing such a mode with nothing to pick attaches
    // nothing.
    if (dialog.GetMode() == Turned)
        planner.AttachTurned(*implant, dialog.GetTurnAngle());
    else if (dialog.GetMode() == Existing && !crossSections.empty())
        planner.AttachTo(*implant, *crossSections[dialog.GetCrossSectionIndex()]);
    else if (dialog.GetMode() == OnCurve && !curves.empty())
        planner.AttachOnCurve(*implant, *curves[dialog.GetCurveIndex()]);
}

void CImplantsTab::OnSort()
{
    // Reorders the document's own list by the X of the top points. FillList() walks that same
    // list, so the rows take the new order.
    SortImplants(GetDoc()->GetCadDocument().GetImplants(), IVCylImplant::SortKey::TopPointX);
    // Called directly, because no notice is sent here that would start the delayed refill.
    FillList();
}

void CImplantsTab::OnRenumber()
{
    const MDynHandleArray& implants = GetDoc()->GetCadDocument().GetImplants();
    // All implants get their numbers before the first notice goes out, so whoever handles one
    // finds the numbering complete. The notices are sent one by one, yet the page's timer turns
    // them into a single refill.
    RenumberImplants(implants);
    for (const MDynHandle& implant : implants)
        GetDoc()->SendObjectChanged(*implant.As<IVCylImplant>());
}
