/*
 * Shows the progress of a job while the page loop keeps control. The constructor shows the window
 * and returns; IsCancelled() then lets waiting events run, which is how a click reaches OnCancel()
 * and sets the flag. The job must therefore ask regularly.
 */
#include "printing/device/MPrintingDlg.h"

#include "core/text/Format.h"
#include "printing/device/PrintSetup.h"

#include <QCoreApplication>

MPrintingDlg::MPrintingDlg(const MPrinterContext& printer)
    : MDialog("Printing", {}, QDialogButtonBox::Cancel)
    , m_progress(new QLabel("Preparing to print"))
{
    constexpr int kWidthInCharacters = 45;
    QLabel* destination = ValueLabel(
        ToQString(Sprintf("%.20s on %.20s", printer.deviceName.c_str(), printer.portName.c_str())));
    SetContent(Column({m_progress, "to", destination}));
    for (QLabel* label : findChildren<QLabel*>())
        label->setAlignment(Qt::AlignCenter);
    m_progress->setMinimumWidth(kWidthInCharacters * fontMetrics().averageCharWidth());
    GetButtons().setCenterButtons(true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    if (parentWidget())
        parentWidget()->setEnabled(false);
    // Disabling the parent disables its children too, this dialog among them, so it has to be
    // enabled again after that.
    setEnabled(true);
    show();
}

MPrintingDlg::~MPrintingDlg()
{
    if (parentWidget())
        parentWidget()->setEnabled(true);
}

void MPrintingDlg::ShowPage(int page, const MPageRange& range)
{
    m_progress->setText(ToQString(Sprintf("Printing Page %d of %d-%d", page, range.first, range.last)));
}

bool MPrintingDlg::IsCancelled()
{
    QCoreApplication::processEvents();
    return m_cancelled;
}

bool MPrintingDlg::OnCancel()
{
    m_cancelled = true;
    return true;
}
