#pragma once

#include "printing/report/MReportPage.h"

struct MImplantTableRow {
    /// 0 or less when the implant has none.
    int toothPosition = 0;
    std::string label;
    // In millimetres.
    float diameter = 0;
    float length = 0;
};

/// The implant table, on as many sheets as its rows need.
class MImplantTablePrintPage : public MReportPage {
public:
    /// In the order in which they are printed.
    void SetRows(std::vector<MImplantTableRow> rows) { m_rows = std::move(rows); }

    [[nodiscard]] int GetPageCount() override;
    bool PrintPage(int page) override;

private:
    struct Layout;

    /// Draws what stands above the column headings, and selects the font and the pen of the table.
    Layout BeginSheet();

    std::vector<MImplantTableRow> m_rows;
};
