/*
 * Joins a report printout, its option boxes and its preview into one tab. SetPrinter stores the
 * two pointers that the other methods use unchecked, so it has to run before them. A change of
 * option, settings or printer goes to the printout first and then to the preview, which drops its
 * kept picture and draws a new one at the next paint.
 */
#include "printing/dialogs/CPrintPage.h"

#include "printing/dialogs/MPagePreview.h"
#include "printing/dialogs/MPrinterSettings.h"
#include "printing/report/MReportPage.h"
#include "project/MProject.h"

#include <QCheckBox>

void CPrintPage::SetPrinter(MReportPage& printer, const std::vector<MLayoutItem>& furtherOptions)
{
    constexpr int kOptionsWidthInCharacters = 28;
    m_printer = &printer;
    m_preview = new MPagePreview(printer);
    printer.SetDocumentName("Planning report");
    printer.CreatePrinterDC();

    std::vector<MLayoutItem> options{
        MakeOption("Patient Information", [&printer](bool on) { printer.SetPatientInfo(on); }),
        MakeOption("Scan Information", [&printer](bool on) { printer.SetScanInfo(on); })};
    options.insert(options.end(), furtherOptions.begin(), furtherOptions.end());
    options.emplace_back(kStretch);
    QVBoxLayout* column = Column(options);
    // So that the preview stays in place from tab to tab.
    column->addStrut(kOptionsWidthInCharacters * fontMetrics().averageCharWidth());
    QHBoxLayout* row = Row({column, m_preview});
    row->setStretch(1, 1);
    setLayout(row);
}

QWidget* CPrintPage::MakeOption(const QString& text, std::function<void(bool)> onToggle)
{
    auto* box = new QCheckBox(text);
    // Ticked before the connection exists, so this calls neither the function nor RefreshPreview,
    // which needs a preview that may not be made yet.
    box->setChecked(true);
    connect(box, &QCheckBox::toggled, this, [this, onToggle = std::move(onToggle)](bool on) {
        onToggle(on);
        RefreshPreview();
    });
    return box;
}

void CPrintPage::SetSource(const MProject& project)
{
    m_printer->SetProjectInfo(&project);
}

void CPrintPage::ApplySettings(const MPrinterSettings& settings)
{
    m_printer->SetMargins(settings.margins);
    m_printer->SetBaseFont(settings.font);
    RefreshPreview();
}

bool CPrintPage::Print(MPrintOutput& output)
{
    m_printer->CreatePrinterDC();
    // The range belongs to the class and not to one printout, so each tab sets its own before
    // printing: one with 3 sheets sets 1 to 3.
    MPrintDC::SetPageRange(1, m_printer->GetPageCount());
    return m_printer->Print(output);
}

void CPrintPage::RecreatePrinter()
{
    m_printer->CreatePrinterDC();
    RefreshPreview();
}

void CPrintPage::RefreshPreview()
{
    m_preview->Refresh();
}
