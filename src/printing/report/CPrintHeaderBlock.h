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

    /// Returns the room that the blocks take; none without a project. The project's path is shortened as far
    /// as it can be to stay within `availableWidth`.
    MSize Print(bool patientInfo, bool scanInfo, int availableWidth);

private:
    void PrintPatientInfo(int availableWidth);
    void PrintScanInfo();
    void PrintTitle(const std::string& title);
    /// One below the other; returns the width of the widest.
    int PrintLines(int x, const std::vector<std::string>& lines);
    void CloseFrame();

    MPrintDC& m_page;
    const MProject* m_project;
    MReportFonts m_fonts;
    MSize m_character;
    // From the top of the printable area.
    int m_position = 0;
    int m_frameTop = 0;
    int m_widest = 0;
};
