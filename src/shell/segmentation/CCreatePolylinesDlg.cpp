/*
 * Lets the user tick masks and, on OK, has the document calculate the polylines of each ticked
 * mask in turn. With none ticked, no calculation starts and OnOK refuses by returning false.
 */
#include "shell/segmentation/CCreatePolylinesDlg.h"

#include "project/CPeloryNTDoc.h"
#include "shell/segmentation/MMaskCheckList.h"

CCreatePolylinesDlg::CCreatePolylinesDlg(CPeloryNTDoc& document)
    : MDialog("Create Polylines", "dlg_create_polylines.htm")
    , m_document(document)
    , m_masks(new MMaskCheckList(document.GetMasks()))
{
    SetContent(Column({"Please select the masks you want to\ncreate polylines from.",
                       LabelFor("&Masks:", m_masks), m_masks}));
}

bool CCreatePolylinesDlg::OnOK()
{
    const std::vector<int> masks = m_masks->RequireTickedMasks();
    for (const int mask : masks)
        m_document.CalcPolylines(mask);
    return !masks.empty();
}
