#include "printing/report/CPrintHeaderBlock.h"

#include "core/text/PersonName.h"
#include "printing/device/MPrintDC.h"
#include "project/MProject.h"

namespace {

constexpr int kLightestWeight = 1;
constexpr float kTitleScale = 1.2f;
constexpr size_t kLongestPath = 60;
constexpr size_t kShortestPath = 20;
/// Of the width of the first column.
constexpr double kSecondColumn = 1.3;
/// In characters: what the frame and the gap beside it add to the widest line.
constexpr int kSurround = 3;

} // namespace

MReportFonts::MReportFonts(const MLogFont& base, const MPrintDC& page)
    : body(base, &page)
    , title(base, &page)
{
    body.Rescale(1, kLightestWeight);
    title.Rescale(kTitleScale, kLightestWeight, true, true);
}

CPrintHeaderBlock::CPrintHeaderBlock(MPrintDC& page, const MProject* project, const MLogFont& baseFont)
    : m_page(page)
    , m_project(project)
    , m_fonts(baseFont, page)
{
}

MSize CPrintHeaderBlock::Print(bool patientInfo, bool scanInfo, int availableWidth)
{
    if (!m_project)
        return {};
    const MSavedDC saved(m_page);
    m_page.SelectFont(m_fonts.body);
    m_page.SelectPen({PenStyle::Solid, 1, m_fonts.body.GetColour(), &m_page});
    m_page.SetBkMode(BackgroundMode::Transparent);
    m_page.SetTextColor(m_fonts.body.GetColour());
    m_character = m_page.GetTextExtent("8");
    m_frameTop = 0;
    m_position = m_character.height / 2;
    m_widest = 0;

    if (patientInfo)
        PrintPatientInfo(availableWidth - kSurround * m_character.width);
    if (scanInfo)
        PrintScanInfo();
    return {kSurround * m_character.width + m_widest, m_position};
}

void CPrintHeaderBlock::PrintPatientInfo(int availableWidth)
{
    std::string pathLine;
    for (size_t length = kLongestPath; length >= kShortestPath; --length) {
        MText path;
        path.SetAbbreviatedPath(m_project->GetPath().GetFullPath(), length);
        pathLine = "Project Path : " + path;
        if (m_page.GetTextExtent(pathLine).width <= availableWidth)
            break;
    }

    PrintTitle("Patient Information");
    m_widest = std::max(m_widest, PrintLines(0, {"Name : " + ShownPersonName(m_project->GetPatientName()),
                                                 "Institute : " + m_project->GetInstituteName(), pathLine}));
    CloseFrame();
    m_position += m_character.height;
    m_frameTop = m_position - m_character.height / 2;
}

void CPrintHeaderBlock::PrintScanInfo()
{
    const MImageVolume& images = *m_project->GetImageVolume();
    const MScanGeometry& geometry = *m_project->GetScanGeometry();
    PrintTitle("Scan Information");

    const int top = m_position;
    const int first = PrintLines(0, {Sprintf("Image Width : %d", images.GetWidth()),
                                     Sprintf("Gantry Tilt : %.2f", geometry.gantryTilt),
                                     "Orientation : " + geometry.orientation.GetText()});
    m_position = top;
    const int x = TruncateTo(kSecondColumn * first);
    const int second = PrintLines(x, {Sprintf("Image Height : %d", images.GetRows()),
                                      Sprintf("Pixel Size : %.2f mm", geometry.pixelSize),
                                      Sprintf("Nr. of Slices : %d", images.GetSliceCount())});
    m_widest = std::max(m_widest, x + second);
    CloseFrame();
    m_position += m_character.height / 2;
}

void CPrintHeaderBlock::PrintTitle(const std::string& title)
{
    m_page.SelectFont(m_fonts.title);
    m_widest = std::max(m_widest, PrintLines(0, {title}));
    m_page.SelectFont(m_fonts.body);
    m_position += m_character.height / 2;
}

int CPrintHeaderBlock::PrintLines(int x, const std::vector<std::string>& lines)
{
    const MFont font = m_page.SelectFont(m_fonts.body);
    const int blank = m_page.GetTextExtent(" ").width;
    m_page.SelectFont(font);

    int widest = 0;
    for (const std::string& line : lines) {
        const MSize extent = m_page.GetTextExtent(line);
        m_page.TextOut(m_page.GetPrintableRect().GetTopLeft() + MPoint{x + blank, m_position}, line);
        m_position += extent.height;
        widest = std::max(widest, extent.width);
    }
    return widest;
}

void CPrintHeaderBlock::CloseFrame()
{
    m_position += m_character.height / 2;
    const auto [left, top, right, bottom] =
        MRect{0, m_frameTop, m_widest + 2 * m_character.width, m_position}.Moved(
            m_page.GetPrintableRect().GetTopLeft());
    const MPoint corners[] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    m_page.Polyline(corners);
}
