/*
 * Lets the user adjust one printout beside a live preview and then print it. The constructor
 * records the margins, the black-and-white flag and the resolution factor before the controls can
 * change them, and OnCancel puts these three back. Each control writes its value first and
 * refreshes the preview afterwards, so that the next paint already uses it.
 */
#include "printing/dialogs/CPrintPreviewDlg.h"

#include "printing/device/MPrintDC.h"
#include "printing/device/MPrintOutput.h"
#include "printing/dialogs/MPagePreview.h"
#include "printing/dialogs/PrintFields.h"
#include "render/PrintSettings.h"

#include <QCheckBox>
#include <QComboBox>

// The old margins are kept in millimetres while the fields start in centimetres: 15 mm is
// remembered as 15 and shown as 1.5. The order of the members in the class matters, since the
// label is made from the combo box.
CPrintPreviewDlg::CPrintPreviewDlg(MPrintDC& printer)
    : MDialog("Print Preview", kPrintHelpPage)
    , m_printer(printer)
    , m_oldMargins(printer.GetMargins(MarginUnits::Millimetres))
    , m_oldBlackAndWhite(printer.IsBlackAndWhite())
    , m_oldResolutionFactor(GetPrintResolutionFactor())
    , m_preview(new MPagePreview(printer))
    , m_margins(new MMarginFields(printer.GetMargins(MarginUnits::Centimetres)))
    , m_whiteBackground(new QCheckBox("White background"))
    , m_resolution(MakeResolutionCombo([this] { m_preview->Refresh(); }))
    , m_resolutionLabel(LabelFor("Resolution :", m_resolution))
{
    RefreshPrinterContext();
    printer.CreatePrinterDC();

    m_margins->SetCommitHandler([this] { ApplyMargins(); });
    // Set before the connection, so that opening the dialog neither writes the flag back nor
    // refreshes the preview.
    m_whiteBackground->setChecked(m_oldBlackAndWhite);
    connect(m_whiteBackground, &QCheckBox::toggled, this, [this](bool on) {
        m_printer.SetBlackAndWhite(on);
        m_preview->Refresh();
    });

    QHBoxLayout* content =
        Row({Column({m_margins,
                     Group("Dithering", Column({Row({m_resolutionLabel, m_resolution}), m_whiteBackground})),
                     MakeButton("Print Setup...", [this] { OnPrintSetup(); }), kStretch}),
             Group("Page Layout", Column({m_preview}))});
    content->setStretch(1, 1);
    SetContent(content);
    setSizeGripEnabled(true);
}

// Turns a combination of flags into widgets; 3 gives the label, the combo box and the check box.
// The resolution assigns the list and the background appends to it, so their order must stay.
std::vector<QWidget*> CPrintPreviewDlg::GetOptionWidgets(uint32_t options) const
{
    std::vector<QWidget*> widgets;
    if (options & kResolution)
        widgets = {m_resolutionLabel, m_resolution};
    if (options & kWhiteBackground)
        widgets.push_back(m_whiteBackground);
    return widgets;
}

void CPrintPreviewDlg::SetOptionsVisible(uint32_t hide, uint32_t show)
{
    // Hiding goes first, so an option that is named in both arguments ends up shown.
    for (QWidget* widget : GetOptionWidgets(hide))
        widget->hide();
    for (QWidget* widget : GetOptionWidgets(show))
        widget->show();
}

void CPrintPreviewDlg::SetOptionsEnabled(uint32_t enable, uint32_t disable)
{
    for (QWidget* widget : GetOptionWidgets(disable))
        widget->setEnabled(false);
    // Setting the index from code does not emit activated, so only the displayed text changes and
    // the stored factor stays.
    if (disable & kResolution)
        m_resolution->setCurrentIndex(0);
    for (QWidget* widget : GetOptionWidgets(enable))
        widget->setEnabled(true);
}

void CPrintPreviewDlg::ApplyMargins()
{
    m_printer.SetMargins(m_margins->GetMargins());
    m_preview->Refresh();
}

void CPrintPreviewDlg::OnPrintSetup()
{
    m_printer.PrintSetup();
    m_printer.CreatePrinterDC();
    m_preview->Refresh();
}

bool CPrintPreviewDlg::OnOK()
{
    MPrintOutput output;
    if (!output.Open())
        return false;
    // Reads the fields again, so that the job uses what they hold even if no commit has run.
    m_printer.SetMargins(m_margins->GetMargins());
    m_printer.CreatePrinterDC();
    if (m_printer.Print(output))
        output.Finish();
    return true;
}

bool CPrintPreviewDlg::OnCancel()
{
    // The field that has the focus commits when the dialog closes.
    m_margins->SetCommitHandler({});
    m_printer.SetMargins(m_oldMargins);
    m_printer.SetBlackAndWhite(m_oldBlackAndWhite);
    SetPrintResolutionFactor(m_oldResolutionFactor);
    return true;
}
