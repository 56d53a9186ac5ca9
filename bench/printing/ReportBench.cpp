/*
 * Times printing a planning report of one project to a PDF file. The project is opened once and
 * given a curve with cross-sections and three implants before the clock starts. Each run then
 * fills a new dialog with pages and prints the checked ones, and the pages are counted in the PDF
 * when the loop has ended.
 */
#include "bench/project/BenchProject.h"
#include "controls/support/DialogDriver.h"
#include "printing/device/MPrintOutput.h"
#include "printing/dialogs/CPrintPagesDlg.h"
#include "printing/dialogs/ReportPages.h"
#include "printing/support/PrintedReport.h"
#include "project/CPeloryNTDoc.h"
#include "support/Sandbox.h"
#include "views/CPelNTView.h"

#include <benchmark/benchmark.h>

namespace {

/// The view, the table, seven sheets of cross-sections and the panoramic sheet, to PDF.
void PrintReport(benchmark::State& state)
{
    constexpr int kSections = 56;
    const MPathName& path = GetBenchProjectPath();
    CPeloryNTDoc document;
    if (!document.OnOpenDocument(path))
        return state.SkipWithError("The project does not open");
    CPelNTView pane(document, ViewKind::Axial, [](CPelNTView&) {});
    document.FinishOpening();
    const IVResliceSetReformat& set = AddReformattedCurve(document, kSections);
    // These indices must stay below kSections.
    for (const int section : {12, 28, 44})
        AddImplant(document, "Implant", set.GetReslice(section)->GetCentre() + Vec3f{0, 0, 45});

    const PdfPrinter printer;
    const PdfFile pdf{TempPath("report.pdf")};
    DialogDriver dialogs;
    for ([[maybe_unused]] auto report : state) {
        const MReportSource source{document, pane.GetScene(), pane.GetGrid()};
        CPrintPagesDlg dialog;
        AddPlanningPages(dialog, source);
        AddReslicePages(dialog, source);
        // The path has to be given before Open, which is called without one.
        dialogs.ChooseFile(MPathName(pdf.path));
        if (MPrintOutput output; output.Open())
            dialog.PrintCheckedPages(output);
    }
    state.counters["pages"] = pdf.CountPages();
    document.OnCloseDocument();
}
BENCHMARK(PrintReport)->Unit(benchmark::kMillisecond);

} // namespace
