/*
 * Works a list of three rows through clicks on its cells and header, and checks sorting, ticking
 * and editing. The fixture owns the data behind the rows; a Changed handler writes the new value
 * there and refills the list, so the list must survive being rebuilt in the middle of its own
 * notification. A separate test checks how a plain line list scrolls.
 */
#include "controls/MCtrlList.h"
#include "controls/MCtrlListBoxEx.h"
#include "controls/support/Widgets.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class List : public testing::Test {
protected:
    enum { kName, kSize, kVisible };

    List()
    {
        list.AddTextColumn("Name", 80, true);
        // Sorts by value: as text, "10" would come before "9".
        list.AddTextColumn("Size", 60).sort = ListSort::Decimal;
        list.AddCheckColumn("Visible", 60);
        Fill();
        list.resize(400, 300);
        list.show();
        Settle();
    }

    // Also runs inside Changed handlers, so it reads the current names and ticks each time.
    void Fill()
    {
        list.Refill([this] {
            for (int i = 0; i < 3; ++i) {
                // The number given here comes back as change.data.number and from GetSelectedData,
                // whatever place sorting gives the row.
                MCtrlListRow& row = list.AddRow(i);
                row.AddCell(names[i]);
                row.AddCell(QStringList{"10", "9", "9.5"}[i]);
                row.AddCheckCell(visible[i]);
            }
        });
    }

    void ClickHeader(int column)
    {
        // sectionPosition takes no account of scrolling, which is fine while the 200 pixels of
        // columns fit into the list's 400.
        QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {},
                          {list.header()->sectionPosition(column) + 20, 5});
    }

    QStringList names{"a", "B", "c"};
    std::array<bool, 3> visible{};
    MCtrlList list;
};

TEST_F(List, SortsByTheRuleOfTheClickedColumnAndKeepsTheSelection)
{
    ClickCell(list, 0, kSize);
    ClickHeader(kName);
    // Descending by character code: c is 99, a is 97 and B is 66.
    EXPECT_THAT(ColumnTexts(list, kName), ElementsAre("c", "a", "B"));
    ClickHeader(kSize);
    EXPECT_THAT(ColumnTexts(list, kSize), ElementsAre("9", "9.5", "10"));
    EXPECT_THAT(list.GetSelectedData(), ElementsAre(0));

    // This point lies below the three rows. The click keeps the selection, and the selected row 0
    // now stands at index 2, because its size 10 sorts last.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, {20, 250});
    EXPECT_EQ(list.GetSingleSelection(), 2);
}

TEST_F(List, TogglesAllSelectedRowsThatAreNotRefusedEvenWhileBeingRefilled)
{
    std::vector<std::pair<int, bool>> told;
    list.mayChange = [](const MCtrlListChange& change) { return change.data.number != 2; };
    QObject::connect(&list, &MCtrlList::Changed, [&](const MCtrlListChange& change) {
        told.emplace_back(change.data.number, change.isLast);
        // The new state must be stored before Fill, which rebuilds the ticks from this array.
        visible[change.data.number] = change.cell.checked;
        Fill();
    });
    list.selectAll();
    ClickCell(list, 1, kVisible);

    // Row 2 is refused and not told, so isLast marks row 1, the last row that really changes.
    EXPECT_THAT(told, ElementsAre(std::pair(0, false), std::pair(1, true)));
    EXPECT_THAT(visible, ElementsAre(true, true, false));
    EXPECT_THAT(list.GetSelectedIndices(), ElementsAre(0, 1, 2));
}

TEST_F(List, EditsOnTheSecondClickUnlessRefused)
{
    std::vector<QString> told;
    list.mayChange = [](const MCtrlListChange& change) { return !change.cell.text.isEmpty(); };
    QObject::connect(&list, &MCtrlList::Changed, [&](const MCtrlListChange& change) {
        told.push_back(change.cell.text);
        names[change.data.number] = change.cell.text;
        Fill();
    });
    // The first click on a row only selects it.
    ClickCell(list, 1, kName);
    EXPECT_FALSE(list.findChild<QLineEdit*>());

    EditCell(list, 1, kName, "R&D");
    // The refused empty text is not told, and the cell keeps "c".
    EditCell(list, 2, kName, "");
    EXPECT_THAT(ColumnTexts(list, kName), ElementsAre("a", "R&D", "c"));
    EXPECT_THAT(told, ElementsAre("R&D"));
}

TEST_F(List, EditorGrowsWithItsTextAndEscapeStillTellsTheOldText)
{
    std::vector<QString> told;
    QObject::connect(&list, &MCtrlList::Changed,
                     [&](const MCtrlListChange& change) { told.push_back(change.cell.text); });
    // With the row already current, a single click opens the editor.
    list.setCurrentItem(list.topLevelItem(0));
    ClickCell(list, 0, kName);
    auto& editor = Find<QLineEdit>(list);
    const int cellWidth = editor.width();
    QTest::keyClicks(&editor, QString(12, 'w'));
    EXPECT_GT(editor.width(), cellWidth);
    QTest::keyClicks(&editor, QString(60, 'w'));
    // QRect::right() is the last pixel inside, hence the + 1: the editor stops growing at the
    // viewport's edge.
    EXPECT_EQ(editor.geometry().right() + 1, list.viewport()->width());

    QTest::keyClick(&editor, Qt::Key_Escape);
    Settle();
    EXPECT_THAT(told, ElementsAre("a"));
    EXPECT_THAT(ColumnTexts(list, kName), ElementsAre("a", "B", "c"));
}

} // namespace

TEST(LineList, TheWidestLineCanBeScrolledToAndTheLastIsInView)
{
    MCtrlListBoxEx lines;
    lines.resize(200, 120);
    lines.show();
    const QString wide = QString("wide ").repeated(40) + "end";
    for (int line = 0; line < 30; ++line)
        lines.AddString(line == 12 ? wide : QString("line %1").arg(line));
    Settle();

    const int wideWidth = lines.fontMetrics().horizontalAdvance(wide);
    EXPECT_GE(lines.item(12)->sizeHint().width(), wideWidth);
    // The largest scroll position plus the visible width is the rightmost point a user can reach.
    EXPECT_GE(lines.horizontalScrollBar()->maximum() + lines.viewport()->width(), wideWidth);
    const QRect last = lines.visualItemRect(lines.item(29));
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), lines.viewport()->rect().bottom());
}
