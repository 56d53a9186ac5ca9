#pragma once

#include "dental/reslices/IVResliceSetReformat.h"
#include "printing/report/MReslicePrintPage.h"

struct MCrossSectionPageEntry {
    MRefHandle<IVResliceSetReformat> set;
    /// Of the member in the middle of the sheet.
    int centreIndex = 0;
};

/// The cross-sections of every reformat set of the scene, nine to a sheet. The overview shows where those of
/// the sheet lie.
class MCrossSectionPrintPage : public MReslicePrintPage {
public:
    void SetScene(const IVScene& scene) override;
    [[nodiscard]] int GetPageCount() override { return static_cast<int>(m_sheets.size()); }
    [[nodiscard]] bool HasPages() const { return !m_sheets.empty(); }

    bool PrintPage(int page) override;

private:
    void AddSheets(IVResliceSetReformat& set);

    std::vector<MCrossSectionPageEntry> m_sheets;
    /// The members of all those sets.
    std::vector<IVReslice*> m_sections;
};
