/*
 * Writes and reads layers as blocks of a type byte, a word count and 16-bit coordinates in file
 * units, where type 0 instead opens a layer and carries its height. MSliWriter writes such blocks
 * to a stream it is given, adds up the contour and hatch lengths, and can draw hatches straight
 * from run tables; MSliLayerFile does the work of a layer file, including scanning and reading.
 * Writing multiplies by the resolution and reading divides by it, so ReadHeader has to set it
 * before any block is read. One table translates record types to block types and back, which works
 * only while no code appears in it twice.
 */
#include "layers/formats/MSliLayerFile.h"

#include "contours/runs/RunPaths.h"
#include "core/feedback/Messages.h"
#include "layers/formats/LayerRecords.h"

namespace {

using Points = std::span<const Vec2i>;

constexpr std::string_view kHeaderTerminator = "\1\2\1\2\3\4\177";
constexpr uint8_t kLayerBlock = 0;
constexpr uint8_t kBoundaryBlock = 1;
constexpr uint8_t kHatchBlock = 2;
/// By the type of a hatch record; there is no type 0.
constexpr uint8_t kBlockOfRecord[] = {0, 1, 2, 12, 14, 9, 11, 3, 5, 6, 7, 8};
/// The slicer also draws the record types of CLI contours and polylines as boundaries.
constexpr int kFirstCliRecord = 21;
constexpr int kLastCliRecord = 23;
// Two words per point make 60000 words, and 60004 for a boundary block, both within the 65535 that
// the count can hold. Both limits are even, so that no segment is split between blocks.
constexpr size_t kPointsPerBlock = 30000;
/// A block of boundaries ends only after the segment that overfills it.
constexpr size_t kPointsPerBoundaryBlock = kPointsPerBlock + 2;

std::optional<uint8_t> BlockOfRecord(int type)
{
    // Type 3 gives block 12, for example. For a type outside 1 to 11 the callers give up the
    // layer.
    if (type >= 1 && type < std::ssize(kBlockOfRecord))
        return kBlockOfRecord[type];
    Warnf("Writing non-existing vector");
    return std::nullopt;
}

std::optional<int16_t> RecordOfBlock(uint8_t block)
{
    // The search starts behind the first element, so the code of a layer record is not taken for a
    // vector type. Block 14 gives type 4, while 4, 10 and 13 give nothing.
    const auto* found = std::find(kBlockOfRecord + 1, std::end(kBlockOfRecord), block);
    return found == std::end(kBlockOfRecord) ? std::nullopt
                                             : std::optional(static_cast<int16_t>(found - kBlockOfRecord));
}

bool WriteLayerRecord(MFileStream& file, int32_t z, const MLayerFileParams& params)
{
    // The height is truncated to file units: 12345 at 200 units per millimetre is 246.9 and is
    // stored as 246.
    return file.WriteValues(kLayerBlock) && WriteWord(file, params.ToFileUnits(z));
}

bool WriteBlock(MFileStream& file, uint8_t type, Points points, const MLayerFileParams& params)
{
    // The count is in words, not points, so 3 points give 6; ReadBlock halves it again.
    return file.WriteValues(type) && WriteWord(file, 2 * std::ssize(points))
           && std::all_of(points.begin(), points.end(), [&](Vec2i point) {
                  return WriteWord(file, params.ToFileUnits(point.x))
                         && WriteWord(file, params.ToFileUnits(point.y));
              });
}

bool WriteBlocks(MFileStream& file, uint8_t type, Points points, const MLayerFileParams& params)
{
    // 70000 points make blocks of 30000, 30000 and 10000. Without points no block is written,
    // unlike in WriteBoundaryBlocks.
    for (size_t start = 0; start < points.size(); start += kPointsPerBlock) {
        if (!WriteBlock(file, type, points.subspan(start, std::min(kPointsPerBlock, points.size() - start)),
                        params))
            return false;
    }
    return true;
}

/// The last block is never a full one, even if that leaves it empty.
bool WriteBoundaryBlocks(MFileStream& file, Points points, const MLayerFileParams& params)
{
    // Exactly 30002 points give a full block and then one with count 0.
    for (; points.size() >= kPointsPerBoundaryBlock; points = points.subspan(kPointsPerBoundaryBlock)) {
        if (!WriteBlock(file, kBoundaryBlock, points.first(kPointsPerBoundaryBlock), params))
            return false;
    }
    return WriteBlock(file, kBoundaryBlock, points, params);
}

void AppendEdges(std::vector<Vec2i>& segments, const MContourLoop& loop)
{
    // The closing edge comes first: points A, B and C give CA, AB and BC. An empty loop gives
    // nothing.
    for (size_t i = 0; i < loop.points.size(); ++i)
        segments.insert(segments.end(), {i == 0 ? loop.points.back() : loop.points[i - 1], loop.points[i]});
}

double SumLengths(Points segments)
{
    double sum = 0;
    // Points count in pairs, so the gaps between segments add nothing. The sum is in the units of
    // the layer, before any truncation to file units.
    for (size_t start = 0; start + 1 < segments.size(); start += 2)
        sum += Length(segments[start + 1].As<double>() - segments[start].As<double>());
    return sum;
}

std::vector<Vec2i> TakePath(MHatchPass& pass)
{
    std::vector<Vec2i> segments;
    std::optional<MRunPlace> run = RunTableFirstRun(pass.table, pass.reverse);
    while (run) {
        const RunRow& row = pass.table[run->row];
        segments.push_back(pass.GetPoint(row.key, row.values[run->index]));
        segments.push_back(pass.GetPoint(row.key, row.values[run->index + 1]));
        // The next run is looked up while the current one is still in the table, as the search
        // starts from it. The removal then empties the table run by run, and `row` must not be
        // used after it.
        std::optional<MRunPlace> next = (pass.reverse ? RunTableNextDown : RunTableNextUp)(pass.table, *run);
        RunTableRemoveRun(pass.table, *run, next);
        run = next;
    }
    return segments;
}

std::optional<int64_t> HeaderValue(std::string_view header, std::string_view keyword)
{
    std::string_view text = TextAfter(header, keyword).value_or("");
    return TakeInt(text);
}

} // namespace

bool SliWriteHeader(MFileStream& file, const MLayerFileParams& params, bool millimetres)
{
    const auto units = [&](int32_t length) {
        // ToFileUnits returns 64 bits, but %d takes an int. A thickness of 2500 at resolution 200
        // is written as 50.
        return TruncateTo(static_cast<double>(params.ToFileUnits(length)));
    };
    // ReadHeader needs -RES, -ZS, -HX and -HY with a whole number behind each; the other entries
    // are not read back.
    return file.WriteString("!SLICE= -VER 3.822 -TF dummy.stl -B -SF dummy.sli -MF dummy.msg ")
           && file.Printf("-RES %d -SCL 1.000000 -Z -ZS %d ", params.resolution, units(params.layerThickness))
           && file.WriteString("-MSA 40 -CURE 0.100000 -DELTA 0.05 ")
           && file.Printf("-HX %d -HY %d ", units(params.hatchSpacing.x), units(params.hatchSpacing.y))
           && file.WriteString("-HA 0 -HFX 20 -HFY 0 -RSH 0 -REH 76 -SHX 28 -ALT 1 ")
           && file.Printf("%s-SLA 250\r\n\x1a", millimetres ? "-MM " : "")
           && file.WriteString(kHeaderTerminator);
}

bool MSliWriter::WriteLayer(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params)
{
    return WriteLayerRecord(file, layer.z, params) && WriteContours(file, layer.contours, params)
           && WriteVectors(file, layer.hatches, params);
}

bool MSliWriter::WriteContours(MFileStream& file, const MContourSet& contours, const MLayerFileParams& params)
{
    // The edges of all loops share one series of blocks, so a layer without contours still gets
    // one empty boundary block. MSliLayerFile starts a new series for each loop and writes none
    // for such a layer.
    std::vector<Vec2i> segments;
    for (const MContourLoop& loop : contours.GetLoops())
        AppendEdges(segments, loop);
    m_contourLength += SumLengths(segments);
    return WriteBoundaryBlocks(file, segments, params);
}

bool MSliWriter::WriteVectors(MFileStream& file, const MHatchSet& hatches, const MLayerFileParams& params)
{
    for (const MHatchRecord& record : hatches.GetRecords()) {
        const bool isFromCli = record.type >= kFirstCliRecord && record.type <= kLastCliRecord;
        const std::optional<uint8_t> block = isFromCli ? kBoundaryBlock : BlockOfRecord(record.type);
        // A record goes out as a single block here, so it may hold at most 32767 points, whose
        // 65534 words still fit the count.
        if (!block || !WriteBlock(file, *block, record.points, params))
            return false;
        // Only this block type counts as hatch length; other vectors and the CLI types are written
        // without being measured.
        if (block == kHatchBlock)
            m_hatchLength += SumLengths(record.points);
    }
    return true;
}

// The passes are taken by value because TakePath uses up their tables.
bool MSliWriter::WriteHatchTables(std::vector<MHatchPass> passes, MFileStream& file,
                                  const MLayerFileParams& params)
{
    for (MHatchPass& pass : passes) {
        // A table that fails the check is left out, and the remaining passes are still written.
        if (!RunTableCheckPairs(pass.table))
            continue;
        const std::vector<Vec2i> path = TakePath(pass);
        m_hatchLength += SumLengths(path);
        if (!WriteBlocks(file, kHatchBlock, path, params))
            return false;
    }
    return true;
}

bool MSliLayerFile::WriteHeader(MFileStream& file)
{
    return SliWriteHeader(file, GetParams(), IsReversed() || GetParams().millimetreUnits);
}

bool MSliLayerFile::WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options)
{
    // Leaving the record out joins the blocks to the layer before, because ReadLayer ends a layer
    // only at the next type 0.
    if (options.layerRecord && !WriteLayerRecord(GetStream(), layer.z, GetParams()))
        return false;
    return options.contoursFirst ? WriteContours(layer.contours) && WriteVectors(layer.hatches)
                                 : WriteVectors(layer.hatches) && WriteContours(layer.contours);
}

bool MSliLayerFile::WriteContours(const MContourSet& contours)
{
    for (const MContourLoop& loop : contours.GetLoops()) {
        std::vector<Vec2i> segments;
        AppendEdges(segments, loop);
        if (!WriteBoundaryBlocks(GetStream(), segments, GetParams()))
            return false;
    }
    return true;
}

bool MSliLayerFile::WriteVectors(const MHatchSet& hatches)
{
    for (const MHatchRecord& record : hatches.GetRecords()) {
        // The CLI types 21 to 23, which MSliWriter draws as boundaries, have no block here and
        // make the write fail.
        const std::optional<uint8_t> block = BlockOfRecord(record.type);
        if (!block || !WriteBlocks(GetStream(), *block, record.points, GetParams()))
            return false;
    }
    return true;
}

bool MSliLayerFile::ReadHeader()
{
    const std::string header = ReadThrough(kHeaderTerminator).value_or("");
    const auto resolution = HeaderValue(header, "-RES");
    const auto spacingX = HeaderValue(header, "-HX");
    const auto spacingY = HeaderValue(header, "-HY");
    const auto thickness = HeaderValue(header, "-ZS");
    // The range keeps the cast to 16 bits exact and the divisions by the resolution away from
    // zero.
    if (!resolution || !spacingX || !spacingY || !thickness || *resolution < 1 || *resolution > UINT16_MAX)
        return false;
    // Starts from the present settings, so what the header does not tell stays as it was. They are
    // replaced only once the header has proved usable.
    MLayerFileParams params = GetParams();
    params.resolution = static_cast<uint16_t>(*resolution);
    const auto length = [&](int64_t units) {
        // The inverse of ToFileUnits: 50 units at resolution 200 are 10000 * 50 / 200 = 2500.
        return kUnitsPerMillimetre * static_cast<double>(units) / params.resolution;
    };
    params.hatchSpacing = RoundedPoint({length(*spacingX), length(*spacingY)});
    params.layerThickness = TruncateTo(length(*thickness));
    SetParams(params);
    return true;
}

double MSliLayerFile::GetScale() const
{
    // The narrowing to float shows in the results: at resolution 300 the scale is about 33.333332,
    // so 300 units come to 9999.9996 instead of 10000.
    return static_cast<float>(kUnitsPerMillimetre / GetParams().resolution);
}

std::optional<std::vector<Vec2i>> MSliLayerFile::ReadBlock()
{
    uint16_t count = 0;
    if (!GetStream().ReadValues(count))
        return std::nullopt;
    const auto points = ReadScaledPoints<uint16_t>(GetStream(), count / 2, GetScale());
    // An odd count leaves one word that belongs to no point. It is read into `count` to reach the
    // next block: 7 words are 3 points and one to drop.
    if (!points || (count % 2 != 0 && !GetStream().ReadValues(count)))
        return std::nullopt;
    return TruncatedPoints(*points);
}

bool MSliLayerFile::ReadLayer(MSliceLayer& layer, bool withHatches)
{
    MFileStream& file = GetStream();
    uint8_t block = 0;
    uint16_t height = 0;
    // The stream has to stand on the type byte of a layer record. A record with nothing at all
    // behind it is refused.
    if (!file.ReadValues(block, height) || block != kLayerBlock || file.GetRemaining() == 0)
        return false;
    // Truncated, whereas the scan rounds, so the two heights can differ by one unit: 9999.9996
    // becomes 9999 here and 10000 in the list.
    layer.z = TruncateTo(height * GetScale());
    std::vector<Vec2i> boundaries;
    while (file.ReadValues(block)) {
        if (block == kLayerBlock) {
            // Gives back the type byte, with which the next call has to begin.
            file.Seek(-1, SeekOrigin::Current);
            break;
        }
        const std::optional<int16_t> type = RecordOfBlock(block);
        // Hatch blocks are read even when they are not wanted, as that is the way past them. A
        // block of unknown type ends the read with false.
        const auto points = type ? ReadBlock() : std::nullopt;
        if (!points)
            return false;
        if (block == kBoundaryBlock)
            boundaries.insert(boundaries.end(), points->begin(), points->end());
        else if (withHatches)
            layer.hatches.AddCopy(*points, *type);
    }
    // Done once for all boundary blocks of the layer, because the writers may spread the edges of
    // one loop over several blocks.
    layer.AddSegments(boundaries, kBoundaryRecord);
    layer.UpdateExtents();
    layer.contours.ClassifyContours();
    layer.contours.UpdateClockwiseFlags();
    return true;
}

bool MSliLayerFile::ScanRecords(Index& index)
{
    if (!ReadHeader()) {
        Warnf("Error scanning header");
        return false;
    }
    MFileStream& file = GetStream();
    for (uint8_t block = 0; file.ReadValues(block);) {
        // The type byte has already been read, and ReadLayer expects to start on it.
        const int64_t position = file.Tell() - 1;
        if (block == kLayerBlock) {
            uint16_t height = 0;
            // A file that ends inside a record or block fails the whole scan, while one that ends
            // between blocks is complete.
            if (!file.ReadValues(height))
                return false;
            index.BeginLayer(RoundTo(height * GetScale()), position);
        } else if (!RecordOfBlock(block)) {
            Warnf("Unknown vector type");
            return false;
        } else if (const auto points = ReadBlock()) {
            // Hatches and other vectors count towards the extents just as boundaries do.
            index.AddPoints(*points);
        } else {
            return false;
        }
    }
    return true;
}
