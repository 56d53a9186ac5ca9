/*
 * Turns contours into closed linear paths and writes them as one IGES file. WriteContour() gathers
 * parameter and directory lines in the two member sections, and WriteFile() builds the start,
 * global and terminate sections around them. The terminate line needs the final line counts, so it
 * is made after the global section is complete.
 */
#include "cad/iges/CPolylineIgesExport.h"

#include "core/text/Format.h"

namespace {

constexpr CIgesDirectoryEntry kLinearPath{.type = 106, .form = 12, .colour = 3, .structure = ""};
constexpr int kGlobalColumns = 71;

// Takes the path by value because unprintable bytes in it are replaced one for one, which keeps
// the length that ToHollerith() then counts.
void WriteGlobalSection(MIgesSectionFile& section, std::string path)
{
    // The file is made of lines of printable ASCII.
    std::ranges::replace_if(
        path, [](char c) { return c < ' ' || c > '~'; }, '_');
    const auto writeTexts = [&](std::initializer_list<std::string> texts) {
        // Texts run on from line to line instead of moving whole to a new one.
        for (const std::string& text : texts)
            section.WriteAcrossLines(ToHollerith(text) + ",");
    };
    const auto writeFields = [&](std::initializer_list<const char*> fields) {
        for (const char* field : fields)
            section.WriteField(field, ",");
    };
    // Gives the two delimiters, then an empty third field: adjacent commas leave a field at its
    // default.
    section.WriteField("1H,,1H;,,");
    writeTexts({path, "Kestrelvane N.V. TORVIX V.6", "Polyline IGES export V.1"});
    writeFields({"32", "38", "6", "308", "15", "", "1.000000", "2", "2HMM", "", ""});
    writeTexts({FormatIgesTime("%Y%m%d.%H%M%S")});
    writeFields({"", ""});
    writeTexts({"Kestrelvane Software Team", "Kestrelvane N.V."});
    section.WriteField("6,0;");
    section.EndLine();
}

} // namespace

void CPolylineIgesExport::WriteContour(std::span<const Vec3f> points)
{
    if (points.size() < 2)
        return;
    const int linesBefore = m_parameters.GetLineCount();
    m_parameters.SetDirectoryPointer(m_directory.GetLineCount() + 1);
    // The count includes the repeated first point, so four points are announced as 5.
    m_parameters.WriteField(Sprintf("106,2,%zu,", points.size() + 1));
    for (size_t i = 0; i <= points.size(); ++i) {
        // The last round wraps to the start: with four points, i = 4 gives points[0], and its z
        // closes the record with a semicolon.
        const Vec3f point = points[i % points.size()];
        m_parameters.WriteField(Sprintf("%f", point.x), ",");
        m_parameters.WriteField(Sprintf("%f", point.y), ",");
        m_parameters.WriteField(Sprintf("%f", point.z), i < points.size() ? "," : ";");
    }
    m_parameters.EndLine();
    kLinearPath.WriteTo(m_directory, linesBefore + 1, m_parameters.GetLineCount() - linesBefore);
}

bool CPolylineIgesExport::WriteFile(const MPathName& path)
{
    MIgesSectionFile start('S');
    start.WriteField("Contours from Velonmark Dental");
    MIgesSectionFile global('G', kGlobalColumns);
    WriteGlobalSection(global, path.GetFullPath());
    MIgesSectionFile terminate('T');
    terminate.WriteField(Sprintf("S0000001G%07dD%07dP%07d", global.GetLineCount(), m_directory.GetLineCount(),
                                 m_parameters.GetLineCount()));

    MFileStream output;
    // The chain stops at the first failure, and the sections have to follow in this order.
    return output.OpenWrite(path) && start.AppendTo(output) && global.AppendTo(output)
           && m_directory.AppendTo(output) && m_parameters.AppendTo(output) && terminate.AppendTo(output)
           && output.Close();
}
