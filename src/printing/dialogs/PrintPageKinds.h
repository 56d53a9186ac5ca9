/*
 * Pairs each tab of a report with the printout that it shows. A tab holds its printout by value
 * and hands the base class a reference to it, so the two share one lifetime.
 */
#pragma once

#include "printing/dialogs/CPrintPage.h"
#include "printing/report/MCrossSectionPrintPage.h"
#include "printing/report/MImplantTablePrintPage.h"
#include "printing/report/MPanoramicPrintPage.h"
#include "printing/report/MViewPrintPage.h"

class QSlider;

// The tabs that the Print dialog can have. The engines that they are given must outlive them.

class CPrintPageView : public CPrintPage {
public:
    explicit CPrintPageView(IVEngineLinkedArray& grid);

private:
    MViewPrintPage m_page;
};

class CPrintPageView3D : public CPrintPage {
public:
    explicit CPrintPageView3D(IVEngine& engine);

private:
    // The same kind of printout as in the grid's tab, but fed with a single 3D engine.
    MViewPrintPage m_page;
};

class CPrintPageImplantTable : public CPrintPage {
public:
    explicit CPrintPageImplantTable(std::vector<MImplantTableRow> rows);

private:
    MImplantTablePrintPage m_page;
};

class CPrintPagePanoramic : public CPrintPage {
public:
    explicit CPrintPagePanoramic(const IVScene& scene);
    // Can be asked as soon as the page is made, since the constructor has already set the scene.
    [[nodiscard]] bool CanPrint() const override { return m_page.HasPanoramicSet(); }

private:
    MPanoramicPrintPage m_page;
};

class CPrintPageCrossSections : public CPrintPage {
public:
    explicit CPrintPageCrossSections(const IVScene& scene);
    [[nodiscard]] bool CanPrint() const override { return m_page.HasPages(); }

private:
    void OnSliderMoved();

    // Supplies the range of the slider and the count in the label, besides the sheets.
    MCrossSectionPrintPage m_page;
    QLabel* m_position;
    QSlider* m_slider;
};
