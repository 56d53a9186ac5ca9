/*
 * Records sheets as pictures and plays them back later: to the printer at the end of each job, or
 * into one PDF in Finish(). Open() comes first and decides between the two by setting m_file. Each
 * job then runs from StartDoc() through its pages to EndDoc(), AbortDoc() or Cancel().
 */
#include "printing/device/MPrintOutput.h"

#include "controls/QtValues.h"
#include "core/feedback/Messages.h"
#include "core/io/MFileStream.h"
#include "framework/MFileChooser.h"
#include "printing/device/PrintSetup.h"
#include "render/MWaitCursor.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPdfWriter>
#include <QPrinter>

namespace {

constexpr int kLongestDocumentName = 31;

void ReportFailedStart()
{
    Errorf("Failed Starting print job !");
}

} // namespace

void ReportAbortedPrintJob()
{
    Errorf("Print job Aborted !");
}

bool MPrintOutput::Open()
{
    if (!IsPrintingToFile())
        return true;
    // A file already confirmed in the set-up dialog is used without asking a second time.
    if (const std::string confirmed = TakeConfirmedPrintFile(); !confirmed.empty())
        m_file = MPathName(confirmed);
    else if (const auto chosen = ChooseFileToSave(
                 {"Print to PDF", "PDF Files (*.pdf)|*.pdf||", ".pdf", ProposePrintFile()})) {
        m_file = chosen->path;
        RememberPrintFile(chosen->path);
    }
    return m_file.has_value();
}

void MPrintOutput::StartDoc(std::string_view name)
{
    m_documentName = ToQString(name).left(kLongestDocumentName);
}

QPainter& MPrintOutput::StartPage(MSize size)
{
    QPicture& sheet = m_sheets.emplace_back();
    sheet.setBoundingRect({0, 0, size.width, size.height});
    m_painter.begin(&sheet);
    return m_painter;
}

bool MPrintOutput::EndDoc()
{
    // Sheets for a file wait for Finish(); the count marks where the next job starts. After jobs
    // of 3 and 2 sheets it is 5, and aborting a third job goes back to those 5. A printer job
    // without sheets spools nothing.
    if (m_file || m_sheets.empty()) {
        m_sheetsOfEndedJobs = m_sheets.size();
        return true;
    }
    GetChosenPrinter().setDocName(m_documentName);
    return Spool(GetChosenPrinter());
}

void MPrintOutput::Cancel()
{
    // For a file this also drops the jobs that had ended, and leaves Finish() nothing to write.
    m_sheets.clear();
    m_sheetsOfEndedJobs = 0;
    m_fileCancelled = m_file.has_value();
}

bool MPrintOutput::Spool(QPagedPaintDevice& device)
{
    const MWaitCursor wait;
    // Taken out first, so the next job starts empty even if this one fails.
    std::deque<QPicture> sheets = std::exchange(m_sheets, {});
    QPainter painter;
    if (!painter.begin(&device)) {
        ReportFailedStart();
        return false;
    }

    bool complete = true;
    for (QPicture& sheet : sheets) {
        // The painter begins on a first page of its own; a new one is needed only between sheets.
        if (&sheet != &sheets.front())
            complete &= device.newPage();
        // Saved for each sheet, or the scales would multiply. A sheet at 96 dots per inch on a
        // device at 300 gets 0.32.
        painter.save();
        painter.setRenderHint(QPainter::LosslessImageRendering);
        // A picture takes its units for screen pixels, and enlarges itself to match.
        painter.scale(static_cast<double>(sheet.logicalDpiX()) / device.logicalDpiX(),
                      static_cast<double>(sheet.logicalDpiY()) / device.logicalDpiY());
        complete &= sheet.play(&painter);
        painter.restore();
    }
    complete &= painter.end();
    if (!complete)
        ReportAbortedPrintJob();
    return complete;
}

bool MPrintOutput::Finish()
{
    if (!m_file || m_sheets.empty())
        return true;
    MFileStream file;
    if (!file.OpenWrite(*m_file)) {
        ReportFailedStart();
        return false;
    }

    // The PDF is built in memory, and its bytes go to the file only once all sheets have played.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QPdfWriter writer(&bytes);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setTitle(m_documentName);
    // The pages were measured in the printer's dots and layout, so the writer must use the same.
    writer.setResolution(GetChosenPrinter().resolution());
    writer.setPageLayout(GetChosenPrinter().pageLayout());
    if (!Spool(writer))
        return false;

    const bool written = file.WriteString(bytes.data().toStdString()) && file.Close();
    if (!written)
        ReportAbortedPrintJob();
    return written;
}
