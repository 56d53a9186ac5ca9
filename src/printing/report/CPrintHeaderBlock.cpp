/*
 * Draws the header of a report, with a frame around the patient data and one around the scan data,
 * and returns the room that it takes. Print resets a running state on which the helpers then work:
 * m_position is the height of the next line, m_frameTop the top of the open frame and m_widest the
 * widest text so far. Printing lines advances the position, and CloseFrame draws the box from all
 * three. Positions count from the corner of the printable area and are moved there just before
 * drawing.
 */
#include "printing/report/CPrintHeaderBlock.h"

#include "core/text/PersonName.h"
#include "printing/device/MPrintDC.h"
#include "project/MProject.h"

namespace {

constexpr int kLightestWeight = 1;
constexpr float kTitleScale = 1.2f;
constexpr size_t kShortestPath = 20;
/// A field that is longer than this wraps no further, but ends in an ellipsis.
constexpr int kMostFieldLines = 3;
/// Of the width of the first column.
constexpr double kSecondColumn = 1.3;
/// In characters: what the frame and the gap beside it add to the widest line.
constexpr int kSurround = 3;

} // namespace

// Both fonts derive from the same base, so the title follows its size: a base of 10 points gives a
// title of 12.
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
    // Measured with the body font selected, since gaps and side margins are counted in the size of
    // this digit.
    m_character = m_page.GetTextExtent("8");
    m_frameTop = 0;
    m_position = m_character.height / 2;
    m_widest = 0;
    m_availableWidth = availableWidth;

    if (patientInfo)
        PrintPatientInfo();
    if (scanInfo)
        PrintScanInfo();
    // With a digit 10 wide and a widest line of 300, the width is 3 * 10 + 300 = 330. The position
    // already lies below the last frame.
    return {kSurround * m_character.width + m_widest, m_position};
}

void CPrintHeaderBlock::PrintPatientInfo()
{
    PrintTitle("Patient Information");
    const std::string pathLine = FitPathLine(m_project->GetPath().GetFullPath());
    m_widest = std::max(m_widest, PrintLines(0,
                                             {"Name : " + ShownPersonName(m_project->GetPatientName()),
                                              "Institute : " + m_project->GetInstituteName(), pathLine},
                                             kMostFieldLines));
    CloseFrame();
    // With a digit 20 high and a frame that ends at 100, the next text starts at 120 and the next
    // frame at 110. That leaves half a line between the frames and half a line above the title.
    m_position += m_character.height;
    m_frameTop = m_position - m_character.height / 2;
}

// Measures in the font that is selected, so it needs the body font that PrintTitle leaves behind.
std::string CPrintHeaderBlock::FitPathLine(const std::string& path) const
{
    const MRect box = GetLineBox(0, kMostFieldLines);
    std::string line;
    // Shortens by one character at a time: a path of 60 is tried at 60, 59 and so on down to 20,
    // and one of 12 just once, at 20. If even the last try does not fit, it is returned all the
    // same and gets cut when drawn.
    for (size_t length = std::max(CountCharacters(path), kShortestPath); length >= kShortestPath; --length) {
        MText shortened;
        shortened.SetAbbreviatedPath(path, length);
        line = "Project Path : " + shortened;
        if (m_page.FitText(line, box, TextOverflow::Fit).complete)
            break;
    }
    return line;
}

// The project must have both an image volume and a scan geometry, since they are dereferenced at
// once.
void CPrintHeaderBlock::PrintScanInfo()
{
    const MImageVolume& images = *m_project->GetImageVolume();
    const MScanGeometry& geometry = *m_project->GetScanGeometry();
    PrintTitle("Scan Information");

    const int top = m_position;
    const int first = PrintLines(0, {Sprintf("Image Width : %d", images.GetWidth()),
                                     Sprintf("Gantry Tilt : %.2f", geometry.gantryTilt),
                                     "Orientation : " + geometry.orientation.GetText()});
    // Goes back up, so that the second column starts level with the first. A first column 200 wide
    // puts the second at 260. The frame closes below the second column, so both need the same
    // number of lines.
    m_position = top;
    const int x = TruncateTo(kSecondColumn * first);
    const int second = PrintLines(x, {Sprintf("Image Height : %d", images.GetRows()),
                                      Sprintf("Pixel Size : %.2f mm", geometry.pixelSize),
                                      Sprintf("Nr. of Slices : %d", images.GetSliceCount())});
    m_widest = std::max(m_widest, x + second);
    CloseFrame();
    m_position += m_character.height / 2;
}

// Returns with the body font selected again, which the lines that follow rely on.
void CPrintHeaderBlock::PrintTitle(const std::string& title)
{
    m_page.SelectFont(m_fonts.title);
    m_widest = std::max(m_widest, PrintLines(0, {title}));
    m_page.SelectFont(m_fonts.body);
    m_position += m_character.height / 2;
}

// Returns the width of the widest line without x, which the caller adds where it matters.
// Measuring and drawing use the same box, so a line that wraps moves the next one down by the
// height it really takes.
int CPrintHeaderBlock::PrintLines(int x, const std::vector<std::string>& lines, int mostLines)
{
    int widest = 0;
    for (const std::string& line : lines) {
        const MRect box = GetLineBox(x, mostLines);
        const MTextFit fit = m_page.FitText(line, box, TextOverflow::Fit);
        m_page.DrawText(line, box, {}, TextOverflow::Fit);
        m_position += fit.size.height;
        widest = std::max(widest, fit.size.width);
    }
    return widest;
}

MRect CPrintHeaderBlock::GetLineBox(int x, int mostLines) const
{
    // The gap before the text is a blank of the body font, whichever font the text is in.
    const MFont font = m_page.SelectFont(m_fonts.body);
    const int blank = m_page.GetTextExtent(" ").width;
    m_page.SelectFont(font);
    // With 1000 available and a digit 10 wide, the text ends at 970. If x lies beyond that, the
    // maximum below still leaves a box one unit wide.
    const int textRight = m_availableWidth - kSurround * m_character.width;
    return MRect{x + blank, m_position, std::max(textRight, x + blank + 1),
                 m_position + mostLines * m_character.height}
        .Moved(m_page.GetPrintableRect().GetTopLeft());
}

void CPrintHeaderBlock::CloseFrame()
{
    // Half a line of space below the text, inside the frame. The next block starts from this edge.
    m_position += m_character.height / 2;
    const auto [left, top, right, bottom] =
        MRect{0, m_frameTop, m_widest + 2 * m_character.width, m_position}.Moved(
            m_page.GetPrintableRect().GetTopLeft());
    // Five points for four sides, because a polyline does not close itself.
    const MPoint corners[] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    m_page.Polyline(corners);
}
