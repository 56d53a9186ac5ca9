/*
 * Keeps two lists in step with the document: its cross-section sets, and the members of one
 * current set, m_currentSet. A refill rebuilds the sets first, because the lower list is drawn
 * from m_currentSet and that set must still have a row above. Selecting a set replaces
 * m_currentSet and refills only the lower list. Both lists report edits to one handler, which
 * changes the object and then announces the change through the document.
 */
#include "shell/planning/tabs/CCrossSectionsTab.h"

#include "controls/QtValues.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"

namespace {

// Follows the order in which the constructor adds columns to both lists, so one handler can test
// the column without knowing which list it came from.
enum ListColumn { kName, kVisible };

} // namespace

CCrossSectionsTab::CCrossSectionsTab()
    : CPlanningTab("Cross-Sections", "id_crossectionpage.htm")
{
    for (const auto& [list, title] :
         {std::pair(m_sets, "Cross-Section Sets"), {m_sections, "Cross-Sections"}}) {
        list->AddTextColumn(title, 0, true);
        list->AddCheckColumn("V", 20, kImageHidden, kImageVisible);
        connect(list, &MCtrlList::Changed, this, &CCrossSectionsTab::OnListItemChanged);
    }
    // The lower list alone has this third column: a section's row takes three cells, a set's row
    // two.
    m_sections->AddTextColumn("Turn Angle", 70, false, Qt::AlignRight);
    connect(m_sets, &MCtrlList::itemSelectionChanged, this, &CCrossSectionsTab::OnSetSelected);

    SetContent({m_sets,
                Row({MakeButton("Look At", [this] { OnLookAtSet(); }),
                     MakeButton("Delete", [this] { OnDeleteSets(); }), kStretch}),
                m_sections},
               {{"Create", CommandSender(Command::ManualCrossSection)},
                {"Delete", [this] { OnDeleteSections(); }},
                {"Select All", [this] { m_sections->selectAll(); }},
                {"Look At", [this] { OnLookAtSection(); }}});
}

bool CCrossSectionsTab::Lists(const MDynBase& object) const
{
    return object.IsKindOf<IVResliceSet>() || object.IsKindOf<IVReslice>();
}

void CCrossSectionsTab::FillList()
{
    m_sets->Refill([this] { FillSetList(); });
    // Looked up after the refill, so a set that has just left the document is released before the
    // lower list could be filled from it.
    if (m_sets->FindRow(m_currentSet.Get()) < 0)
        m_currentSet.Release();
    m_sections->Refill([this] { FillSectionList(); });
}

void CCrossSectionsTab::FillSetList()
{
    for (const auto& set : GetObjects<IVResliceSet>(&CCadDocument::GetResliceSets)) {
        // Lists() does accept these sets, so a notice about one refills the page without giving it
        // a row.
        if (set->IsKindOf<IVResliceSetMultiPanoramic>())
            continue;
        MCtrlListRow& row = m_sets->AddRow(set.Get());
        row.AddCell(ToQString(set->GetName()));
        // Checked as soon as one member is visible: 1 of 5 is enough. A set without members shows
        // as unchecked.
        row.AddCheckCell(std::ranges::any_of(set->GetReslices(), &IVReslice::IsVisible));
    }
}

void CCrossSectionsTab::FillSectionList()
{
    if (!m_currentSet)
        return;
    for (IVReslice* reslice : m_currentSet->GetReslices()) {
        MCtrlListRow& row = m_sections->AddRow(reslice);
        row.AddCell(ToQString(reslice->GetName()));
        row.AddCheckCell(reslice->IsVisible());
        row.AddCell(QString::number(reslice->GetTurnAngle(), 'f', 2));
    }
}

void CCrossSectionsTab::OnSetSelected()
{
    const auto selected = m_sets->GetSelectedObjects<IVResliceSet>();
    // An empty selection keeps the current set, so the lower list doesn't go blank.
    if (selected.empty())
        return;
    // The current index can rest on a row that isn't selected. With A and B selected, a Ctrl-click
    // that deselects B leaves B current, so the last selected set, here A, is taken instead.
    // GetRow() may also give null, hence the first test.
    const MCtrlListRow* clicked = m_sets->GetRow(m_sets->currentIndex().row());
    m_currentSet = clicked && clicked->isSelected() ? clicked->GetData().object.As<IVResliceSet>()
                                                    : selected.back().Get();
    m_sections->Refill([this] { FillSectionList(); });
}

void CCrossSectionsTab::OnListItemChanged(const MCtrlListChange& change)
{
    // A row holds either a set or a single section, and both are handled as IVDependency. Only the
    // check box needs to tell them apart: for a set it is passed on with SetAll(), for a section
    // it sets that section alone.
    IVDependency& object = *change.data.object.As<IVDependency>();
    if (change.column == kName)
        object.SetName(change.cell.text.toStdString());
    else if (auto* set = object.DynCast<IVResliceSet>())
        set->SetAll(change.cell.checked);
    else
        object.SetVisible(change.cell.checked);
    GetDoc()->SendObjectChanged(object);
}

void CCrossSectionsTab::OnDeleteSets()
{
    for (const MDynHandle& set :
         ChooseForDeletion(*m_sets, "Please select some cross-section sets first.",
                           "Are you sure you want to delete the selected cross-section set(s) ?"))
        DeleteTreeItem(set);
}

void CCrossSectionsTab::OnDeleteSections()
{
    const MDynHandleArray sections =
        ChooseForDeletion(*m_sections, "Please select some cross-sections first.",
                          "Are you sure you want to delete the selected cross-section(s) ?");
    if (sections.empty())
        return;
    // A handle of its own, so the set used below stays the same one even if m_currentSet is
    // replaced or released while the deletions are sent.
    const MRefHandle<IVResliceSet> set = m_currentSet;
    // The lower list is filled from the current set alone, so equal counts mean that all its
    // members were chosen. With 5 of 5 the set itself is deleted instead of being left empty; with
    // 3 of 5 the three sections go and the set is announced as changed.
    if (sections.GetCount() == set->GetMemberCount())
        return DeleteTreeItem(set->MakeHandle());
    for (const MDynHandle& section : sections)
        DeleteTreeItem(section);
    GetDoc()->SendObjectChanged(*set);
}

void CCrossSectionsTab::OnLookAtSet()
{
    const auto set = RequireOne<IVResliceSet>(*m_sets, "Please select a cross-section set first.",
                                              "Please select only one cross-section set.");
    // A set is looked at through its first member. Without a single selected set, or when that
    // member is null, nothing happens.
    if (IVReslice* first = set ? set->GetReslice(0) : nullptr)
        first->LookAt(this, GetDoc(), PopupCommand::LookAtNx1);
}

void CCrossSectionsTab::OnLookAtSection()
{
    if (const auto section = RequireOne<IVReslice>(*m_sections, "Please select a cross-section first.",
                                                   "Please select only one cross-section."))
        section->LookAt(this, GetDoc(), PopupCommand::LookAt1x1);
}
