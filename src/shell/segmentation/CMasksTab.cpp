/*
 * Lists the masks in use and runs commands on the selected ones. Each row carries the number of
 * its mask, by which the methods reach the mask volume, so the rows are only a view that FillList
 * rebuilds. Changes are sent through Announce, which refills the list afterwards, and incoming
 * notices refill it too. Creating, deleting, clearing and duplicating run inside ChangeMasks of
 * the document, so that their steps count as one change. MaskTableChanged supplies the document
 * and the volume, and ProjectClosing drops them.
 */
#include "shell/segmentation/CMasksTab.h"

#include "controls/QtValues.h"
#include "project/CPeloryNTDoc.h"
#include "render/MWaitCursor.h"
#include "scene/notices/MUpdateMouse.h"
#include "shell/browser/ListSelection.h"
#include "shell/frame/MaskNotices.h"
#include "views/CPelNTView.h"

namespace {

// The order must match that of InitColumns and of the cells added in FillList.
enum ColumnIndex { kNameColumn, kActiveColumn, kVisibleColumn };

constexpr char kNoMaskSelected[] = "Please select a mask first.";

/// The parameters of MaskChange::Created.
constexpr int kEmptyMask = 0;
constexpr int kWithDefaultThresholds = 1;

} // namespace

CMasksTab::CMasksTab()
    : CProjectTab("Masks", "id_maskpage.htm")
{
    InitColumns();
    SetContent({m_list}, {{"Create", [this] { OnCreate(); }},
                          {"Delete", [this] { OnDelete(); }},
                          {"Duplicate", [this] { OnDuplicate(); }},
                          {"Clear", [this] { OnClear(); }},
                          {"Histogram", [this] { OnHistogram(); }},
                          {"Export 3DD", [this] { OnExport3dd(); }},
                          {"LYF", [this] { SendCommandForSelection(Command::LyfModule); }},
                          {"Calc 3D", [this] { SendCommandForSelection(Command::Calculate3D); }},
                          {"Calc Poly", [this] { SendCommandForSelection(Command::CalculatePolylines); }}});
    m_list->mayChange = [this](const MCtrlListChange& change) { return OnListItemChanging(change); };
    connect(m_list, &MCtrlList::Changed, this,
            [this](const MCtrlListChange& change) { OnListItemChanged(change); });
}

void CMasksTab::InitColumns()
{
    m_list->AddTextColumn("Name", 80, true);
    m_list->AddCheckColumn("Active", 25, kImageInactive, kImageActive);
    m_list->AddCheckColumn("Visible", 25, kImageHidden, kImageVisible);
    m_list->AddColumn("Lower Threshold", 35, {ListSort::Integer});
    m_list->AddColumn("Higher Threshold", 35, {ListSort::Integer});
}

void CMasksTab::FillList()
{
    m_list->Refill([this] {
        // Without a volume the loop adds nothing, which empties the list. Unused slots are
        // skipped, so with slots 0 and 2 in use the rows 0 and 1 carry the numbers 0 and 2.
        for (int index = 0; m_masks && index < kMaskCount; ++index) {
            const MMaskInfo& mask = m_masks->GetMask(index);
            if (!mask.inUse)
                continue;
            const auto [low, high] = mask.thresholds[0];
            MCtrlListRow& row = m_list->AddRow(index);
            row.AddCell(ToQString(mask.name), kImageMask).colour = ToQColor(mask.color);
            row.AddCheckCell(index == m_masks->GetCurrentMask());
            row.AddCheckCell(mask.visible);
            // Both thresholds stay blank for a mask that was not thresholded. An upper one at the
            // highest grey value stays blank too, since it excludes nothing.
            row.AddCell(mask.thresholded ? QString::number(low) : QString());
            row.AddCell(mask.thresholded && high < kMaxGreyValue ? QString::number(high) : QString());
        }
    });
}

void CMasksTab::OnInfoNotice(const MUpdateInfo& notice)
{
    switch (notice.code) {
    case NoticeCode::MaskTableChanged:
        m_document = dynamic_cast<CPeloryNTDoc*>(notice.GetTarget());
        // A target that is not a CPeloryNTDoc leaves both references empty, and the list with
        // them.
        m_masks = m_document ? m_document->GetProject().GetMaskVolume() : MMaskVolumeRef();
        return FillList();
    case NoticeCode::ProjectClosing:
        m_document = nullptr;
        m_masks = {};
        m_thresholding = false;
        return FillList();
    case NoticeCode::MaskThresholds:
        // Preview steps leave the list as it is; the thresholds are read again at the other steps.
        if (!notice.HasSubCode(ThresholdStep::Preview))
            FillList();
        return;
    case NoticeCode::ObjectDeleted:
    case NoticeCode::OrientationChanged:
        return FillList();
    default:
        return;
    }
}

void CMasksTab::OnOtherNotice(MUpdateBase& notice)
{
    // Holds as long as the threshold tool is the one last chosen; another tool clears it.
    if (const auto* mouse = notice.DynCast<MUpdateMouse>())
        m_thresholding = mouse->tool == MouseToolId::Threshold;
}

// Decides whether an edit may happen. The active tick can be set but not removed, so the list
// cannot leave the project without an active mask, and it is locked during thresholding. The
// active mask cannot be hidden. Other columns pass.
bool CMasksTab::OnListItemChanging(const MCtrlListChange& change) const
{
    if (!m_masks)
        return false;
    const bool isActive = change.data.number == m_masks->GetCurrentMask();
    if (change.column == kActiveColumn)
        return change.cell.checked && !m_thresholding;
    return change.column != kVisibleColumn || change.cell.checked || !isActive;
}

void CMasksTab::OnListItemChanged(const MCtrlListChange& change)
{
    const int index = change.data.number;
    // Needs a volume, which OnListItemChanging has made sure of by refusing edits without one.
    MMaskInfo& mask = m_masks->GetMask(index);
    if (change.column == kNameColumn) {
        mask.name = change.cell.text.toStdString();
        Announce(MaskChange::SelectionChanged, index);
    } else if (change.column == kActiveColumn) {
        m_masks->SetCurrentMask(index);
        // Shown along with becoming active, which keeps the rule that the active mask is visible.
        // The refill in Announce then takes the tick from the row that was active before.
        mask.SetVisible(true);
        Announce(MaskChange::MadeCurrent, index);
    } else {
        mask.SetVisible(change.cell.checked);
        Announce(MaskChange::DisplayChanged, index);
    }
}

void CMasksTab::OnCreate()
{
    const std::optional<int> index = RequireFreeMask();
    if (!index)
        return;
    if (CPelNTView::AreImagesUnloadedFor3D()) {
        Informf("Impossible to create a new mask while the image files have been unloaed.\n"
                "Please de-activate all 3D views.");
        return;
    }
    // A preview belongs to the mask that is active now.
    if (std::exchange(m_thresholding, false))
        MUpdateMouse(this, m_document, MouseToolId::Selection).Send();

    const MWaitCursor waiting;
    // As one change, which the browser and the panes follow: where memory runs short, there is no new mask.
    m_document->ChangeMasks("Create", [&] {
        // The slot was only looked up, not taken. Whether the notice has filled it shows in inUse;
        // if not, the active mask stays as it was.
        Announce(MaskChange::Created, kWithDefaultThresholds);
        if (m_masks->GetMask(*index).inUse) {
            m_masks->SetCurrentMask(*index);
            Announce(MaskChange::MadeCurrent, *index);
        }
    });
}

void CMasksTab::OnDelete()
{
    if (!CheckSelection(*m_list, kNoMaskSelected)
        || !ConfirmDeletion("Are you sure you want to delete the selected mask(s) ?"))
        return;
    // Where memory runs short, every selected mask is still there.
    m_document->ChangeMasks("Delete", [&] {
        for (const MCtrlListData& row : m_list->GetSelectedData()) {
            // The active mask is passed over and the rest still goes: with 1, 2 and 3 selected and
            // 2 active, 1 and 3 are deleted.
            if (row.number == m_masks->GetCurrentMask())
                Warnf("The active mask cannot be deleted.");
            else
                Announce(MaskChange::Deleted, row.number);
        }
    });
}

void CMasksTab::OnClear()
{
    if (!CheckSelection(*m_list, kNoMaskSelected)
        || !ConfirmDeletion("Are you sure you want to clear the selected mask(s) ?"))
        return;
    // Where memory runs short, no selected mask has lost its voxels.
    m_document->ChangeMasks("Clear", [&] {
        // The active mask may be among these, unlike in OnDelete, because clearing keeps the mask
        // itself.
        for (const MCtrlListData& row : m_list->GetSelectedData())
            Announce(MaskChange::Cleared, row.number);
    });
}

void CMasksTab::OnDuplicate()
{
    if (!CheckSelection(*m_list, "Please select a mask to duplicate.",
                        "Please select only one mask to duplicate."))
        return;
    // The check above lets exactly one selected row through, so there is a first one to take.
    const int source = m_list->GetSelectedData().front().number;
    const std::optional<int> index = RequireFreeMask();
    if (!index)
        return;

    // The new slot is taken before its record is filled: a copy that cannot be made whole leaves none.
    m_document->ChangeMasks("Duplicate", [&] {
        Announce(MaskChange::Created, kEmptyMask);
        MMaskInfo& copy = m_masks->GetMask(*index);
        // Works on a copy of the source's record, in which the new mask keeps its own name and
        // colour so that the two can be told apart.
        MMaskInfo values = m_masks->GetMask(source);
        values.name = copy.name;
        values.color = copy.color;
        copy.Assign(values);
        m_masks->CopyMaskBits(m_masks->GetMaskBit(source), m_masks->GetMaskBit(*index));
        // Sent after both the record and the voxels are in place, so that receivers see the
        // finished copy.
        Announce(MaskChange::ThresholdsEdited, *index);
        // The slices do not repaint for new thresholds, and the copy has voxels to show.
        Announce(MaskChange::DisplayChanged, *index);
    });
}

void CMasksTab::OnHistogram()
{
    if (const std::optional<int> mask = RequireOneMask())
        m_document->CalcMaskHistogram(*mask);
}

void CMasksTab::OnExport3dd()
{
    if (const std::optional<int> mask = RequireOneMask())
        m_document->OnExport3dd(*mask);
}

// Marks the selected masks for the length of one command, which finds them by that mark. With
// nothing selected the command is sent all the same.
void CMasksTab::SendCommandForSelection(Command command)
{
    // Held locally because a notice during the command may replace or drop m_masks, and the marks
    // have to be cleared on the volume where they were set.
    const MMaskVolumeRef masks = m_masks;
    for (const MCtrlListData& row : m_list->GetSelectedData())
        masks->GetMask(row.number).SetSelected(true);
    CommandSender(command)();
    // Clears the marks of all the masks, not only of those set above.
    for (int index = 0; masks && index < kMaskCount; ++index)
        masks->GetMask(index).SetSelected(false);
}

// Returns the next free slot without taking it. With no project open it returns nothing and stays
// silent; the message is for a full table.
std::optional<int> CMasksTab::RequireFreeMask() const
{
    const std::optional<int> index = m_masks ? m_masks->PeekFreeMask() : std::nullopt;
    if (m_masks && !index)
        Informf("Sorry, no more free masks available.");
    return index;
}

std::optional<int> CMasksTab::RequireOneMask() const
{
    if (!CheckSelection(*m_list, kNoMaskSelected, "Please select only one mask."))
        return std::nullopt;
    return m_list->GetSelectedData().front().number;
}

// The document and the volume must be set. The list is refilled after the notice, so that it shows
// what the receivers have done.
void CMasksTab::Announce(MaskChange change, int parameter)
{
    SendMaskChange(this, m_document, m_masks, change, parameter);
    FillList();
}
