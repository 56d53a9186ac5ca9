/*
 * Prints the implant table with columns as wide as their texts need and as many rows as fit below
 * the header. BeginSheet does the common work: it draws the header and the title, selects the
 * table's font and pen, and measures the layout. GetPageCount runs it for its numbers only, while
 * PrintPage goes on from it to draw the headings, the rows of one sheet and the lines. Both save
 * the context first, since BeginSheet leaves its selections in place.
 */
#include "printing/report/MImplantTablePrintPage.h"

#include "core/text/Format.h"
#include "printing/report/CPrintHeaderBlock.h"

namespace {

constexpr size_t kColumns = 4;
constexpr size_t kLabelColumn = 1;
using Cells = std::array<std::string, kColumns>;

const Cells kHeadings{"Tooth position", "Label", "Diameter (mm)", "Length (mm)"};

Cells FormatRow(const MImplantTableRow& row)
{
    // The two blanks before the label belong to the cell, so they count when its width is
    // measured. A diameter of 4.1 becomes "  4.10".
    return {row.toothPosition > 0 ? Sprintf("%6d", row.toothPosition) : "    -", "  " + row.label,
            Sprintf("%6.2f", row.diameter), Sprintf("%6.2f", row.length)};
}

} // namespace

struct MImplantTablePrintPage::Layout {
    std::array<int, kColumns> columns{};
    /// Between each column and the next.
    std::array<int, kColumns - 1> separators{};
    int columnGap = 0;
    int right = 0;
    int headingsTop = 0;
    int rowsTop = 0;
    int rowHeight = 0;
    int rowsPerSheet = 0;
};

MImplantTablePrintPage::Layout MImplantTablePrintPage::BeginSheet()
{
    const MRect& area = GetPrintableRect();
    const int titleTop = area.top + PrintHeader().height;
    const MReportFonts fonts(GetBaseFont(), *this);
    SetBkMode(BackgroundMode::Transparent);
    SetTextColor(IVColor::Black);
    SelectPen({PenStyle::Solid, 1, IVColor::Black, this});
    SelectFont(fonts.title);
    TextOut({area.left, titleTop}, "Implant Table");
    const MSize digits = GetTextExtent("8888888");
    SelectFont(fonts.body);

    // The digits were measured in the title font, so the rows are spaced by it although their text
    // is in the body font. A height of at least 1 keeps the division below from failing.
    Layout layout{.columnGap = digits.width, .rowHeight = std::max(digits.height * 3 / 2, 1)};
    layout.headingsTop = titleTop + 2 * layout.rowHeight;
    layout.rowsTop = layout.headingsTop + layout.rowHeight + layout.rowHeight / 2;
    layout.rowsPerSheet = (area.bottom - layout.rowsTop) / layout.rowHeight;
    for (size_t i = 0; i < kColumns; ++i) {
        layout.columns[i] = i == 0 ? area.left : layout.right + layout.columnGap;
        layout.right = layout.columns[i] + GetTextExtent(kHeadings[i]).width;
    }

    // A long label must not run into the diameter, nor push the length off the page. It keeps as far from the
    // next column as the headings do, and where the page is too narrow for that, the line between them runs
    // halfway.
    int labelEnd = 0;
    // The rows of the whole table are measured, not just those of one sheet, so the columns stand
    // at the same place on each sheet.
    for (const MImplantTableRow& row : m_rows) {
        labelEnd = std::max(labelEnd,
                            layout.columns[kLabelColumn] + GetTextExtent(FormatRow(row)[kLabelColumn]).width);
    }
    // A measured width may fall short of the drawn one by a dot, so the last heading keeps a blank to spare.
    const int overflow = std::clamp(labelEnd + layout.columnGap - layout.columns[kLabelColumn + 1], 0,
                                    std::max(area.right - layout.right - GetTextExtent(" ").width, 0));
    for (size_t i = kLabelColumn + 1; i < kColumns; ++i)
        layout.columns[i] += overflow;
    layout.right += overflow;
    for (size_t i = 1; i < kColumns; ++i)
        layout.separators[i - 1] = layout.columns[i] - layout.columnGap / 2;
    // A label that reaches the next column is shortened before it.
    const int next = layout.columns[kLabelColumn + 1];
    // Take a gap of 100, a blank of 10 and a label that ends at 800. With room enough the next
    // column starts at 900 and the line stays at 850. If the column can only start at 850, the
    // line moves from 800 to 825, halfway. If it starts at 750, halfway would be 775, beyond the
    // column, so the line stops at 740 and the label is cut there.
    layout.separators[kLabelColumn] = std::max(
        layout.separators[kLabelColumn], std::min((labelEnd + next) / 2, next - GetTextExtent(" ").width));
    return layout;
}

int MImplantTablePrintPage::GetPageCount()
{
    const MSavedDC saved(*this);
    // With an empty clip rectangle, BeginSheet can measure without leaving marks on the sheet.
    SelectClipRect(MRect());
    const int rowsPerSheet = BeginSheet().rowsPerSheet;
    // At 20 rows a sheet, 20 rows give 19 / 20 + 1 = 1 sheet and 21 give 2. An empty table still
    // has one sheet, with the headings.
    return rowsPerSheet > 0 ? std::max(static_cast<int>(m_rows.size()) - 1, 0) / rowsPerSheet + 1 : 1;
}

bool MImplantTablePrintPage::PrintPage(int page)
{
    const MSavedDC saved(*this);
    const Layout layout = BeginSheet();
    const MRect& area = GetPrintableRect();
    // This must come before the unsigned arithmetic below, where page 0 would wrap round to a huge
    // first row.
    if (page < 1 || layout.rowsPerSheet < 1)
        return false;

    const auto printCells = [&](const Cells& cells, int y) {
        for (size_t i = 0; i < kColumns; ++i) {
            const int right = std::min(
                i + 1 < kColumns ? layout.separators[i] : layout.right + layout.columnGap, area.right);
            DrawText(cells[i], {layout.columns[i], y, right, y + layout.rowHeight}, {},
                     TextOverflow::Ellipsis);
        }
    };
    printCells(kHeadings, layout.headingsTop);
    const int rule = layout.headingsTop + layout.rowHeight;
    DrawLine({layout.columns.front(), rule}, {layout.right, rule});

    int y = layout.rowsTop;
    const size_t first = static_cast<size_t>(page - 1) * layout.rowsPerSheet;
    for (size_t i = first; i < std::min(first + layout.rowsPerSheet, m_rows.size()); ++i) {
        printCells(FormatRow(m_rows[i]), y);
        y += layout.rowHeight;
    }
    for (const int x : layout.separators)
        DrawLine({x, layout.headingsTop}, {x, y});
    return true;
}
