#pragma once

#include "printing/device/MPrintDC.h"

class MProject;

/// What the pages of the planning report share: the header, its options and the font.
///
/// A sheet leaves all that it draws as it found it, so that previews, jobs and panes can take turns. One that
/// has no room for its contents fails.
class MReportPage : public MPrintDC {
public:
    /// Not owned. Without one there is no header.
    void SetProjectInfo(const MProject* project) { m_project = project; }
    /// Its size is in points.
    void SetBaseFont(MLogFont font) { m_font = std::move(font); }
    [[nodiscard]] const MLogFont& GetBaseFont() const { return m_font; }
    void SetPatientInfo(bool shown) { m_patientInfo = shown; }
    void SetScanInfo(bool shown) { m_scanInfo = shown; }

    /// For the page as it was last measured.
    [[nodiscard]] virtual int GetPageCount() { return 1; }

protected:
    /// Returns the room that it takes. It tries to keep within that share of the printable width.
    MSize PrintHeader(float widthShare = 1);
    /// The Print Preview dialog for pictures of slices, whose background cannot be chosen.
    bool ShowPrintDialogForSlices();

private:
    const MProject* m_project = nullptr;
    MLogFont m_font;
    bool m_patientInfo = true;
    bool m_scanInfo = true;
};
