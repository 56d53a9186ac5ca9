/*
 * Lists the used polyline sets of the open project and lets the user rename, show, hide, colour,
 * delete, fit and export them. An edit goes into the database first and then through Announce,
 * which informs the other listeners and rebuilds the list from the database. Notices about the
 * project, the polylines or the masks lead to the same rebuild, so the rows hold no state of their
 * own.
 */
#include "shell/segmentation/CPolylinesTab.h"

#include "controls/QtValues.h"
#include "core/feedback/Messages.h"
#include "project/CPeloryNTDoc.h"
#include "shell/browser/ListSelection.h"
#include "shell/cad/IgesCommands.h"

namespace {

// Must stay the index of the "Sets" column, which the constructor adds first.
constexpr int kNameColumn = 0;

} // namespace

CPolylinesTab::CPolylinesTab()
    : CProjectTab("Polylines", "tab_polylines.htm")
{
    // FillList adds the cells of a row in the order of these columns.
    m_list->AddTextColumn("Sets", 120, true);
    m_list->AddCheckColumn("V", 30, kImageHidden, kImageVisible);
    m_list->AddTextColumn("Based On", 80);
    SetContent({m_list}, {{"Create", CommandSender(Command::CalculatePolylines)},
                          {"&Delete", [this] { OnDelete(); }},
                          {"Color", [this] { OnColor(); }},
                          {"Fit Surface", [this] { OnFit(Command::FitFreeformSurface); }},
                          {"Fit Curves", [this] { OnFit(Command::FitFreeformCurve); }},
                          {"IGES Export", [this] { OnIgesExport(); }}});
    connect(m_list, &MCtrlList::Changed, this,
            [this](const MCtrlListChange& change) { OnListItemChanged(change); });
}

void CPolylinesTab::FillList()
{
    m_list->Refill([this] {
        // Without a database the loop adds no row, which is how the page is emptied when a project
        // closes.
        for (int slot = 0; m_database && slot < m_database->GetSetCount(); ++slot) {
            if (!m_database->IsSetUsed(slot))
                continue;
            MCtrlListRow& row = m_list->AddRow(slot);
            row.AddCell(ToQString(m_database->GetSetName(slot)), kImagePolylineSet).colour =
                ToQColor(m_database->GetSetColor(slot));
            row.AddCheckCell(m_database->IsSetVisible(slot));
            // The slots below kMaskCount go by mask number: slot 3 shows the name of mask 3. Later
            // slots belong to no mask and stay blank.
            row.AddCell(slot < kMaskCount ? ToQString(m_document->GetMasks().GetMask(slot).name) : QString());
        }
    });
}

void CPolylinesTab::OnInfoNotice(const MUpdateInfo& notice)
{
    switch (notice.code) {
    case NoticeCode::ProjectOpened:
        m_document = dynamic_cast<CPeloryNTDoc*>(notice.GetTarget());
        // Set and cleared together with m_document, because FillList uses the document wherever
        // there is a database.
        m_database = m_document ? m_document->GetCadDocument().GetPolylineDatabase() : nullptr;
        return FillList();
    case NoticeCode::ProjectClosing:
        m_document = nullptr;
        m_database = {};
        return FillList();
    case NoticeCode::ObjectChanged:
        if (notice.GetParamObject<MLayerdBaseGlobal>(0))
            FillList();
        return;
    // The "Based On" column shows mask names, so a change to the masks alone can make the rows out
    // of date.
    case NoticeCode::MaskTableChanged:
    case NoticeCode::ObjectDeleted:
        return FillList();
    default:
        return;
    }
}

void CPolylinesTab::OnListItemChanged(const MCtrlListChange& change)
{
    // A change in any other column is taken as one of the visibility check box.
    if (change.column == kNameColumn)
        m_database->SetSetName(change.data.number, change.cell.text.toStdString());
    else
        m_database->SetSetVisible(change.data.number, change.cell.checked);
    Announce();
}

void CPolylinesTab::OnDelete()
{
    if (!CheckSelection(*m_list, "Please select one or more polylines first."))
        return;
    for (const MCtrlListData& row : m_list->GetSelectedData())
        m_database->ClearSet(row.number);
    // One notice after the loop covers all the cleared sets.
    Announce();
}

void CPolylinesTab::OnColor()
{
    const std::optional<int> slot = RequireOneSet();
    if (!slot)
        return;
    // std::exchange sets the flag and returns its old value, so the loop runs on the first call
    // only. A second fill would overwrite whatever the colours hold by then.
    if (!std::exchange(m_customColoursFilled, true)) {
        for (int mask = 0; mask < kMaskCount; ++mask)
            m_customColours[mask] = ToQColor(m_document->GetMasks().GetMask(mask).color);
    }
    // Where no colour is chosen, the set keeps its own and no notice goes out.
    if (const std::optional<QColor> chosen =
            ChooseColor(ToQColor(m_database->GetSetColor(*slot)), m_customColours)) {
        m_database->SetSetColor(ToIVColor(*chosen), *slot);
        Announce();
    }
}

void CPolylinesTab::OnFit(Command command)
{
    if (const std::optional<int> slot = RequireOneSet()) {
        // Must come before the command is sent, which carries no slot itself.
        m_database->SetActiveSet(*slot);
        CommandSender(command)();
    }
}

void CPolylinesTab::OnIgesExport()
{
    std::vector<int> sets;
    std::ranges::transform(m_list->GetSelectedData(), std::back_inserter(sets), &MCtrlListData::number);
    // The export takes several sets at once, so only an empty selection is turned down.
    if (sets.empty())
        Warnf("Please select one or more polylines first.");
    else
        ExportPolylinesAsIges(*CPeloryNTDoc::GetActive(), sets);
}

std::optional<int> CPolylinesTab::RequireOneSet() const
{
    if (!CheckSelection(*m_list, "Please select a polyline first.", "Please select only one polyline."))
        return std::nullopt;
    // The check has let exactly one row through, so front() exists and is the only one.
    return m_list->GetSelectedData().front().number;
}

void CPolylinesTab::Announce()
{
    // CPolylineSelectorBar compares parameter 0 with its own database and refills only if they are
    // the same.
    MUpdateInfo(this, m_document, NoticeCode::ObjectChanged).SetParamObject(0, m_database.Get()).Send();
    FillList();
}
