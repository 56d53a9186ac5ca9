#pragma once

#include "core/object/MRefObject.h"

#include <QTreeWidget>

#include <deque>
#include <functional>
#include <optional>

enum class ListSort { Text = 0, CheckState = 1, Decimal = 2, Value = 3, Integer = 4 };

struct MCtrlListColumn {
    ListSort sort = ListSort::Text;
    /// A click on the current row opens an editor.
    bool editable = false;
    /// A click toggles the cell.
    bool checkable = false;
    /// Indices into the list's images; without them a check column shows check boxes.
    int uncheckedImage = -1;
    int checkedImage = -1;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct MCtrlListCell {
    QString text;
    /// Also the index of the image that the cell shows; -1 for none.
    int value = -1;
    bool checked = false;
    /// A swatch behind the image.
    std::optional<QColor> colour;

    /// Negative, 0 or positive.
    [[nodiscard]] int Compare(const MCtrlListCell& other, ListSort sort) const;
};

/// What a row stands for: a number, or an object that the row keeps alive.
struct MCtrlListData {
    MCtrlListData(int rowNumber = 0)
        : number(rowNumber)
    {
    }
    MCtrlListData(MRefObject* rowObject)
        : object(rowObject)
    {
    }

    bool operator==(const MCtrlListData&) const = default;

    int number = 0;
    MRefHandle<MRefObject> object;
};

class MCtrlListRow : public QTreeWidgetItem {
public:
    explicit MCtrlListRow(MCtrlListData data);

    [[nodiscard]] const MCtrlListData& GetData() const { return m_data; }
    MCtrlListCell& AddCell(const QString& text, int value = -1);
    MCtrlListCell& AddCheckCell(bool checked);
    /// Null beyond the last cell.
    [[nodiscard]] MCtrlListCell* GetCell(int column);

    [[nodiscard]] QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    MCtrlListData m_data;
    std::deque<MCtrlListCell> m_cells;
};

/// A text edit or a check toggle by the user.
struct MCtrlListChange {
    MCtrlListData data;
    int column = 0;
    /// The cell with its new text or check state.
    MCtrlListCell cell;
    /// A toggle of a selected row applies to all selected rows; these are all that take part.
    std::vector<MCtrlListData> batch;
    bool isLast = true;
};

/// The table of the whole program: one caller value and one cell for each column in every row, sorted by a
/// click on a header. Its owner may refill it from inside any of the handlers.
class MCtrlList : public QTreeWidget {
    Q_OBJECT

public:
    explicit MCtrlList(std::vector<QIcon> images = {}, QWidget* parent = nullptr);

    /// A width of 0 makes the column take the room that the others leave.
    MCtrlListColumn& AddColumn(const QString& title, int width, const MCtrlListColumn& column);
    MCtrlListColumn& AddTextColumn(const QString& title, int width, bool editable = false,
                                   Qt::Alignment alignment = Qt::AlignLeft);
    MCtrlListColumn& AddCheckColumn(const QString& title, int width, int uncheckedImage = -1,
                                    int checkedImage = -1);
    [[nodiscard]] MCtrlListColumn& GetColumn(int column) { return m_columns.at(column); }

    /// At the end, whatever the order; add its cells next.
    MCtrlListRow& AddRow(MCtrlListData data);
    /// Empties the list, calls `addRows`, and gives back the selection, the current row and the scroll
    /// position.
    void Refill(const std::function<void()>& addRows);
    [[nodiscard]] int GetRowCount() const { return topLevelItemCount(); }
    /// These give null, or -1, for what is not there. A cell that is changed through them shows its new
    /// state.
    [[nodiscard]] MCtrlListRow* GetRow(int row) const;
    [[nodiscard]] MCtrlListCell* GetCell(int row, int column) const;
    [[nodiscard]] int FindRow(const MCtrlListData& data) const;

    // In row order.
    [[nodiscard]] std::vector<int> GetSelectedIndices() const;
    [[nodiscard]] std::vector<MCtrlListData> GetSelectedData() const;
    template <class T>
    [[nodiscard]] std::vector<MRefHandle<T>> GetSelectedObjects() const
    {
        std::vector<MRefHandle<T>> objects;
        for (const MCtrlListData& data : GetSelectedData()) {
            if (T* object = data.object.As<T>())
                objects.emplace_back(object);
        }
        return objects;
    }
    /// -1 unless exactly one row is selected.
    [[nodiscard]] int GetSingleSelection() const;
    /// Makes it the only selected row; -1 selects none.
    void SelectRow(int row);

    void SortByColumn(int column, bool ascending);
    void Resort();

    /// Asked before the editor opens and before a change is stored. False refuses.
    std::function<bool(const MCtrlListData&, int column)> mayEdit;
    std::function<bool(const MCtrlListChange&)> mayChange;

signals:
    void Changed(const MCtrlListChange& change);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class MCtrlListRow;

    bool BeginEdit(int row, int column);
    void ToggleCheck(int row, int column);
    void Apply(const MCtrlListChange& change);
    /// Asks the owner, and stores the change once the editor is gone.
    void StoreEdit(MCtrlListChange change);

    std::vector<QIcon> m_images;
    std::deque<MCtrlListColumn> m_columns;
    int m_sortColumn = 0;
    bool m_ascending = true;
    /// The press was ours, so the rest of that click is not the view's either.
    bool m_pressTaken = false;
    /// The cell being edited, as it was when the editor opened.
    std::optional<MCtrlListChange> m_editStart;
    /// What the editor has handed over.
    std::optional<MCtrlListChange> m_edit;
};
