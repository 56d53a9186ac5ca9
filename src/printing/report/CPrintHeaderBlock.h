#pragma once

#include "core/geometry/MRect.h"
#include "render/context/MFont.h"

#include <vector>

class MPrintDC;
class MProject;

/// The two type styles of a report, made for one page.
struct MReportFonts {
    /// The record's size is in points.
    MReportFonts(const MLogFont& base, const MPrintDC& page);

    MFont body;
    MFont title;
};

/// The framed blocks about the patient and the scan, in the top left corner of every sheet.
class CPrintHeaderBlock {
public:
    /// The project may be null.
    CPrintHeaderBlock(MPrintDC& page, const MProject* project, const MLogFont& baseFont);

    /// Returns the room that the blocks take; none without a project. Nothing is drawn outside
    /// `availableWidth`: a text that is too long is wrapped onto a few lines and, beyond those, shortened
    /// with an ellipsis; the project's path loses directories from its middle first.
    MSize Print(bool patientInfo, bool scanInfo, int availableWidth);

private:
    void PrintPatientInfo();
    void PrintScanInfo();
    void PrintTitle(const std::string& title);
    /// One below the other, each on up to so many lines; returns the width of the widest.
    int PrintLines(int x, const std::vector<std::string>& lines, int mostLines = 1);
    /// As much of the path as fits on the lines that a field may take.
    [[nodiscard]] std::string FitPathLine(const std::string& path) const;
    /// For a line that starts so far from the left of the block.
    [[nodiscard]] MRect GetLineBox(int x, int mostLines) const;
    void CloseFrame();

    MPrintDC& m_page;
    const MProject* m_project;
    MReportFonts m_fonts;
    MSize m_character;
    /// For the text of a line and the frame around it.
    int m_availableWidth = 0;
    // From the top of the printable area.
    int m_position = 0;
    int m_frameTop = 0;
    int m_widest = 0;
};
