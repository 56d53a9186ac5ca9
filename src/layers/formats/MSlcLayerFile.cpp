/*
 * Writes and reads layers as a float height, a boundary count and that many counted lists of float
 * vertices. While layers are written, only their records go to the scratch stream and their
 * heights are noted; header, sample table and trailer depend on all the heights and so are made
 * afterwards. For reading, ReadHeader has to come first, because it sets the scale that
 * ScanRecords and ReadLayer multiply by and the box that the scan declares. The free functions at
 * the top write a similar file whose sample table has a single entry.
 */
#include "layers/formats/MSlcLayerFile.h"

#include "core/text/Format.h"
#include "layers/formats/LayerRecords.h"

#include <cmath>

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\x1a";
constexpr size_t kReservedSize = 256;
// Has to match Sample::WriteTo, which writes four floats, since the scan skips the table by this
// size.
constexpr int64_t kSampleSize = 4 * sizeof(float);
constexpr uint32_t kEndOfLayers = 0xFFFFFFFF;
constexpr int16_t kOpenBoundaryRecord = 0;

float Stored(int32_t length)
{
    return static_cast<float>(ToMillimetres(length));
}

bool WriteHeaderEnd(MFileStream& file)
{
    return file.WriteString(kHeaderEnd) && file.WriteString(std::string(kReservedSize, ' '));
}

/// From this height on the layers have this thickness.
struct Sample {
    int32_t height;
    int32_t thickness;

    bool WriteTo(MFileStream& file) const
    {
        return file.WriteValues(Stored(height), Stored(thickness), 0.0F, 0.0F);
    }
};

bool WriteBoundary(MFileStream& file, std::span<const Vec2i> points)
{
    // The zero is the gap count, which ReadScaledBoundary reads between the vertex count and the
    // vertices.
    return file.WriteValues(static_cast<uint32_t>(points.size()), uint32_t{0})
           && WriteFloatPoints(file, points, kUnitsPerMillimetre);
}

/// "x0,x1 y0,y1 z0,z1" in units of the file; nothing unless it is a box of finite numbers.
std::optional<MBuildBox> ReadExtents(std::string_view text, double scale)
{
    std::array<double, 6> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        const std::optional<double> value = TakeDouble(text);
        const bool isFirstOfPair = i % 2 == 0;
        if (!value || !std::isfinite(*value) || (isFirstOfPair && !text.starts_with(',')))
            return std::nullopt;
        values[i] = *value * scale;
        text.remove_prefix(isFirstOfPair ? 1 : 0);
    }
    const auto [x0, x1, y0, y1, z0, z1] = values;
    // Equal ends pass, as a build of one height has them. With a scale of 10000 the text "0,10
    // 0,20 5,5" gives x up to 100000, y up to 200000 and both heights 50000.
    if (x0 > x1 || y0 > y1 || z0 > z1)
        return std::nullopt;
    return MBuildBox{{RoundTo(x0), RoundTo(y0)}, {RoundTo(x1), RoundTo(y1)}, RoundTo(z0), RoundTo(z1)};
}

int32_t StepBetween(int32_t from, int32_t to)
{
    // The difference of two int32_t values can need 33 bits, so it is formed in double.
    return TruncateTo(static_cast<double>(to) - from);
}

} // namespace

bool WriteSlcHeader(MFileStream& file, const MBuildSummary& build, int32_t layerThickness)
{
    const auto& [min, max] = build.extents;
    // The zero padding to 15 characters keeps the length constant: 12.5 becomes 00000012.500000.
    // Even the extremes of int32_t, about 214748 mm, need only 14 characters with their sign.
    return file.WriteString("-SLCVER 2.0 -UNIT MM -TYPE PART -PACKAGE KESTRELVANE LYF 3.xx -EXTENTS ")
           && file.Printf("%015f,%015f %015f,%015f %015f,%015f ", Stored(min.x), Stored(max.x), Stored(min.y),
                          Stored(max.y), Stored(build.lowestZ), Stored(build.highestZ))
           && WriteHeaderEnd(file) && file.WriteValues(uint8_t{1}, Sample{build.lowestZ, layerThickness});
}

bool WriteSlcLayer(MFileStream& file, MSliceLayer layer)
{
    // Comes before the loops are counted, as it adds to them. The layer is a copy, so the caller
    // keeps its hatches.
    layer.HatchesToContours();
    const auto& loops = layer.contours.GetLoops();
    return file.WriteValues(Stored(layer.z), static_cast<uint32_t>(loops.size()))
           && std::all_of(loops.begin(), loops.end(), [&](const MContourLoop& loop) {
                  return WriteBoundary(file,
                                       OrderedPoints(loop, loop.kind == ContourKind::Outer, loop.IsClosed()));
              });
}

bool WriteSlcTerminator(MFileStream& file, int32_t top)
{
    // Laid out like the start of a layer, so the scan reads both alike and tells them apart by the
    // count.
    return file.WriteValues(Stored(top), kEndOfLayers);
}

std::vector<int32_t> MSlcLayerFile::GetHeights() const
{
    // The heights are noted in the order of the WriteRecords calls. Finish() turns the layers
    // round in the file, so the list has to be turned as well.
    return IsReversed() ? std::vector(m_writtenHeights.rbegin(), m_writtenHeights.rend()) : m_writtenHeights;
}

int32_t MSlcLayerFile::GetTop() const
{
    const std::vector<int32_t> heights = GetHeights();
    // The last layer has no successor to measure its thickness by, so it is taken to be as thick
    // as the one before: heights 2500, 5000 and 7500 give a top of 10000. A single layer takes the
    // thickness from the settings.
    const int32_t step = heights.size() < 2 ? GetParams().layerThickness
                                            : StepBetween(heights[heights.size() - 2], heights.back());
    return TruncateTo(static_cast<double>(GetSummary().highestZ) + step);
}

bool MSlcLayerFile::WriteSampleTable(MFileStream& file) const
{
    const std::vector<int32_t> heights = GetHeights();
    std::vector<Sample> samples;
    // The count has one byte. Every layer states its own height, so a table that ends early loses nothing.
    for (size_t i = 1; i < heights.size() && samples.size() < UINT8_MAX; ++i) {
        const int32_t step = StepBetween(heights[i - 1], heights[i]);
        // An entry is added only where the step changes: heights 1000, 2000, 3000 and 5000 give
        // {1000, 1000} and {3000, 2000}.
        if (samples.empty() || samples.back().thickness != step)
            samples.push_back({heights[i - 1], step});
    }
    // One height has no step to measure, so the loop above leaves the table empty for it.
    if (heights.size() == 1)
        samples.push_back({heights.front(), GetParams().layerThickness});
    return file.WriteValues(static_cast<uint8_t>(samples.size())) && file.WriteRecordArray(samples);
}

bool MSlcLayerFile::WriteHeader(MFileStream& file)
{
    const auto& [min, max] = GetSummary().extents;
    // The last value is the top of the highest layer, not its height, so the box includes the
    // thickness of that layer.
    return file.WriteString("-SLCVER 2.0 -UNIT MM -TYPE WEB -PACKAGE KESTRELVANE RIMSTEK -EXTENTS ")
           && file.Printf("%.6f,%.6f %.6f,%.6f %.6f,%.6f ", ToMillimetres(min.x), ToMillimetres(max.x),
                          ToMillimetres(min.y), ToMillimetres(max.y), ToMillimetres(GetSummary().lowestZ),
                          ToMillimetres(GetTop()))
           && WriteHeaderEnd(file) && WriteSampleTable(file);
}

bool MSlcLayerFile::WriteRecords(const MSliceLayer& layer, MLayerWriteOptions /*options*/)
{
    MFileStream& file = GetStream();
    m_writtenHeights.push_back(layer.z);
    // Has to equal the number of boundaries written below, because a reader finds the next layer
    // only by counting them. Two loops and hatch records of 6 and 4 points make 2 + 3 + 2 = 7.
    size_t boundaryCount = layer.contours.GetLoops().size();
    for (const MHatchRecord& record : layer.hatches.GetRecords())
        boundaryCount += record.points.size() / 2;
    bool written = file.WriteValues(Stored(layer.z), static_cast<uint32_t>(boundaryCount));
    for (const MContourLoop& loop : layer.contours.GetLoops())
        written &= WriteBoundary(
            file, OrderedPoints(loop, loop.kind != ContourKind::Hole, loop.closure != Closure::Open));
    for (const MHatchRecord& record : layer.hatches.GetRecords())
        written &= ForEachSegment(record.points,
                                  [&](std::span<const Vec2i> ends) { return WriteBoundary(file, ends); });
    return written;
}

bool MSlcLayerFile::WriteTrailer(MFileStream& file)
{
    return WriteSlcTerminator(file, GetTop());
}

bool MSlcLayerFile::ReadHeader()
{
    // The marker includes the first blank of the reserved area, which leaves 255 bytes to skip at
    // the end of this method.
    const std::optional<std::string> header = ReadThrough(std::string(kHeaderEnd) + ' ');
    if (!header)
        return false;
    // Lets the keywords match in lower case too.
    const std::string upper = ToUpper(*header);
    m_scale = TextAfter(upper, "INCH") ? kUnitsPerInch : kUnitsPerMillimetre;
    const std::optional<std::string_view> extents = TextAfter(upper, "-EXTENTS");
    // A box that is absent or unusable does not fail the header; the scan then keeps to the
    // default limits. The scale has to be known by now.
    m_extents = extents ? ReadExtents(*extents, m_scale) : std::nullopt;
    return GetStream().Seek(kReservedSize - 1, SeekOrigin::Current);
}

std::optional<std::vector<Vec2d>> MSlcLayerFile::ReadScaledBoundary()
{
    uint32_t vertexCount = 0;
    uint32_t gapCount = 0;
    // The gap count is read only to get past it.
    if (!GetStream().ReadValues(vertexCount, gapCount))
        return std::nullopt;
    return ReadScaledPoints<float>(GetStream(), vertexCount, m_scale);
}

std::optional<std::vector<Vec2i>> MSlcLayerFile::ReadBoundary()
{
    // The scan calls ReadScaledBoundary instead, since after rounding a value that is no number
    // could not be recognised.
    const auto points = ReadScaledBoundary();
    return points ? std::optional(RoundedPoints(*points)) : std::nullopt;
}

bool MSlcLayerFile::ReadLayer(MSliceLayer& layer, bool /*withHatches*/)
{
    float height = 0;
    uint32_t boundaryCount = 0;
    if (!GetStream().ReadValues(height, boundaryCount))
        return false;
    std::vector<Vec2i> segments;
    for (; boundaryCount > 0; --boundaryCount) {
        const auto points = ReadBoundary();
        if (!points)
            return false;
        // The polylines are broken into edges, which AddSegments receives together for the whole
        // layer. Hatches that WriteRecords stored as boundaries come back this way too, so there
        // is nothing for withHatches to choose.
        const std::vector<Vec2i> edges = PolylineSegments(*points);
        segments.insert(segments.end(), edges.begin(), edges.end());
    }
    // The layer is first touched here, so a read that fails part way leaves it as it was.
    layer.z = RoundTo(height * m_scale);
    layer.AddSegments(segments, kOpenBoundaryRecord);
    layer.UpdateExtents();
    return true;
}

bool MSlcLayerFile::ScanRecords(Index& index)
{
    MFileStream& file = GetStream();
    uint8_t sampleCount = 0;
    // Skips the sample table, at most 255 * 16 = 4080 bytes.
    if (!ReadHeader() || !file.ReadValues(sampleCount)
        || !file.Seek(sampleCount * kSampleSize, SeekOrigin::Current))
        return false;
    // Has to precede the first layer, so that all of them are held against the declared box.
    if (m_extents)
        index.Declare(*m_extents);
    float height = 0;
    uint32_t boundaryCount = 0;
    // The position is taken before the height is read, because ReadLayer starts with the height. A
    // file that ends without the closing record also ends the loop, and the scan succeeds.
    for (int64_t position = file.Tell();
         file.ReadValues(height, boundaryCount) && boundaryCount != kEndOfLayers; position = file.Tell()) {
        if (!std::isfinite(height))
            index.NoteDamage("a layer height is not a number");
        index.BeginLayer(RoundTo(height * m_scale), position);
        for (; boundaryCount > 0; --boundaryCount) {
            const auto points = ReadScaledBoundary();
            // A file that is cut short keeps its whole layers; reading the last one fails.
            if (!points)
                return true;
            index.AddPoints(*points);
        }
    }
    return true;
}
