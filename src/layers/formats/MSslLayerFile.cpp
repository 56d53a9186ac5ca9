/*
 * Writes and reads layers as lines of text, with points as number pairs that a "C" ends as a
 * contour and an "O" as a polyline. Two writers share the line helpers: the free functions use
 * inches, the class millimetres. Reading depends on ReadHeader, which sets m_scale for ReadHeight
 * and ToPoints and moves the stream to the first "Z". ScanRecords calls it itself and notes where
 * each "Z" begins; ReadLayer then expects the stream at such a place and reads one layer from it.
 */
#include "layers/formats/MSslLayerFile.h"

#include "layers/formats/LayerRecords.h"

namespace {

struct Units {
    const char* name;
    double scale;
    int decimals;
};

// The decimals set the finest step a point can keep: 0.01 mm here, 0.0001 inch below. A coordinate
// of 12345 units is 1.2345 mm, written as "1.23" in millimetres and "0.0486" in inches.
constexpr Units kMillimetres{"MM", kUnitsPerMillimetre, 2};
constexpr Units kInches{"INCH", kUnitsPerInch, 4};
/// The first point of a hatch record has all the decimals of "%f".
constexpr Units kFineMillimetres{"MM", kUnitsPerMillimetre, 6};

constexpr size_t kLongestToken = 255;
constexpr int64_t kLongestHeaderItem = 65536;
constexpr int16_t kPolylineRecord = 0;

bool WriteHeaderLines(MFileStream& file, const MPathName& path, const Units& units)
{
    return file.Printf("Slice V0\nFILE(0,%s)\nUNITS(%s)\nSLICES()\n", path.GetFullPath().c_str(), units.name);
}

bool WriteLayerLine(MFileStream& file, int32_t z, int32_t thickness, const Units& units)
{
    return file.Printf("Z %f %f\n", z / units.scale, thickness / units.scale);
}

bool WritePoint(MFileStream& file, Vec2i point, const Units& units)
{
    return file.Printf("%.*f %.*f\n", units.decimals, point.x / units.scale, units.decimals,
                       point.y / units.scale);
}

bool WriteContours(MFileStream& file, const MContourSet& contours, const Units& units)
{
    // A failed write doesn't stop the loop; it only turns the result false, here and in
    // WritePolylines.
    bool written = true;
    for (const MContourLoop& loop : contours.GetLoops()) {
        // "C" closes the loop by itself, so a last point that repeats the first is left out. The
        // loop A B C A is written as A B C.
        std::span<const Vec2i> points = loop.points;
        if (!points.empty() && points.back() == points.front())
            points = points.first(points.size() - 1);
        for (const Vec2i point : points)
            written &= WritePoint(file, point, units);
        written &= file.WriteString("C\n");
    }
    return written;
}

/// Segments that join make one polyline.
bool WritePolylines(MFileStream& file, std::span<const Vec2i> segments)
{
    // Points come in pairs, a start and an end. Fewer than two make no segment, and a bare "O"
    // must not be written for them.
    if (segments.size() < 2)
        return true;
    bool written = WritePoint(file, segments.front(), kFineMillimetres);
    // A segment that doesn't start where the last one ended closes the polyline and opens another.
    // The pairs A-B, B-C, D-E give A B C "O" D E "O". The comparison uses whole units, before the
    // decimals are cut. An odd point at the end is ignored.
    for (size_t start = 0; start + 1 < segments.size(); start += 2) {
        if (start > 0 && segments[start] != segments[start - 1])
            written &= file.WriteString("O\n") && WritePoint(file, segments[start], kMillimetres);
        written &= WritePoint(file, segments[start + 1], kMillimetres);
    }
    return written && file.WriteString("O\n");
}

} // namespace

bool WriteSslHeader(MFileStream& file, const MPathName& path)
{
    return WriteHeaderLines(file, path, kInches);
}

bool WriteSslLayer(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params)
{
    return WriteLayerLine(file, layer.z, params.layerThickness, kInches)
           && WriteContours(file, layer.contours, kInches);
}

bool WriteSslEnd(MFileStream& file)
{
    return file.WriteString("END\n");
}

bool MSslLayerFile::WriteHeader(MFileStream& file)
{
    return WriteHeaderLines(file, GetPath(), kMillimetres);
}

bool MSslLayerFile::WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options)
{
    MFileStream& file = GetStream();
    const auto& records = layer.hatches.GetRecords();
    // Without the layer record no "Z" line goes out, so a reader counts these contours and hatches
    // to the "Z" before them.
    return (!options.layerRecord || WriteLayerLine(file, layer.z, GetParams().layerThickness, kMillimetres))
           && WriteContours(file, layer.contours, kMillimetres)
           && std::all_of(records.begin(), records.end(),
                          [&](const MHatchRecord& record) { return WritePolylines(file, record.points); });
}

bool MSslLayerFile::WriteTrailer(MFileStream& file)
{
    return WriteSslEnd(file);
}

bool MSslLayerFile::ReadHeader()
{
    const std::optional<std::string> header = ReadThrough("SLICES()", false);
    if (!header)
        return false;
    constexpr std::string_view kUnitsKeyword = "UNITS(";
    const size_t units = ToUpper(*header).find(kUnitsKeyword);
    // A header without "UNITS(" counts as inches. Otherwise only "INCH)" right behind it does, and
    // any other unit is read as millimetres.
    const bool inInches =
        units == std::string::npos
        || std::string_view(*header).substr(units + kUnitsKeyword.size()).starts_with("INCH)");
    m_scale = inInches ? kInches.scale : kMillimetres.scale;

    MFileStream& file = GetStream();
    // Further items in brackets may follow "SLICES()". The end moves past each ")" that is found,
    // so that a "Z" within such an item isn't taken for a layer.
    int64_t headerEnd = file.Tell();
    while (file.FindText(")", kLongestHeaderItem))
        headerEnd = file.Tell();
    // The first seek undoes the failed search. The step back by one puts the stream on the "Z"
    // itself, which ReadLayer and ScanRecords must read as a word. With no "Z" the stream stays at
    // the end of the header.
    return file.Seek(headerEnd) && file.Seek(file.FindText("Z") ? file.Tell() - 1 : headerEnd);
}

std::optional<std::string> MSslLayerFile::ReadToken()
{
    std::string token;
    // White space before a word is skipped, and the one byte that ends it is consumed. A word of
    // 255 bytes passes; the 256th byte ends the loop and gives nothing.
    for (char byte = 0; token.size() <= kLongestToken && GetStream().ReadValues(byte);) {
        if (kWhiteSpace.find(byte) == std::string_view::npos)
            token += byte;
        else if (!token.empty())
            break;
    }
    return token.size() <= kLongestToken ? std::optional(token) : std::nullopt;
}

std::optional<int32_t> MSslLayerFile::ReadHeight()
{
    // Both words are taken before either is tested. The thickness only has to be passed over; its
    // value isn't used. In millimetres "1.2345 0.1" gives 12345.
    const std::optional<std::string> height = ReadToken();
    const std::optional<std::string> thickness = ReadToken();
    return height && thickness ? std::optional(RoundTo(LeadingDouble(*height) * m_scale)) : std::nullopt;
}

std::vector<Vec2i> MSslLayerFile::ToPoints(std::span<const double> numbers) const
{
    std::vector<Vec2i> points;
    // Numbers pair up as x and y, and an odd one at the end is dropped.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.push_back(RoundedPoint(Vec2d{numbers[i], numbers[i + 1]} * m_scale));
    return points;
}

bool MSslLayerFile::ReadLayer(MSliceLayer& layer, bool /*withHatches*/)
{
    // The stream must stand at a "Z", white space before it aside. Hatches are read whatever the
    // caller asks, and nothing here empties the layer first.
    const auto height = EqualsIgnoringCase(ReadToken().value_or(""), "Z") ? ReadHeight() : std::nullopt;
    if (!height)
        return false;
    layer.z = *height;
    std::vector<double> numbers;
    // Moves on only after a finished polyline. When the layer ends without loose numbers, this is
    // the place just before the next "Z" or "END", so seeking there lets the next call read that
    // word again.
    int64_t polylineStart = GetStream().Tell();
    while (const std::optional<std::string> token = ReadToken()) {
        if (token->empty() || EqualsIgnoringCase(*token, "Z") || EqualsIgnoringCase(*token, "END")) {
            layer.UpdateExtents();
            // A file that ends within a polyline has been cut short.
            return (numbers.empty() || !token->empty()) && GetStream().Seek(polylineStart);
        }
        if (*token == "C") {
            layer.contours.Add({.points = ToPoints(numbers), .closure = Closure::Closed});
        } else if (*token == "O") {
            layer.hatches.AddCopy(PolylineSegments(ToPoints(numbers)), kPolylineRecord);
        } else {
            numbers.push_back(LeadingDouble(*token));
            continue;
        }
        numbers.clear();
        polylineStart = GetStream().Tell();
    }
    return false;
}

bool MSslLayerFile::ScanRecords(Index& index)
{
    if (!ReadHeader())
        return false;
    std::vector<double> numbers;
    // The position is taken before the word is read, so the index points at the "Z" and ReadLayer
    // can start there.
    for (int64_t position = GetStream().Tell(); const auto token = ReadToken();
         position = GetStream().Tell()) {
        const std::string word = ToUpper(*token);
        const bool isEnd = word.empty() || word.starts_with("END");
        if (!isEnd && word[0] != 'Z' && word[0] != 'C' && word[0] != 'O') {
            numbers.push_back(LeadingDouble(word));
            continue;
        }
        // Pending points are handed over before BeginLayer, so that they count to the layer they
        // were read in and not to the one that a "Z" opens.
        index.AddPoints(ToPoints(numbers));
        numbers.clear();
        if (isEnd)
            return true;
        if (word[0] == 'Z') {
            const std::optional<int32_t> height = ReadHeight();
            if (!height)
                return false;
            index.BeginLayer(*height, position);
        }
    }
    return false;
}
