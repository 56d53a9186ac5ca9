/*
 * Shows each difference as a row of three cells below a question, and renames the standard buttons
 * to fit it. The buttons keep their roles: "Continue" still accepts the dialog and "Abort" still
 * cancels it.
 */
#include "shell/planning/dialogs/CPlanningMismatchDlg.h"

#include "controls/MCtrlList.h"

namespace {

constexpr int kColumnCharacters = 24;

} // namespace

CPlanningMismatchDlg::CPlanningMismatchDlg(std::span<const MPlanningDifference> differences)
    : MDialog("Planning Does Not Match", "id_planningimportexportplanning.htm")
    , m_list(new MCtrlList)
{
    const int width = fontMetrics().averageCharWidth() * kColumnCharacters;
    m_list->AddTextColumn("Description", width);
    m_list->AddTextColumn("Project Values", width);
    m_list->AddTextColumn("Planning Values", 0);
    // The third column is added with width 0 but counts in full here, which gives 3 * 24 = 72
    // average characters.
    m_list->setMinimumWidth(m_list->columnCount() * width);
    for (const MPlanningDifference& difference : differences)
        AddRow(difference);

    GetButtons().button(QDialogButtonBox::Ok)->setText("Continue");
    GetButtons().button(QDialogButtonBox::Cancel)->setText("Abort");
    SetContent(
        Column({Group({}, Column({"The planning did not match the current project settings.\nDo you want "
                                  "to continue or abort the operation ?"})),
                LabelFor("&Reasons:", m_list), m_list}));
}

void CPlanningMismatchDlg::AddRow(const MPlanningDifference& difference)
{
    // The row count before the addition numbers the new row, so the rows get 0, 1, 2 in the order
    // of the differences. The cells must follow the order of the columns.
    MCtrlListRow& row = m_list->AddRow(m_list->GetRowCount());
    for (const std::string& text :
         {difference.description, difference.projectValue, difference.planningValue})
        row.AddCell(ToQString(text));
}
