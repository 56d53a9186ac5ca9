/*
 * Lets the user choose partitions, a range of files and a name for a tape dump. The constructor
 * shows the file range and name from the caller's params, and OnOK checks the input and writes it
 * back to the same object, which must outlive the dialog. Files and partitions count from 0 in
 * params and from 1 on the screen.
 */
#include "shell/import/CTapeDumpDlg.h"

#include "core/feedback/Messages.h"

CTapeDumpDlg::CTapeDumpDlg(int partitionCount, MTapeDumpParams& params)
    : MDialog("Tape Dump Parameters", "dlg_dumptape.htm")
    , m_params(params)
{
    for (int partition = 0; partition < partitionCount; ++partition) {
        auto* line = new QListWidgetItem(QString("Partition %1").arg(partition + 1), m_partitions);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        line->setCheckState(partition == 0 ? Qt::Checked : Qt::Unchecked);
    }
    // With a count of 0 the list stays empty and disabled, and OnOK then chooses partition 0 by
    // itself.
    m_partitions->setEnabled(partitionCount > 0);
    m_partitions->setAccessibleName("Partitions");
    m_from->SetInt(params.firstFile + 1);
    m_to->SetInt(params.lastFile + 1);
    m_name->setText(ToQString(params.baseName));
    SetContent(Row({Group("Partitions", Column({m_partitions})),
                    Column({Group("Files", Form({{"From :", m_from}, {"To :", m_to}})),
                            Form({{"Name : ", m_name}}), kStretch})}));
}

bool CTapeDumpDlg::OnOK()
{
    const int from = m_from->GetInt();
    const int to = m_to->GetInt();
    // Each check returns before m_params is touched, so a refused or cancelled dialog leaves the
    // caller's values as they were.
    if (m_name->text().trimmed().isEmpty()) {
        Warnf("Please enter a valid filename.");
        return RefuseField(m_name);
    }
    if (from <= 0) {
        Warnf("Please enter a starting file number greater than 0.");
        return RefuseField(m_from);
    }
    if (to < from) {
        Warnf("Please enter a ending file number greater than %d.", from);
        return RefuseField(m_to);
    }
    std::vector<uint8_t> partitions;
    for (int line = 0; line < m_partitions->count(); ++line) {
        // The list is not sorted, so the line number is the partition number: a tick at "Partition
        // 3" adds 2.
        if (m_partitions->item(line)->checkState() == Qt::Checked)
            partitions.push_back(static_cast<uint8_t>(line));
    }
    if (m_partitions->count() > 0 && partitions.empty()) {
        Warnf("Please select a partition to dump.");
        return RefuseField(m_partitions);
    }
    m_params.partitions = partitions.empty() ? std::vector<uint8_t>{0} : partitions;
    // Files 3 to 5 on the screen are stored as 2 and 4.
    m_params.firstFile = from - 1;
    m_params.lastFile = to - 1;
    m_params.baseName = m_name->text().toStdString();
    return true;
}
