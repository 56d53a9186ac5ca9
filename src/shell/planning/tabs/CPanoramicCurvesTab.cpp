/*
 * Lists the panoramic curves and passes the check boxes straight on to the curve of the row.
 * Creating and reformatting go out as commands, while deletion is handled here after the user
 * confirms. Rows are rebuilt from the document's list, in its order.
 */
#include "shell/planning/tabs/CPanoramicCurvesTab.h"

#include "controls/QtValues.h"
#include "dental/curve/IVDentalPolyline.h"

namespace {

enum ListColumn { kLabel, kActive, kVisible };

// Handles the two check columns; a change in the label column has no effect. The curve's own
// methods are called and no notice is sent from here.
void OnListItemChanged(const MCtrlListChange& change)
{
    IVDentalPolyline& curve = *change.data.object.As<IVDentalPolyline>();
    if (change.column == kActive)
        change.cell.checked ? curve.Activate() : curve.Deactivate();
    else if (change.column == kVisible)
        change.cell.checked ? curve.Show() : curve.Hide();
}

} // namespace

CPanoramicCurvesTab::CPanoramicCurvesTab()
    : CPlanningTab("Panoramic Curves", "id_pancurvespage.htm")
{
    m_list->AddTextColumn("Label", 0);
    m_list->AddCheckColumn("Active", 20, kImageInactive, kImageActive);
    m_list->AddCheckColumn("Visible", 20, kImageHidden, kImageVisible);
    // A free function has no receiver of its own, so the tab is given as context: Qt then drops
    // the connection when the tab is destroyed.
    connect(m_list, &MCtrlList::Changed, this, OnListItemChanged);
    SetContent({m_list}, {{"Create", CommandSender(Command::ManualPanoramicCurve)},
                          {"&Delete", [this] { OnDelete(); }},
                          {"&Reformat", CommandSender(Command::ReformatCurve)},
                          {"Create Up", CommandSender(Command::AutomaticCurveUp)},
                          {"Create Down", CommandSender(Command::AutomaticCurveDown)}});
}

bool CPanoramicCurvesTab::Lists(const MDynBase& object) const
{
    return object.IsKindOf<IVDentalPolyline>();
}

void CPanoramicCurvesTab::FillList()
{
    m_list->Refill([this] {
        for (const auto& curve : GetObjects<IVDentalPolyline>(&CCadDocument::GetPanoramicCurves)) {
            MCtrlListRow& row = m_list->AddRow(curve.Get());
            row.AddCell(ToQString(curve->GetName()));
            row.AddCheckCell(curve->IsActive());
            row.AddCheckCell(curve->IsVisible());
        }
    });
}

void CPanoramicCurvesTab::OnDelete()
{
    // The chosen curves are collected before the first is deleted, so the loop doesn't depend on
    // the list's selection.
    for (const MDynHandle& curve :
         ChooseForDeletion(*m_list, "Please select some Panoramic Curves first.",
                           "Are you sure you want to delete the selected Panoramic Curve(s) ?"))
        DeleteTreeItem(curve);
}
