/*
 * Shows the entries of theScsiDeviceNames as a sorted list of ticks and writes the ticks back as
 * access flags. Each list item carries the index of its name, and NameOf follows it, so the test
 * and OK work on the shared table instead of on copies. The radio buttons and the selection meet
 * in EnableControls, which decides whether the list and the Test button can be used.
 */
#include "shell/import/CScsiSettingsDlg.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "import/scsi/ScsiAccess.h"
#include "import/scsi/ScsiSettings.h"
#include "platform/FileFailures.h"
#include "platform/ScsiTransport.h"

namespace {

/// The device name that a list item shows.
MScsiDeviceName& NameOf(const QListWidgetItem& item)
{
    // The list is sorted, so a row number is no index into the table: with the names b and a, row
    // 0 shows a and holds index 1. The indices hold only while the table keeps its order.
    return theScsiDeviceNames[item.data(Qt::UserRole).toULongLong()];
}

} // namespace

CScsiSettingsDlg::CScsiSettingsDlg()
    : MDialog("Advanced SCSI Settings", "dlg_pref_scsi.htm")
{
    m_devices->setSortingEnabled(true);
    for (size_t index = 0; index < theScsiDeviceNames.size(); ++index) {
        const MScsiDeviceName& name = theScsiDeviceNames[index];
        auto* item = new QListWidgetItem(ToQString(name.GetName()), m_devices);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(index)));
        item->setCheckState(name.HasAccess() ? Qt::Checked : Qt::Unchecked);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
        // Without ItemIsEnabled the user can neither tick nor select the item, so it keeps the
        // tick it was given here.
        if (name.IsEnabled())
            flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
    }
    m_auto->setChecked(true);
    QHBoxLayout* list = Row({m_devices, Column({m_test, kStretch})});
    SetContent(Column({m_auto, m_specify, Group({}, list)}));

    connect(m_auto, &QRadioButton::clicked, this, [this] { OnAutoDetermine(); });
    connect(m_specify, &QRadioButton::clicked, this, [this] { OnLetMeSpecify(); });
    connect(m_devices, &QListWidget::itemSelectionChanged, this, [this] { EnableControls(); });
    // setChecked emits no clicked signal, so the first state of the controls has to be set here.
    EnableControls();
}

void CScsiSettingsDlg::OnAutoDetermine()
{
    EnableControls();
}

void CScsiSettingsDlg::OnLetMeSpecify()
{
    MessageBoxf({MessageIcon::Warning, MessageButtons::Ok},
                "Changes to the device list can, in some cases, cause your system to hang !");
    EnableControls();
}

void CScsiSettingsDlg::EnableControls()
{
    const bool specify = m_specify->isChecked();
    m_devices->setEnabled(specify);
    // A disabled list keeps its selection, so the selection alone is not enough to enable the
    // button.
    m_test->setEnabled(specify && !m_devices->selectedItems().empty());
}

void CScsiSettingsDlg::OnTest()
{
    if (MessageBoxf({MessageIcon::Warning, MessageButtons::YesNo, 1},
                    "This operation can, in some cases, cause your system to hang.\nAre you sure you want to "
                    "continue ?")
        != Answer::Yes)
        return;
    const QList<QListWidgetItem*> selected = m_devices->selectedItems();
    if (selected.empty())
        return;
    QListWidgetItem& item = *selected.front();
    MScsiDeviceName& name = NameOf(item);
    // The tick is passed on as the access flag before the query. The result then changes only the
    // tick, which OnOK writes to the name.
    MScsiUserSettings(name).SetDeviceAccess(item.checkState() == Qt::Checked);
    MScsiUnitAddress address;
    const bool usable = name.QueryScsiAddress(address, nullptr, true, true);
    if (usable)
        MessageBoxf({MessageIcon::Information, MessageButtons::Ok},
                    "The device '%s' can be used to access a scsi device.", name.GetName().c_str());
    else
        MessageBoxf({MessageIcon::Error, MessageButtons::Ok},
                    "The device '%s' cannot be used to access a scsi device !!!", name.GetName().c_str());
    item.setCheckState(usable ? Qt::Checked : Qt::Unchecked);
}

bool CScsiSettingsDlg::OnOK()
{
    for (int row = 0; row < m_devices->count(); ++row) {
        const QListWidgetItem& item = *m_devices->item(row);
        MScsiUserSettings(NameOf(item)).SetDeviceAccess(item.checkState() == Qt::Checked);
    }
    FileFailures::Forget();
    // A failed save is reported but does not keep the dialog open, and the access flags set above
    // stay set.
    if (!SaveScsiUserSettings())
        Errorf("The SCSI settings could not be saved.%s", SaveFailureNote().c_str());
    return true;
}
