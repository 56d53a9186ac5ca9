#include "layers/formats/CContourIgesWriter.h"

#include "layers/formats/LayerRecords.h"

namespace {

constexpr int kCopiousData = 106;
constexpr int kPolylineForm = 12;
constexpr int kHoleColour = 2;
constexpr int kOuterColour = 3;
constexpr size_t kTextColumns = 72;
constexpr size_t kParameterColumns = 64;
/// A line's number has seven digits.
constexpr int kMostLines = 9999999;

std::string Hollerith(const std::string& text)
{
    return Sprintf("%zuH%s,", text.size(), text.c_str());
}

std::string GlobalText(const MPathName& path)
{
    const std::tm now = GetLocalTimeNow();
    const std::string time = Sprintf("%02d%02d%02d.%02d%02d%02d", now.tm_year % 100, now.tm_mon + 1,
                                     now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return "1H,,1H;,," + Hollerith(EncodeStoredText(path.GetFullPath()))
           + Hollerith("Kestrelvane n.v. LYF version 3.05") + Hollerith("IGES Generation Module 1.00")
           + "32,38,6,308,15,,1.000000,2,2HMM,,," + Hollerith(time) + ",,"
           + Hollerith("Kestrelvane Software Team") + Hollerith("Kestrelvane n.v.") + "6,0;";
}

std::string ParameterText(std::span<const Vec2i> points, int32_t height)
{
    const auto z = static_cast<float>(ToMillimetres(height));
    std::string text = Sprintf("%d,2,%zu,", kCopiousData, points.size());
    for (const Vec2i point : points)
        text += Sprintf("%f,%f,%f,", ToMillimetres(point.x), ToMillimetres(point.y), z);
    text.back() = ';';
    return text;
}

bool Append(MFileStream& file, MFileStream& section)
{
    return section.Flush() && section.Seek(0) && file.CopyFrom(section);
}

} // namespace

bool CContourIgesWriter::Open()
{
    return m_directory.stream.Open(m_directory.scratch.GetPath(), FileMode::Scratch)
           && m_parameters.stream.Open(m_parameters.scratch.GetPath(), FileMode::Scratch);
}

bool CContourIgesWriter::WriteLayerContours(const MSliceLayer& layer)
{
    for (const MContourLoop& loop : layer.contours.GetLoops()) {
        const bool isOuter = loop.kind == ContourKind::Outer;
        if ((isOuter || loop.kind == ContourKind::Hole)
            && !WriteEntity(ParameterText(OrderedPoints(loop, isOuter, true), layer.z),
                            isOuter ? kOuterColour : kHoleColour))
            return false;
    }
    return true;
}

bool CContourIgesWriter::WriteEntity(std::string_view parameters, int colour)
{
    const int entry = m_directory.lineCount + 1;
    const int linesBefore = m_parameters.lineCount;
    while (!parameters.empty()) {
        const size_t length = parameters.substr(0, kParameterColumns).find_last_of(",;") + 1;
        if (!m_parameters.stream.Printf("%-65.*s%7dP%7d\n", static_cast<int>(length), parameters.data(),
                                        entry, ++m_parameters.lineCount))
            return false;
        parameters.remove_prefix(length);
    }
    m_directory.lineCount += 2;
    return m_directory.lineCount <= kMostLines && m_parameters.lineCount <= kMostLines
           && m_directory.stream.Printf("%8d%8d        %8d%8d%8d%8d%8d000000  D%7d\n", kCopiousData,
                                        linesBefore + 1, 1, 0, 0, 0, 0, entry)
           && m_directory.stream.Printf("%8d%8d%8d%8d%8d                        %8dD%7d\n", kCopiousData, 0,
                                        colour, m_parameters.lineCount - linesBefore, kPolylineForm, 0,
                                        entry + 1);
}

bool CContourIgesWriter::WriteStartAndGlobal(MFileStream& file, const MPathName& path)
{
    const std::string text = GlobalText(path);
    bool written = file.Printf("%72sS%7d\n", "", 1);
    m_globalLineCount = 0;
    for (size_t start = 0; start < text.size(); start += kTextColumns)
        written &= file.Printf("%-72.72sG%7d\n", text.c_str() + start, ++m_globalLineCount);
    return written;
}

bool CContourIgesWriter::WriteTerminate(MFileStream& file) const
{
    return file.Printf("S%7dG%7dD%7dP%7d%40sT%7d\n", 1, m_globalLineCount, m_directory.lineCount,
                       m_parameters.lineCount, "", 1);
}

bool CContourIgesWriter::WriteFile(MFileStream& file, const MPathName& path)
{
    return WriteStartAndGlobal(file, path) && Append(file, m_directory.stream)
           && Append(file, m_parameters.stream) && WriteTerminate(file);
}
