/*
 * Adds the 3D bar, the two mesh pages and the command for the 3D calculation to the main frame.
 */
#include "project/CPeloryNTDoc.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "shell/models/C3DTab.h"
#include "shell/models/CCalculate3DDlg.h"
#include "shell/models/CStlTab.h"
#include "shell/models/CVisual3DBar.h"

namespace {

void OnCalculate3D()
{
    // GetActive is dereferenced untested, which relies on the command being registered with
    // WhileProjectIsOpen. A failed orientation check keeps the dialog from opening.
    if (CPeloryNTDoc& document = *CPeloryNTDoc::GetActive(); document.CheckOrientation())
        CCalculate3DDlg(document).DoModal();
}

} // namespace

void AddModelsFeature(CMainFrame& frame)
{
    frame.AddPropertyBar(PropertyBar::Visual3D, new CVisual3DBar);
    frame.GetTabSet().AddPage(BrowserPage::Models, new C3DTab);
    frame.GetTabSet().AddPage(BrowserPage::Stl, new CStlTab);
    frame.AddCommand(Command::Calculate3D, OnCalculate3D, WhileProjectIsOpen);
}
