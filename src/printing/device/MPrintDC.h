#pragma once

#include "printing/device/MPageMargins.h"
#include "printing/device/PrintSetup.h"
#include "render/context/MDCExtension.h"

class MPrintOutput;

/// The base of every printout: a context that knows the page and its margins, runs the page loop of a job,
/// and draws previews. A derived class draws its sheets in PrintPage(), in the dots of the current
/// resolution.
///
/// Outside a job or a preview it draws nothing, but measures as the printer does.
class MPrintDC : public MDCExtension {
public:
    MPrintDC();

    /// Measures the page of the chosen printer. False when there is none.
    bool CreatePrinterDC();
    /// The same, but what is drawn goes to the image, until ReleasePrinterDC().
    bool CreatePreviewDC(QImage& window);
    void ReleasePrinterDC();
    [[nodiscard]] bool HasPrinter() const { return m_printer.has_value(); }

    /// True after OK. Follow it with CreatePrinterDC().
    bool PrintSetup();
    /// Runs the Print Preview dialog. True after OK, which has printed.
    virtual bool ShowPrintDialog();

    /// Counted from 1. False stops the job.
    virtual bool PrintPage(int page);
    /// One job over the shared page range. False, after a message, when it has failed; not when it was
    /// cancelled.
    bool Print(MPrintOutput& output);
    /// The same as a printout of its own.
    bool Print();
    /// A sheet with a shadow, as large as fits. The result is that of PrintPage().
    bool DrawPreview(const MRect& frame, int page);

    static void SetPageRange(int first, int last) { GetSharedPageRange() = {first, last}; }
    void SetDocumentName(std::string name) { m_documentName = std::move(name); }

    /// They take effect when the page is next measured.
    void SetMargins(const MPageMargins& margins);
    [[nodiscard]] MPageMargins GetMargins(MarginUnits units) const;
    void UpdatePageMetrics(Vec2i dotsPerInch);
    /// The area inside the margins. Never empty while PrintPage() runs.
    [[nodiscard]] const MRect& GetPrintableRect() const { return m_printable; }

private:
    enum class JobResult { Complete, Cancelled, Failed };

    [[nodiscard]] Vec2f GetUnitsPerMillimetre(MarginUnits units) const;
    [[nodiscard]] JobResult RunPageLoop(MPrintOutput& output);
    [[nodiscard]] bool DrawSheet(int page);

    std::optional<MPrinterContext> m_printer;
    MPageMargins m_margins{15, 15, 15, 15, MarginUnits::Millimetres};
    /// In millimetres.
    Vec2f m_pageSize{210, 297};
    MRect m_printable;
    std::string m_documentName;
};
