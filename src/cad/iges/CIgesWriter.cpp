/*
 * Collects the records of an IGES file section by section and joins the sections at the end.
 * Open() lays down the global record, WriteEntity() adds a parameter record together with the
 * directory entry that points to it, and Close() counts the lines and appends the sections in
 * their fixed order. Entities refer to one another by the directory number that WriteEntity()
 * returns, so an entity has to be written before another that names it.
 */
#include "cad/iges/CIgesWriter.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/system/Directories.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/kernel/MVertexOrder.h"

#include <charconv>

namespace {

/// The name or initials that the configuration gives, as printable ASCII of at most 80 characters.
std::string ReadAuthor()
{
    constexpr size_t kLongestAuthor = 80;
    std::string author = OpenConfiguration().GetString("IGES", "Author");
    author.resize(std::min(author.size(), kLongestAuthor));
    std::ranges::replace_if(
        author, [](char c) { return c < ' ' || c > '~'; }, '_');
    return author;
}

/// As "%E" would, but with three digits in the exponent.
std::string FormatReal(double value)
{
    constexpr int kDecimals = 6;
    char digits[32];
    std::string text(
        digits, std::to_chars(digits, std::end(digits), value, std::chars_format::scientific, kDecimals).ptr);
    // The conversion gives at least two exponent digits, so at most one zero is missing. For 1.0
    // the text is "1.000000e+00" with the mark at 8 and 12 characters, and 8 + 5 - 12 = 1 zero
    // makes it "1.000000E+000". An infinite value has no mark and passes unchanged.
    if (const size_t mark = text.find('e'); mark != std::string::npos) {
        text[mark] = 'E';
        text.insert(mark + 2, mark + 5 - text.size(), '0');
    }
    return text;
}

void WriteRecord(MIgesSectionFile& section, std::span<const MIgesParameter> parameters)
{
    for (const MIgesParameter& parameter : parameters) {
        // The last parameter is recognised by its address, so the loop has to go by reference and
        // not by copy.
        const char* delimiter = &parameter == &parameters.back() ? ";" : ",";
        if (const int* integer = std::get_if<int>(&parameter))
            section.WriteField(std::to_string(*integer), delimiter);
        else if (const double* real = std::get_if<double>(&parameter))
            section.WriteField(FormatReal(*real), delimiter);
        else
            section.WriteField(std::get<std::string_view>(parameter), delimiter);
    }
    // Ending the line here lets the next record start on its own line and makes GetLineCount()
    // include this record in full.
    section.EndLine();
}

} // namespace

bool CIgesWriter::Open(const MPathName& path)
{
    // The parameters below only view their texts, so both strings have to live until the record is
    // written.
    const std::string date = ToHollerith(FormatIgesTime("%y%m%d.%H%M%S"));
    const std::string author = ToHollerith(ReadAuthor());
    // clang-format off
    const MIgesParameter global[] = {
        "1H,", "1H;",                                                          // delimiters
        "8Hpart.tvo", "8Hpart.tvo",                                            // product and file
        "21HTorvix by Kestrelvane", "24HMedical CAD Modelling sw",             // system
        32, 38, 8, 38, 16,                                                     // ranges of numbers
        "8Hpart.tvx", 1.0, 2, "2HMM",                                          // receiver, scale and units
        3, 0.5, date, 1e-8, 1000.0,                                            // line weights, resolution, extent
        author, "14HKestrelvane nv", 1, 0};                                    // author, version and standard
    // clang-format on
    WriteRecord(m_global, global);
    return m_output.OpenWrite(path);
}

int CIgesWriter::WriteEntity(const CIgesDirectoryEntry& entry, std::span<const MIgesParameter> parameters)
{
    const int number = m_directory.GetLineCount() + 1;
    const int linesBefore = m_parameters.GetLineCount();
    // A line takes the pointer when it is ended, so this has to come before the fields.
    m_parameters.SetDirectoryPointer(number);
    m_parameters.WriteField(std::to_string(entry.type), ",");
    WriteRecord(m_parameters, parameters);
    entry.WriteTo(m_directory, linesBefore + 1, m_parameters.GetLineCount() - linesBefore);
    return number;
}

bool CIgesWriter::Close()
{
    MIgesSectionFile start('S');
    // An empty line would be skipped, so the blank provides the one line that the terminate record
    // states for this section.
    start.WriteField(" ");
    MIgesSectionFile terminate('T');
    terminate.WriteField(Sprintf("S%7dG%7dD%7dP%7d", 1, m_global.GetLineCount(), m_directory.GetLineCount(),
                                 m_parameters.GetLineCount()));

    const auto sections = {&start, &m_global, &m_directory, &m_parameters, &terminate};
    const MProgressPass pass(0, static_cast<double>(sections.size()), "Cleaning Up");
    for (MIgesSectionFile* section : sections) {
        if (!section->AppendTo(m_output)) {
            m_output.Abandon();
            return false;
        }
        pass.Step();
    }
    return m_output.Close();
}

bool ExportMeshAsIgesElements(const MTriangleMesh& mesh, CIgesWriter& writer)
{
    constexpr CIgesDirectoryEntry kNode{134, "NODE"};
    constexpr CIgesDirectoryEntry kElement{136, "TRIANGLE"};
    constexpr int kLinearTriangle = 2;
    if (mesh.GetVertexCount() + mesh.GetTriangleCount() > CIgesWriter::kMostEntities)
        return false;

    // Directory number of each vertex's node, indexed by vertex, for the triangles to refer to.
    std::vector<int> nodes(mesh.GetVertexCount());
    {
        const MProgressPass pass(0, static_cast<double>(nodes.size()), "Export Nodes");
        for (const VertexId vertex : MVertexOrder(mesh).GetAll()) {
            const Vec3d point = mesh.GetPosition(vertex).As<double>() / kUnitsPerMillimetre;
            nodes[vertex] = writer.WriteEntity(kNode, {point.x, point.y, point.z, 0});
            pass.Step();
        }
    }
    const MProgressPass pass(0, static_cast<double>(mesh.GetTriangleCount()), "Export Triangles");
    for (const MMeshTriangle& triangle : mesh.GetTriangles()) {
        if (!triangle.IsRemoved()) {
            writer.WriteEntity(kElement, {kLinearTriangle, 3, nodes[triangle[0]], nodes[triangle[1]],
                                          nodes[triangle[2]], "5HLTRIA"});
            pass.Step();
        }
    }
    return true;
}
