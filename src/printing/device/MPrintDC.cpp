/*
 * Measures the chosen printer's page and takes print jobs and previews through it. Print() makes
 * sure of a printer, has RunPageLoop() record the sheets in an MPrintOutput, and ends, cancels or
 * aborts the job by the result. Jobs and DrawPreview() both reach the virtual PrintPage() through
 * DrawSheet(), so a derived class draws the same way for either. Page size and margins are kept in
 * millimetres; UpdatePageMetrics() turns them into dots and must run again after either changes.
 */
#include "printing/device/MPrintDC.h"

#include "core/feedback/Messages.h"
#include "printing/device/MPrintOutput.h"
#include "printing/device/MPrintingDlg.h"
#include "printing/dialogs/CPrintPreviewDlg.h"
#include "render/PrintSettings.h"

namespace {

constexpr int kDefaultDotsPerInch = 300;
/// In pixels: the room around a previewed sheet, and the width of its shadow.
constexpr int kShadow = 5;

} // namespace

// Gives a printable area before any printer is asked: at 300 dots per inch the 15 mm margin puts
// its left edge at dot 177.
MPrintDC::MPrintDC()
{
    SetBlackAndWhite(true);
    UpdatePageMetrics({kDefaultDotsPerInch, kDefaultDotsPerInch});
}

bool MPrintDC::CreatePrinterDC()
{
    ReleasePrinterDC();
    m_printer = CreateDefaultPrinterDC();
    if (!m_printer)
        return false;

    const Vec2i resolution = m_printer->caps.dotsPerInch;
    SetDeviceCaps(m_printer->caps);
    SetPrinting(true);
    // Dots to millimetres: 2400 dots at 300 per inch are 203.2 mm. This must precede
    // UpdatePageMetrics(), which clamps to the page size.
    m_pageSize = {
        static_cast<float>(m_printer->size.width) * kMillimetresPerInch / static_cast<float>(resolution.x),
        static_cast<float>(m_printer->size.height) * kMillimetresPerInch / static_cast<float>(resolution.y)};
    UpdatePageMetrics(resolution);
    ComputePrintPixelScale(*this);
    return true;
}

bool MPrintDC::CreatePreviewDC(QImage& window)
{
    if (!CreatePrinterDC())
        return false;
    if (window.isNull()) {
        Errorf("Failed Attaching Preview DC !");
        return false;
    }
    // Attached only now, because CreatePrinterDC() begins by detaching whatever was there.
    Attach(window);
    SetPreview(true);
    return true;
}

void MPrintDC::ReleasePrinterDC()
{
    Detach();
    SetPreview(false);
    m_printer.reset();
}

bool MPrintDC::PrintSetup()
{
    // The dialog may change the printer, so the old measurements are dropped even if the user then
    // cancels.
    ReleasePrinterDC();
    return RunPrintSetupDialog();
}

bool MPrintDC::ShowPrintDialog()
{
    return CPrintPreviewDlg(*this).DoModal();
}

bool MPrintDC::PrintPage(int page)
{
    TextOut(m_printable.GetTopLeft(), Sprintf("This is a line of text on page %d", page));
    return true;
}

bool MPrintDC::Print()
{
    MPrintOutput output;
    // Declining to name a file counts as success, not as a failed job. Finish() runs only after a
    // job that did not fail.
    return !output.Open() || (Print(output) && output.Finish());
}

bool MPrintDC::Print(MPrintOutput& output)
{
    if (!HasPrinter() && !CreatePrinterDC()) {
        Errorf("Failed Creating printer DC!");
        return false;
    }

    output.StartDoc(m_documentName);
    const JobResult result = RunPageLoop(output);
    if (result == JobResult::Complete)
        return output.EndDoc();
    if (result == JobResult::Cancelled) {
        output.Cancel();
        return true;
    }
    output.AbortDoc();
    ReportAbortedPrintJob();
    return false;
}

MPrintDC::JobResult MPrintDC::RunPageLoop(MPrintOutput& output)
{
    // A preview that is painted between two sheets measures the page anew.
    const MPrinterContext printer = *m_printer;
    MPrintingDlg dialog(printer);
    const MPageRange& range = GetSharedPageRange();
    // Copies are the outer loop, so they come out collated: pages 1 to 2 twice give 1, 2, 1, 2.
    for (int copy = 0; copy < GetSharedCopyCount(); ++copy) {
        for (int page = range.first; page <= range.last; ++page) {
            dialog.ShowPage(page, range);
            if (dialog.IsCancelled())
                return JobResult::Cancelled;
            Attach(output.StartPage(printer.size));
            const bool drawn = DrawSheet(page);
            // Both calls come before the result is looked at, so the painter has let go of its
            // sheet when a failed job drops it.
            Detach();
            output.EndPage();
            if (!drawn)
                return JobResult::Failed;
        }
    }
    // Catches a click on Cancel that came while the last sheet was being drawn.
    return dialog.IsCancelled() ? JobResult::Cancelled : JobResult::Complete;
}

bool MPrintDC::DrawSheet(int page)
{
    const MSavedDC saved(*this);
    SetStretchMode(StretchMode::Smooth);
    // Margins that leave no room fail the sheet without calling PrintPage().
    return !m_printable.IsEmpty() && PrintPage(page);
}

bool MPrintDC::DrawPreview(const MRect& frame, int page)
{
    // The far sides give up twice as much, once for the room and once for the shadow.
    const MRect room{frame.left + kShadow, frame.top + kShadow, frame.right - 2 * kShadow,
                     frame.bottom - 2 * kShadow};
    if (room.GetWidth() < kShadow || room.GetHeight() < kShadow)
        return true;

    // The tighter direction decides. A room of 400 by 400 pixels for a page of 210 by 297 mm gives
    // about 1.347 pixels per millimetre, so a sheet of 283 by 400 and a resolution of 34.
    const float pixelsPerMillimetre = std::min(static_cast<float>(room.GetWidth()) / m_pageSize.x,
                                               static_cast<float>(room.GetHeight()) / m_pageSize.y);
    const Vec2f size = m_pageSize * pixelsPerMillimetre;
    MRect sheet{0, 0, RoundTo(size.x), RoundTo(size.y)};
    sheet = sheet.Moved(
        {room.left + (room.GetWidth() - sheet.right) / 2, room.top + (room.GetHeight() - sheet.bottom) / 2});

    const MSavedDC saved(*this);
    FillSolidRect(sheet.Moved({kShadow, kShadow}), IVColor::Black);
    FillSolidRect(sheet, IVColor::White);
    IntersectClipRect(sheet);

    // Kept because the preview borrows the page metrics: PrintPage() must measure in the sheet's
    // pixels, and later callers in the printer's dots again.
    const Vec2i printerResolution{GetResolutionX(), GetResolutionY()};
    const int resolution = TruncateTo(pixelsPerMillimetre * kMillimetresPerInch);
    UpdatePageMetrics({resolution, resolution});
    // The metrics count from the corner of the page, but the sheet lies somewhere inside the
    // frame.
    m_printable = m_printable.Moved(sheet.GetTopLeft());
    const bool drawn = DrawSheet(page);
    UpdatePageMetrics(printerResolution);
    return drawn;
}

Vec2f MPrintDC::GetUnitsPerMillimetre(MarginUnits units) const
{
    if (units == MarginUnits::Pixels)
        return Vec2i{GetResolutionX(), GetResolutionY()}.As<float>() * kInchesPerMillimetre;
    return {UnitsPerMillimetre(units), UnitsPerMillimetre(units)};
}

void MPrintDC::SetMargins(const MPageMargins& margins)
{
    // Division brings any unit to millimetres: 1 inch / 0.03937 is 25.4 mm. Margins in pixels are
    // read at the current resolution.
    const Vec2f scale = GetUnitsPerMillimetre(margins.units);
    m_margins = {margins.left / scale.x, margins.right / scale.x, margins.top / scale.y,
                 margins.bottom / scale.y, MarginUnits::Millimetres};
}

MPageMargins MPrintDC::GetMargins(MarginUnits units) const
{
    const Vec2f scale = GetUnitsPerMillimetre(units);
    return {m_margins.left * scale.x, m_margins.right * scale.x, m_margins.top * scale.y,
            m_margins.bottom * scale.y, units};
}

void MPrintDC::UpdatePageMetrics(Vec2i dotsPerInch)
{
    SetResolutionX(dotsPerInch.x);
    SetResolutionY(dotsPerInch.y);
    // Reads back the resolution set just above, so the order matters.
    const Vec2f scale = GetUnitsPerMillimetre(MarginUnits::Pixels);
    // Whatever the margins say, nothing can be printed off the page.
    const auto x = [&](float at) -> int { return TruncateTo(std::clamp(at, 0.0f, m_pageSize.x) * scale.x); };
    const auto y = [&](float at) -> int { return TruncateTo(std::clamp(at, 0.0f, m_pageSize.y) * scale.y); };
    m_printable = {x(m_margins.left), y(m_margins.top), x(m_pageSize.x - m_margins.right),
                   y(m_pageSize.y - m_margins.bottom)};
}
