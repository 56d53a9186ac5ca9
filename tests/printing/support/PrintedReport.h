#pragma once

#include "dental/support/TestPlan.h"

#include <QImage>

class CPeloryNTDoc;

/// While it lives, printouts go to a PDF file on A4, whatever printers this machine has.
struct PdfPrinter {
    PdfPrinter();
    PdfPrinter(const PdfPrinter&) = delete;
    PdfPrinter& operator=(const PdfPrinter&) = delete;
    ~PdfPrinter();
};

/// A PDF file as poppler sees it. Pages count from 1.
struct PdfFile {
    /// 0 when there is no such file.
    [[nodiscard]] int CountPages() const;
    /// Of one page or of all, with single blanks between the words of a line.
    [[nodiscard]] std::string GetText(int page = 0) const;
    struct Word {
        std::string text;
        // In points from the left edge of the page.
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };
    /// In reading order.
    [[nodiscard]] std::vector<Word> GetWords(int page) const;
    /// Also leaves the picture among the artifacts.
    [[nodiscard]] QImage Render(int page, const std::string& name, int dotsPerInch = 60) const;

    std::string path;
};

/// Adds the narrow automatic curve, its panoramic images and so many cross-sections.
IVResliceSetReformat& AddReformattedCurve(CPeloryNTDoc& document, int sections);
/// Points down from `top`, which is in the document's object axis.
IVCylImplant& AddImplant(CPeloryNTDoc& document, const std::string& name, Vec3f top, int toothPosition = 0);
