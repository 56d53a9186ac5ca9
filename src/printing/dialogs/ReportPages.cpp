/*
 * Chooses the tabs of a report and fills them from the source pane. Pages pass through the local
 * AddPage, which sets the project for the header before the dialog takes or drops the page.
 */
#include "printing/dialogs/ReportPages.h"

#include "printing/dialogs/CPrintPagesDlg.h"
#include "printing/dialogs/PrintPageKinds.h"
#include "project/CPeloryNTDoc.h"
#include "project/planning/ImplantOrder.h"

namespace {

std::vector<MImplantTableRow> ListImplants(CCadDocument& objects)
{
    // Comes before the loop because the rows are copied in the order of the list.
    SortImplants(objects.GetImplants(), IVCylImplant::SortKey::TopPointX);
    std::vector<MImplantTableRow> rows;
    for (const MDynHandle& handle : objects.GetImplants()) {
        // Objects of another type give no row.
        if (const auto* implant = handle.As<IVCylImplant>()) {
            rows.push_back({implant->GetToothPosition(), implant->GetName(),
                            implant->GetFixture().GetTopDiameter(), implant->GetFixture().GetLength()});
        }
    }
    return rows;
}

bool AddPage(CPrintPagesDlg& dialog, const MReportSource& source, std::unique_ptr<CPrintPage> page)
{
    page->SetSource(source.document.GetProject());
    return dialog.AddPage(std::move(page));
}

} // namespace

void AddPlanningPages(CPrintPagesDlg& dialog, const MReportSource& source)
{
    if (source.engine3D)
        AddPage(dialog, source, std::make_unique<CPrintPageView3D>(*source.engine3D));
    else
        AddPage(dialog, source, std::make_unique<CPrintPageView>(source.grid));
    // Added even when the list is empty, as this kind of page keeps the CanPrint of its base
    // class.
    AddPage(dialog, source,
            std::make_unique<CPrintPageImplantTable>(ListImplants(source.document.GetCadDocument())));
}

bool AddReslicePages(CPrintPagesDlg& dialog, const MReportSource& source)
{
    const bool crossSections =
        AddPage(dialog, source, std::make_unique<CPrintPageCrossSections>(source.scene));
    // The call stands left of the || so that it runs in any case. With the operands swapped, a
    // report with cross-sections would lose its panoramic tab.
    return AddPage(dialog, source, std::make_unique<CPrintPagePanoramic>(source.scene)) || crossSections;
}
