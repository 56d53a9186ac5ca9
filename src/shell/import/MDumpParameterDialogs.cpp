/*
 * Runs the dialog for each kind of dump modally and returns whether the user accepted it; params
 * carries the values in and out.
 */
#include "shell/import/MDumpParameterDialogs.h"

#include "core/io/MPathName.h"
#include "shell/import/CModDumpDlg.h"
#include "shell/import/CTapeDumpDlg.h"

bool MDumpParameterDialogs::AskDiscDump(const MPathName& folder, MDiscDumpParams& params)
{
    return CModDumpDlg(ToQString(folder.GetDirectory(false)), params).DoModal();
}

bool MDumpParameterDialogs::AskTapeDump(int partitionCount, MTapeDumpParams& params)
{
    return CTapeDumpDlg(partitionCount, params).DoModal();
}
