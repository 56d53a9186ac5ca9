/*
 * Lists the library entries of one brand, and adds entries to the library or removes them. One
 * template serves three classes of part, and a Traits specialisation gives each its dialog, size
 * columns and texts. Each row carries the index of its entry in the library, which is how a
 * selection is turned back into entries, so the list must be refilled when the library changes.
 * The current entry decides which brand is shown and which row is selected after a refill, until
 * TakeSelection replaces it.
 */
#include "shell/planning/dialogs/MSpecPanel.h"

#include "controls/MCtrlList.h"
#include "shell/browser/CProjectTab.h"
#include "shell/planning/dialogs/NewSpecDialogs.h"

namespace {

constexpr int kVisibleRows = 5;
constexpr int kSizeColumnCharacters = 18;
constexpr int kListCharacters = 72;

// Pairs a heading with the getter for its values, so that the same loops can build the columns and
// cells of any class of part.
template <class Spec>
struct SizeColumn {
    const char* title;
    float (Spec::*get)() const;
};

struct Texts {
    const char* title;
    const char* exists;
    const char* nothingToRemove;
    const char* confirmRemoval;
    const char* noEntries;
    const char* noSelection;
};

// Has no general definition, so a panel for a class without a specialisation does not compile.
template <class Spec>
struct Traits;

template <>
struct Traits<CFixtureSpec> {
    using Dialog = CNewFixtureDlg;
    // The headings and the cells are both made from this array, so its order is that of the
    // columns and the two cannot get out of step.
    static constexpr SizeColumn<CFixtureSpec> kColumns[] = {
        {"Top Diameter", &CFixtureSpec::GetTopDiameter},
        {"Bottom Diameter", &CFixtureSpec::GetBottomDiameter},
        {"Length", &CFixtureSpec::GetLength}};
    static constexpr Texts kTexts{"Fixture",
                                  "This fixture already exists.",
                                  "Please select a fixture first.",
                                  "Are you sure you want to delete the selected fixtures(s) ?",
                                  "Please add a fixture specification.",
                                  "Please select a fixture."};
};

template <>
struct Traits<CAbutmentSpec> {
    using Dialog = CNewAbutmentDlg;
    static constexpr SizeColumn<CAbutmentSpec> kColumns[] = {{"Diameter", &CAbutmentSpec::GetDiameter},
                                                             {"Angulation", &CAbutmentSpec::GetAngulation},
                                                             {"Length", &CAbutmentSpec::GetLength}};
    static constexpr Texts kTexts{"Abutment",
                                  "This abutment already exists.",
                                  "Please select an abutment first.",
                                  "Are you sure you want to delete the selected abutment(s) ?",
                                  "Please add an abutment specification.",
                                  "Please select an abutment."};
};

template <>
struct Traits<CGoldCylinderSpec> {
    using Dialog = CNewGoldCylinderDlg;
    static constexpr SizeColumn<CGoldCylinderSpec> kColumns[] = {
        {"Diameter", &CGoldCylinderSpec::GetDiameter}};
    static constexpr Texts kTexts{"Gold Cylinder",
                                  "This gold cylinder already exists.",
                                  "Please select a gold cylinder first.",
                                  "Are you sure you want to delete the selected gold cylinder(s) ?",
                                  "Please add a gold cylinder specification.",
                                  "Please select a gold cylinder."};
};

} // namespace

template <class Spec>
MSpecPanel<Spec>::MSpecPanel(MSpecList<Spec>& library, Spec current)
    : QGroupBox(Traits<Spec>::kTexts.title)
    , m_library(library)
    , m_current(std::move(current))
    , m_list(new MCtrlList)
{
    const int character = fontMetrics().averageCharWidth();
    m_list->AddTextColumn("Type", 0);
    // Sizes are sorted as numbers: 9.50 comes before 10.00, while as text it would come after it.
    for (const SizeColumn<Spec>& column : Traits<Spec>::kColumns)
        m_list->AddColumn(column.title, kSizeColumnCharacters * character,
                          {.sort = ListSort::Decimal, .alignment = Qt::AlignRight});
    // The least height is that of 5 + 2 = 7 lines of text.
    m_list->setMinimumSize(kListCharacters * character, (kVisibleRows + 2) * fontMetrics().height());
    // With Ignored the list's own height hint does not count, so the minimum set above is what
    // holds, and the list takes up any height that is left.
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    setLayout(Row({m_list, Column({MakeButton("New...", [this] { OnNew(); }),
                                   MakeButton("Remove", [this] { OnRemove(); }), kStretch})}));
}

template <class Spec>
void MSpecPanel<Spec>::SetBrand(const MText& brand)
{
    // Only the brand changes; the type and sizes of the earlier entry stay in m_current, which may
    // then match no entry until a selection is taken.
    m_current.SetBrand(brand);
    FillList();
}

template <class Spec>
void MSpecPanel<Spec>::FillList()
{
    m_list->clear();
    int currentRow = -1;
    for (int index = 0; index < m_library.GetEntries().GetCount(); ++index) {
        const Spec& entry = m_library.GetEntries()[index];
        if (entry.GetBrand() != m_current.GetBrand())
            continue;
        // The row count before the addition is the position of the row about to be added. If the
        // brand has the library entries 1, 3 and 4 and the current one is 3, currentRow becomes 1.
        // Of several matches the first is kept.
        if (currentRow < 0 && entry.Matches(m_current))
            currentRow = m_list->GetRowCount();
        // The row is numbered with the index in the library and not with its position in the list,
        // since the other brands are skipped.
        MCtrlListRow& row = m_list->AddRow(index);
        row.AddCell(ToQString(entry.GetType()));
        for (const SizeColumn<Spec>& column : Traits<Spec>::kColumns)
            row.AddCell(QString::number((entry.*column.get)(), 'f', 2));
    }
    // Without a match the library's default entry is selected, or the first row if the default is
    // not in the list.
    if (currentRow < 0)
        currentRow = std::max(0, m_list->FindRow(m_library.GetDefaultIndex()));
    // When the brand has no entries there is no row to select, and the list stays empty.
    if (MCtrlListRow* row = m_list->GetRow(currentRow)) {
        m_list->SelectRow(currentRow);
        m_list->scrollToItem(row);
    }
}

template <class Spec>
void MSpecPanel<Spec>::OnNew()
{
    typename Traits<Spec>::Dialog dialog(m_current);
    if (!dialog.DoModal())
        return;
    // Set before the refill, so that FillList shows the brand of the new entry and selects its
    // row.
    m_current = dialog.GetValues();
    if (m_library.Add(m_current))
        FillList();
    else
        Informf("%s", Traits<Spec>::kTexts.exists);
}

template <class Spec>
void MSpecPanel<Spec>::OnRemove()
{
    // The entries are copied before the first removal, because each removal can shift the indices
    // in the rows: once entry 1 is gone, the former entry 3 is at 2.
    const std::vector<Spec> selected = GetSelected();
    if (selected.empty()) {
        Warnf("%s", Traits<Spec>::kTexts.nothingToRemove);
    } else if (ConfirmDeletion(Traits<Spec>::kTexts.confirmRemoval)) {
        for (const Spec& entry : selected)
            m_library.Remove(entry);
        FillList();
    }
}

template <class Spec>
std::vector<Spec> MSpecPanel<Spec>::GetSelected() const
{
    std::vector<Spec> selected;
    // The number is the library index that FillList gave to the row.
    for (const MCtrlListData& row : m_list->GetSelectedData())
        selected.push_back(m_library.GetEntries()[row.number]);
    return selected;
}

template <class Spec>
bool MSpecPanel<Spec>::CheckHasEntries() const
{
    return Require(m_list->GetRowCount() > 0, m_list, Traits<Spec>::kTexts.noEntries);
}

template <class Spec>
bool MSpecPanel<Spec>::CheckOneIsSelected() const
{
    // A negative result means that there is not exactly one selected row.
    return Require(m_list->GetSingleSelection() >= 0, m_list, Traits<Spec>::kTexts.noSelection);
}

template <class Spec>
void MSpecPanel<Spec>::TakeSelection()
{
    // Call this only after CheckOneIsSelected has succeeded, as at(0) throws when nothing is
    // selected.
    m_current = GetSelected().at(0);
}

// The member definitions are in this .cpp, so each class has to be instantiated here for other
// sources to link. A further class needs a Traits specialisation and a line here.
template class MSpecPanel<CFixtureSpec>;
template class MSpecPanel<CAbutmentSpec>;
template class MSpecPanel<CGoldCylinderSpec>;
