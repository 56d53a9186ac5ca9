/*
 * Adds the commands for print setup, for printing a view and for printing the planning alone. Both
 * print commands fill a dialog with pages made from the active pane, run it, and then redraw the
 * document's panes.
 */
#include "printing/device/PrintSetup.h"
#include "printing/dialogs/CPrintPagesDlg.h"
#include "printing/dialogs/ReportPages.h"
#include "project/CPeloryNTDoc.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "views/CPelNTView.h"

namespace {

// Frees the print setup when the frame's part is destroyed. Copying is ruled out because a second
// destructor would free it again.
struct PrintSetupLifetime {
    PrintSetupLifetime() { InitPrintSetup(); }
    PrintSetupLifetime(const PrintSetupLifetime&) = delete;
    PrintSetupLifetime& operator=(const PrintSetupLifetime&) = delete;
    ~PrintSetupLifetime() { FreePrintSetup(); }
};

MReportSource GetSource(CPelNTView& view)
{
    return {view.GetDoc(), view.GetScene(), view.GetGrid(), view.Is3D() ? &view.GetEngine3D() : nullptr};
}

/// All of them: the places where their orientation letters can be clicked were last worked out for paper.
void RedrawPanes(const CPeloryNTDoc& document)
{
    for (MView* view : document.GetViews()) {
        if (auto* pane = dynamic_cast<CPelNTView*>(view)) {
            pane->GetCanvas().Invalidate();
            pane->GetCanvas().UpdateWindow();
        }
    }
}

void PrintView(CPelNTView& view)
{
    MProject& project = view.GetDoc().GetProject();
    CPrintPagesDlg dialog;
    AddPlanningPages(dialog, GetSource(view));
    // AddReslicePages() must stay on the left of the ||, as it adds pages: with the operands
    // swapped, a pane that isn't 3D would never get them.
    const bool showsSlices = AddReslicePages(dialog, GetSource(view)) || !view.Is3D();
    // Images are loaded for the dialog only if they had been unloaded for 3D, and only then
    // unloaded again after it. If loading fails, no dialog opens.
    const bool borrowsImages = showsSlices && CPelNTView::AreImagesUnloadedFor3D();
    if (borrowsImages && !project.EnsureImagesLoaded())
        return;
    dialog.DoModal();
    if (borrowsImages)
        project.UnloadImages();
    RedrawPanes(view.GetDoc());
}

void PrintPlanning(CPelNTView& view)
{
    CPrintPagesDlg dialog;
    AddPlanningPages(dialog, GetSource(view));
    dialog.DoModal();
    RedrawPanes(view.GetDoc());
}

} // namespace

void AddPrintingFeature(CMainFrame& frame)
{
    frame.AddPart<PrintSetupLifetime>();
    // Guards the dereference of GetActive() in both print commands.
    const auto whilePaneIsActive = [] { return MCommandState{CPelNTView::GetActive() != nullptr}; };
    frame.AddCommand(Command::PrintSetup, [] { RunPrintSetupDialog(); });
    frame.AddCommand(
        Command::Print, [] { PrintView(*CPelNTView::GetActive()); }, whilePaneIsActive);
    frame.AddCommand(
        Command::PrintPlanning, [] { PrintPlanning(*CPelNTView::GetActive()); }, whilePaneIsActive);
}
