/*
 * Shows rows of cells as a table and turns clicks and keys into changes that the owner can refuse.
 * The view asks each row for its contents through data(), and an edited text comes back through
 * setData(). A change is built as a copy, offered to mayChange and stored by Apply, which finds
 * the row again by its data and then emits Changed. Since changes name rows by data and not by
 * pointer, a handler may refill the list. Text edits also pass through m_edit and a queued call,
 * so that the editor is gone first.
 */
#include "controls/MCtrlList.h"

#include "controls/Icons.h"
#include "core/text/Format.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

template <class T>
int ThreeWay(const T& first, const T& second)
{
    return first < second ? -1 : second < first ? 1 : 0;
}

} // namespace

int MCtrlListCell::Compare(const MCtrlListCell& other, ListSort sort) const
{
    const std::string mine = text.toStdString();
    const std::string theirs = other.text.toStdString();
    switch (sort) {
    case ListSort::CheckState:
        return ThreeWay(checked, other.checked);
    case ListSort::Decimal:
        return ThreeWay(LeadingDouble(mine), LeadingDouble(theirs));
    case ListSort::Value:
        return ThreeWay(value, other.value);
    case ListSort::Integer:
        return ThreeWay(LeadingInt(mine), LeadingInt(theirs));
    default:
        // Compares the UTF-8 bytes, so "Zebra" comes before "apple" and "10" before "9".
        return ThreeWay(mine, theirs);
    }
}

MCtrlListRow::MCtrlListRow(MCtrlListData data)
    : m_data(std::move(data))
{
    // Qt has to see the row as editable for editItem to work; the column's own flag decides in the
    // list. Without ItemIsUserCheckable the delegate leaves clicks on a check box to the list.
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
}

MCtrlListCell& MCtrlListRow::AddCell(const QString& text, int value)
{
    // A deque keeps references to earlier cells valid while more are added.
    return m_cells.emplace_back(MCtrlListCell{text, value});
}

MCtrlListCell& MCtrlListRow::AddCheckCell(bool checked)
{
    return m_cells.emplace_back(MCtrlListCell{.checked = checked});
}

MCtrlListCell* MCtrlListRow::GetCell(int column)
{
    // The caller may change the cell through the pointer, and the repaint, being only scheduled,
    // comes after that. data() reads m_cells directly, as this call would ask for another repaint
    // during each paint.
    if (treeWidget())
        treeWidget()->viewport()->update();
    return column >= 0 && column < std::ssize(m_cells) ? &m_cells[column] : nullptr;
}

QVariant MCtrlListRow::data(int column, int role) const
{
    const auto* list = static_cast<const MCtrlList*>(treeWidget());
    if (!list || column >= std::ssize(m_cells) || column >= std::ssize(list->m_columns))
        return {};

    const MCtrlListCell& cell = m_cells[column];
    const MCtrlListColumn& format = list->m_columns[column];
    // The cell's own value goes first, and the check state counts only without one: with value -1
    // and checked set, a checkedImage of 3 shows image 3. An index outside the list gives an empty
    // icon, and a check column then shows check boxes.
    const int image = cell.value >= 0 ? cell.value
                      : cell.checked  ? format.checkedImage
                                      : format.uncheckedImage;
    const QIcon icon = image >= 0 && image < std::ssize(list->m_images) ? list->m_images[image] : QIcon();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell.text;
    case Qt::DecorationRole:
        return cell.colour ? MakeSwatchIcon(*cell.colour, icon) : icon.isNull() ? QVariant() : icon;
    case Qt::CheckStateRole:
        return format.checkable && icon.isNull() ? cell.checked ? Qt::Checked : Qt::Unchecked : QVariant();
    case Qt::TextAlignmentRole:
        return static_cast<int>(format.alignment | Qt::AlignVCenter);
    default:
        return QTreeWidgetItem::data(column, role);
    }
}

void MCtrlListRow::setData(int column, int role, const QVariant& value)
{
    auto* list = static_cast<MCtrlList*>(treeWidget());
    if (role != Qt::EditRole || !list || !GetCell(column))
        return QTreeWidgetItem::setData(column, role, value);

    // Stored by commitData() once the view has let go of this row, which the owner may delete.
    list->m_edit = MCtrlListChange{m_data, column, m_cells[column], {m_data}};
    list->m_edit->cell.text = value.toString();
}

bool MCtrlListRow::operator<(const QTreeWidgetItem& other) const
{
    const auto* list = static_cast<const MCtrlList*>(treeWidget());
    const auto& theirs = static_cast<const MCtrlListRow&>(other).m_cells;
    const auto column = static_cast<size_t>(list->m_sortColumn);
    return column < std::min(m_cells.size(), theirs.size())
           && m_cells[column].Compare(theirs[column], list->m_columns[column].sort) < 0;
}

MCtrlList::MCtrlList(std::vector<QIcon> images, QWidget* parent)
    : QTreeWidget(parent)
    , m_images(std::move(images))
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setMinimumSectionSize(iconSize().isValid() ? iconSize().width() : fontMetrics().height());
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        SortByColumn(column, column != m_sortColumn || !m_ascending);
        header()->setSortIndicatorShown(true);
    });
}

MCtrlListColumn& MCtrlList::AddColumn(const QString& title, int width, const MCtrlListColumn& column)
{
    const auto index = static_cast<int>(m_columns.size());
    setColumnCount(index + 1);
    headerItem()->setText(index, title);
    headerItem()->setTextAlignment(index, column.alignment | Qt::AlignVCenter);
    if (width > 0) {
        // A title is never cut, whatever the font.
        setColumnWidth(index, std::max(width, header()->sectionSizeHint(index)));
    } else {
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(index, QHeaderView::Stretch);
    }
    return m_columns.emplace_back(column);
}

MCtrlListColumn& MCtrlList::AddTextColumn(const QString& title, int width, bool editable,
                                          Qt::Alignment alignment)
{
    return AddColumn(title, width, {.editable = editable, .alignment = alignment});
}

MCtrlListColumn& MCtrlList::AddCheckColumn(const QString& title, int width, int uncheckedImage,
                                           int checkedImage)
{
    return AddColumn(title, width, {ListSort::CheckState, false, true, uncheckedImage, checkedImage});
}

MCtrlListRow& MCtrlList::AddRow(MCtrlListData data)
{
    auto* row = new MCtrlListRow(std::move(data));
    addTopLevelItem(row);
    return *row;
}

void MCtrlList::Refill(const std::function<void()>& addRows)
{
    // clear() deletes the rows, so the state is saved as data and not as pointers. The copies also
    // keep the objects alive, so a new row for the same object compares equal.
    const std::vector<MCtrlListData> selected = GetSelectedData();
    const MCtrlListRow* current = GetRow(currentIndex().row());
    const std::optional<MCtrlListData> currentData =
        current ? std::optional(current->GetData()) : std::nullopt;
    const int scrolled = verticalScrollBar()->value();

    const QSignalBlocker quiet(this);
    clear();
    addRows();
    // NoUpdate moves the current row without selecting it. A row that is gone gives null, here and
    // below, and is passed over.
    setCurrentItem(currentData ? GetRow(FindRow(*currentData)) : nullptr, 0, QItemSelectionModel::NoUpdate);
    for (const MCtrlListData& data : selected) {
        if (MCtrlListRow* row = GetRow(FindRow(data)))
            row->setSelected(true);
    }
    // The layout is otherwise put off, and the scroll bar would clamp the old position to a range
    // that does not fit the new rows yet.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(scrolled);
}

MCtrlListRow* MCtrlList::GetRow(int row) const
{
    return static_cast<MCtrlListRow*>(topLevelItem(row));
}

MCtrlListCell* MCtrlList::GetCell(int row, int column) const
{
    return GetRow(row) ? GetRow(row)->GetCell(column) : nullptr;
}

// Rows with equal data cannot be told apart here: the first one is found.
int MCtrlList::FindRow(const MCtrlListData& data) const
{
    for (int row = 0; row < GetRowCount(); ++row) {
        if (GetRow(row)->GetData() == data)
            return row;
    }
    return -1;
}

std::vector<int> MCtrlList::GetSelectedIndices() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<MCtrlListData> MCtrlList::GetSelectedData() const
{
    std::vector<MCtrlListData> data;
    for (const int row : GetSelectedIndices())
        data.push_back(GetRow(row)->GetData());
    return data;
}

int MCtrlList::GetSingleSelection() const
{
    const std::vector<int> rows = GetSelectedIndices();
    return rows.size() == 1 ? rows.front() : -1;
}

void MCtrlList::SelectRow(int row)
{
    setCurrentItem(GetRow(row), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MCtrlList::SortByColumn(int column, bool ascending)
{
    // Set before the sort, because operator< reads the column from this member. The direction is
    // left to Qt.
    m_sortColumn = column;
    m_ascending = ascending;
    Resort();
}

void MCtrlList::Resort()
{
    sortItems(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void MCtrlList::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    const bool plainClick = event->button() == Qt::LeftButton
                            && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    // Only the last branch below gives the press to the view. A press beside the cells ends here
    // too and leaves the selection alone.
    m_pressTaken = true;
    if (!GetCell(index.row(), index.column()))
        return;

    const bool isCurrent = index.row() == currentIndex().row() && GetRow(index.row())->isSelected();
    if (plainClick && m_columns[index.column()].editable && isCurrent) {
        BeginEdit(index.row(), index.column());
    } else if (plainClick && m_columns[index.column()].checkable) {
        // The view does not see this press, so the selection survives and the toggle can apply to
        // all of it.
        ToggleCheck(index.row(), index.column());
    } else {
        m_pressTaken = false;
        QTreeWidget::mousePressEvent(event);
    }
}

void MCtrlList::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressTaken)
        QTreeWidget::mouseMoveEvent(event);
}

void MCtrlList::mouseReleaseEvent(QMouseEvent* event)
{
    if (!std::exchange(m_pressTaken, false))
        QTreeWidget::mouseReleaseEvent(event);
}

void MCtrlList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    // Qt reports the second press of a quick pair as a double click; handled as a press, it makes
    // two quick clicks toggle twice.
    if (index.isValid() && m_columns.at(index.column()).checkable)
        mousePressEvent(event);
    else
        QTreeWidget::mouseDoubleClickEvent(event);
}

void MCtrlList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().row();
    // The walk ends at the first missing cell, at once when there is no current row. F2 goes to
    // the first editable column that mayEdit does not refuse, Space to the first checkable one.
    for (int column = 0; GetCell(row, column) && state() != EditingState; ++column) {
        if (event->key() == Qt::Key_F2 && m_columns[column].editable && BeginEdit(row, column))
            return;
        if (event->key() == Qt::Key_Space && m_columns[column].checkable)
            return ToggleCheck(row, column);
    }
    QTreeWidget::keyPressEvent(event);
}

bool MCtrlList::BeginEdit(int row, int column)
{
    if (mayEdit && !mayEdit(GetRow(row)->GetData(), column))
        return false;
    m_editStart =
        MCtrlListChange{GetRow(row)->GetData(), column, *GetCell(row, column), {GetRow(row)->GetData()}};
    editItem(GetRow(row), column);
    return true;
}

void MCtrlList::commitData(QWidget* editor)
{
    QTreeWidget::commitData(editor);
    // The base call has run setData(), which filled m_edit. Dropping the start state tells
    // closeEditor() that this edit was not given up.
    m_editStart.reset();
    if (auto change = std::exchange(m_edit, std::nullopt))
        StoreEdit(std::move(*change));
}

void MCtrlList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    // An edit given up with Escape is still told, with the text unchanged.
    if (auto change = std::exchange(m_editStart, std::nullopt);
        change && hint == QAbstractItemDelegate::RevertModelCache)
        StoreEdit(std::move(*change));
}

void MCtrlList::StoreEdit(MCtrlListChange change)
{
    // The owner may show a message or refill the list, so the editor has to be gone first.
    const auto store = [this, change = std::move(change)] {
        if (!mayChange || mayChange(change))
            Apply(change);
    };
    // Runs from the event loop, after closeEditor(). Qt drops the call if the list is destroyed
    // before that.
    QMetaObject::invokeMethod(this, store, Qt::QueuedConnection);
}

void MCtrlList::ToggleCheck(int row, int column)
{
    std::vector<MCtrlListChange> changes;
    // With rows off, on and on selected, a click on the first turns all three on, and those
    // already on take part too. A click on a row outside the selection changes that row alone.
    for (const int index : GetRow(row)->isSelected() ? GetSelectedIndices() : std::vector{row}) {
        changes.push_back({GetRow(index)->GetData(), column, *GetCell(index, column)});
        changes.back().cell.checked = !GetCell(row, column)->checked;
    }
    std::erase_if(changes, [this](const MCtrlListChange& change) { return mayChange && !mayChange(change); });

    // Built after the refusals, so it names only the rows that take part. The rows are found by
    // data from here on, so a handler of one change may refill the list before the next.
    std::vector<MCtrlListData> batch;
    for (const MCtrlListChange& change : changes)
        batch.push_back(change.data);
    for (MCtrlListChange& change : changes) {
        change.batch = batch;
        change.isLast = &change == &changes.back();
        Apply(change);
    }
}

void MCtrlList::Apply(const MCtrlListChange& change)
{
    // A row that has gone in the meantime is passed over without a signal. The cell is stored
    // first, so a handler sees the new state.
    if (MCtrlListCell* cell = GetCell(FindRow(change.data), change.column)) {
        *cell = change.cell;
        emit Changed(change);
    }
}
