/*
 * Shows the block range of a disc dump with its folder, and writes the edited range back on OK
 * into the caller's parameters, which must outlive the dialog.
 */
#include "shell/import/CModDumpDlg.h"

#include "controls/MCtrlPathStatic.h"

CModDumpDlg::CModDumpDlg(const QString& folder, MDiscDumpParams& params)
    : MDialog("MOD Dump Parameters")
    , m_params(params)
{
    auto* directory = new MCtrlPathStatic;
    directory->SetPath(folder);
    m_first->SetInt(params.firstBlock);
    m_last->SetInt(params.lastBlock);
    SetContent(
        Form({{"&Starting sector :", m_first}, {"&Ending sector :", m_last}, {"Directory :", directory}}));
}

bool CModDumpDlg::OnOK()
{
    m_params.firstBlock = m_first->GetInt();
    m_params.lastBlock = m_last->GetInt();
    return true;
}
