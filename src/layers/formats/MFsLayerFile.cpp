/*
 * Stores each layer as a block made of a header, records of contours and hatch lines, and an end
 * mark, and reads such blocks back. WriteRecords writes a finished layer in one go, while
 * WriteFsLayer, WriteFsHatches and WriteFsEndOfFile build a block step by step and must run in
 * that order. Both ways gather their totals in an MFsCounts, for which the header holds zeros
 * until WriteFsEndOfFile goes back to fill them in. For reading, Record decodes one record at a
 * time: ScanRecords passes its points to the index, and ReadLayer turns it into contours and
 * hatches.
 */
#include "layers/formats/MFsLayerFile.h"

#include "contours/runs/RunPaths.h"
#include "core/feedback/Messages.h"
#include "layers/formats/LayerRecords.h"

#include <numeric>

namespace {

// Both marks start with their length.
constexpr std::string_view kBlockMark = "\6F&S2.1";
// The escape is octal: \15 is 13, the number of characters after it.
constexpr std::string_view kEndMark = "\15F&S_EndOfFile";
constexpr std::string_view kRecordMark = "XX";
// A 16-bit total, eleven 16-bit record counts and eleven 32-bit item counts: 2 + 22 + 44 bytes. It
// has to change together with MFsCounts.
constexpr int64_t kCountsSize = 68;
constexpr int64_t kExtentsSize = 16;
constexpr int64_t kPaddingSize = 33;

// Internal units in one file unit: 10000 / 40 = 250.
constexpr double kUnit = kUnitsPerMillimetre / MFsLayerFile::kResolution;
constexpr size_t kPointSize = 8;
constexpr size_t kLineSize = 6;
constexpr size_t kUnusedItemSize = 4;
// The length of a record is a 16-bit number of bytes, so 65535 / 8 allows 8191 points.
constexpr size_t kMostPoints = UINT16_MAX / kPointSize;
// At 6 bytes a line, a full record takes 45000 bytes, which the 16-bit length can hold.
constexpr size_t kLinesPerRecord = 7500;

// The order matters: types below kUnused hold points as floats, types above it hold lines, those
// of constant x from 5 to 7 and those of constant y from 8 to 10.
enum RecordType : uint8_t { kHole = 0, kOuter = 1, kUnused = 4, kFirstColumns = 5, kFirstRows = 8 };
/// The type of hatch record for each type of record in the file; 0 where there is none.
constexpr int16_t kHatchTypes[MFsCounts::kTypeCount] = {0, 0, 33, 34, 0, 36, 38, 37, 39, 41, 40};

bool WriteRecordHeader(MFsCounts& counts, MFileStream& file, uint8_t type, size_t itemCount, size_t itemSize)
{
    const auto items = static_cast<int32_t>(itemCount);
    counts.items[type] += items;
    // The 16-bit count wraps to 0 at the 65536th record of a type in a block, and that makes the
    // write fail.
    return ++counts.records[type] != 0 && file.WriteString(kRecordMark) && file.WriteValues(type)
           && WriteWord(file, static_cast<int64_t>(itemCount * itemSize)) && WriteWord(file, items);
}

bool WriteContour(MFsCounts& counts, MFileStream& file, const MContourLoop& loop)
{
    const bool needsClosing = !loop.points.empty() && loop.points.front() != loop.points.back();
    const std::vector<Vec2i> points = OrderedPoints(loop, false, needsClosing);
    // The closing point counts too: a loop of 8191 points that still needs one comes to 8192
    // points, or 65536 bytes, and is refused.
    if (points.size() > kMostPoints) {
        Warnf("A contour of %zu points does not fit the F&S format, which allows %zu.", points.size(),
              kMostPoints);
        return false;
    }
    return WriteRecordHeader(counts, file, loop.kind == ContourKind::Hole ? kHole : kOuter, points.size(),
                             kPointSize)
           && WriteFloatPoints(file, points, kUnit);
}

// Resets the counts, so one MFsCounts can serve block after block. The extents have a unit of
// their own because the two writers differ there: WriteFsLayer gives them in millimetres,
// WriteRecords in file units. Contour points use kUnit in both cases.
bool BeginBlock(MFsCounts& counts, MFileStream& file, const MSliceLayer& layer, double extentsUnit)
{
    MBuildSummary summary;
    summary.Add(layer);
    counts = {.position = file.Tell() + std::ssize(kBlockMark)};
    const auto& loops = layer.contours.GetLoops();
    return file.WriteString(kBlockMark) && file.WriteZeros(kCountsSize)
           && WriteFloatPoints(file, std::array{summary.extents.min, summary.extents.max}, extentsUnit)
           && file.WriteValues(static_cast<float>(ToMillimetres(layer.z))) && file.WriteZeros(kPaddingSize)
           && std::all_of(loops.begin(), loops.end(),
                          [&](const MContourLoop& loop) { return WriteContour(counts, file, loop); });
}

using Rounding = int (*)(double);

/// In as many records as it takes. A line is stored as its start and the other coordinate of its end.
bool WriteLines(MFsCounts& counts, MFileStream& file, uint8_t type, std::span<const Vec2i> segments,
                Rounding toWhole)
{
    const auto writeValue = [&](int32_t length) {
        const int value = toWhole(length / kUnit);
        // The largest value, 32767, lies about 819 mm from the origin. A coordinate beyond the
        // range fails the write instead of wrapping round.
        return value >= INT16_MIN && value <= INT16_MAX && file.WriteValues(static_cast<int16_t>(value));
    };
    const auto writeLine = [&](std::span<const Vec2i> ends) {
        return writeValue(ends[0].x) && writeValue(ends[0].y)
               && writeValue(type < kFirstRows ? ends[1].y : ends[1].x);
    };
    // The start counts points, two to a line, so 8000 lines become a record of 7500 and one of
    // 500. Without segments no record is written.
    for (size_t start = 0; start + 1 < segments.size(); start += 2 * kLinesPerRecord) {
        const auto chunk = segments.subspan(start, std::min(2 * kLinesPerRecord, segments.size() - start));
        if (!WriteRecordHeader(counts, file, type, chunk.size() / 2, kLineSize)
            || !ForEachSegment(chunk, writeLine))
            return false;
    }
    return true;
}

std::vector<Vec2i> LinesRowByRow(const MHatchPass& pass)
{
    std::vector<Vec2i> segments;
    for (size_t i = 0; i < pass.table.size(); ++i) {
        // Reversing changes only the order of the rows. The values within a row keep their order,
        // so each line is still drawn in the same direction.
        const RunRow& row = pass.table[pass.reverse ? pass.table.size() - 1 - i : i];
        for (const int32_t value : row.values)
            segments.push_back(pass.GetPoint(row.key, value));
    }
    return segments;
}

bool ReadMark(MFileStream& file, std::string_view mark)
{
    std::string text;
    return file.ReadString(text, std::ssize(mark)) && text == mark;
}

// Needs the stream at the start of the block's mark and leaves it at the first record, 7 + 68 + 16
// + 4 + 33 = 128 bytes further on.
bool ReadBlockHeader(MFileStream& file, uint16_t& recordCount, int32_t& z)
{
    float height = 0;
    const bool read =
        file.Seek(std::ssize(kBlockMark), SeekOrigin::Current) && file.ReadValues(recordCount)
        && file.Seek(kCountsSize - int64_t{sizeof recordCount} + kExtentsSize, SeekOrigin::Current)
        && file.ReadValues(height) && file.Seek(kPaddingSize, SeekOrigin::Current);
    z = RoundTo(height * kUnitsPerMillimetre);
    return read;
}

struct Record {
    uint8_t type = 0;
    /// The points of a polyline, or both ends of each line.
    std::vector<Vec2i> points;

    bool Read(MFileStream& file)
    {
        uint16_t length = 0;
        uint16_t count = 0;
        if (!ReadMark(file, kRecordMark) || !file.ReadValues(type, length, count))
            return false;
        // An empty record is accepted whatever its type; AddTo returns early for it and does not
        // look its type up in kHatchTypes.
        if (count == 0)
            return true;
        if (type == kUnused)
            return file.Seek(count * int64_t{kUnusedItemSize}, SeekOrigin::Current);
        // The upper bound also protects AddTo, which uses the type as an index into kHatchTypes.
        if (type > kUnused)
            return type < MFsCounts::kTypeCount && ReadLines(file, count);
        const auto stored = ReadScaledPoints<float>(file, count, kUnit);
        if (stored)
            points = RoundedPoints(*stored);
        return stored.has_value();
    }

    bool ReadLines(MFileStream& file, int count)
    {
        // The count gets to 0 only if each line could be read; a failed read leaves it higher, and
        // the result is false.
        for (Vec3<int16_t> stored; count > 0 && file.ReadValues(stored); --count) {
            // In a record of type 5, the values 40, 0, 80 give the line from (10000, 0) to (10000,
            // 20000): constant x of 1 mm, 2 mm long.
            const Vec3i line = stored.As<int32_t>() * static_cast<int32_t>(kUnit);
            points.push_back(line.XY());
            points.push_back(type < kFirstRows ? Vec2i{line.x, line.z} : Vec2i{line.z, line.y});
        }
        return count == 0;
    }

    void AddTo(MSliceLayer& layer) const
    {
        if (points.empty())
            return;
        if (type == kHole)
            layer.contours.Add(
                {points, Closure::Closed, ContourKind::Hole, Winding::Clockwise, ContourMark::FsHole});
        else if (type == kOuter)
            layer.contours.Add(
                {points, Closure::Closed, ContourKind::Outer, Winding::Clockwise, ContourMark::FsOuter});
        else
            layer.hatches.AddCopy(type < kUnused ? PolylineSegments(points) : points, kHatchTypes[type]);
    }
};

} // namespace

bool WriteFsLayer(MFsCounts& counts, MFileStream& file, const MSliceLayer& layer)
{
    return BeginBlock(counts, file, layer, kUnitsPerMillimetre);
}

bool WriteFsHatches(MFsCounts& counts, std::span<const MHatchPass> passes, MFileStream& file)
{
    for (const MHatchPass& pass : passes) {
        if (!RunTableCheckPairs(pass.table))
            continue;
        const uint8_t type = pass.axis == 0 ? kFirstColumns : kFirstRows;
        const std::vector<Vec2i> segments = LinesRowByRow(pass);
        // A last record with exactly 7500 lines is followed by an empty one, so the records of a
        // pass that has lines end with one that is not full. 15000 lines give two full records and
        // an empty one.
        const bool endsFull = !segments.empty() && segments.size() % (2 * kLinesPerRecord) == 0;
        if (!WriteLines(counts, file, type, segments, RoundTo<int>)
            || (endsFull && !WriteRecordHeader(counts, file, type, 0, kLineSize)))
            return false;
    }
    return true;
}

// Writes the end mark first, then returns to the header for the counts. The final seek puts the
// stream back at its end, where the next block can follow.
bool WriteFsEndOfFile(const MFsCounts& counts, MFileStream& file)
{
    return file.WriteString(kEndMark) && file.Seek(counts.position)
           && WriteWord(file, std::accumulate(counts.records.begin(), counts.records.end(), 0))
           && file.WriteArray(counts.records) && file.WriteArray(counts.items)
           && file.Seek(0, SeekOrigin::End);
}

bool MFsLayerFile::WriteRecords(const MSliceLayer& layer, MLayerWriteOptions /*options*/)
{
    MFsCounts counts;
    if (!BeginBlock(counts, GetStream(), layer, kUnit))
        return false;
    // Rows come first, as types 8 to 10, then columns, as types 5 to 7. Hatch records of other
    // types are not written.
    for (const bool rows : {true, false}) {
        const auto types =
            std::span(kHatchTypes).subspan(rows ? kFirstRows : kFirstColumns, kFirstRows - kFirstColumns);
        for (const MHatchRecord& record : layer.hatches.GetRecords()) {
            const auto found = std::find(types.begin(), types.end(), record.type);
            // The place in kHatchTypes is the type in the file, so 39 is written as 8. Rows are
            // truncated and columns rounded: 150 / 250 = 0.6 becomes 0 in a row and 1 in a column.
            if (found != types.end()
                && !WriteLines(counts, GetStream(), static_cast<uint8_t>(&*found - kHatchTypes),
                               record.points, rows ? TruncateTo<int> : RoundTo<int>))
                return false;
        }
    }
    return WriteFsEndOfFile(counts, GetStream());
}

// Expects the stream at the position that ScanRecords gave to the index. The count in the header
// alone decides how many records are read, and hatches are added whatever the caller asks for.
bool MFsLayerFile::ReadLayer(MSliceLayer& layer, bool /*withHatches*/)
{
    uint16_t recordCount = 0;
    if (!ReadBlockHeader(GetStream(), recordCount, layer.z))
        return false;
    for (; recordCount > 0; --recordCount) {
        Record record;
        if (!record.Read(GetStream()))
            return false;
        record.AddTo(layer);
    }
    layer.UpdateExtents();
    return GetStream().Seek(std::ssize(kEndMark), SeekOrigin::Current);
}

bool MFsLayerFile::ScanRecords(Index& index)
{
    MFileStream& file = GetStream();
    char first = 0;
    // The first byte tells what follows. It is read ahead and the stream set back, since each
    // branch has to start at the beginning of its item. The loop ends when no byte is left.
    for (int64_t position = 0; file.Seek(position) && file.ReadValues(first) && file.Seek(position);
         position = file.Tell()) {
        if (first == kBlockMark.front()) {
            uint16_t recordCount = 0;
            int32_t z = 0;
            if (!ReadBlockHeader(file, recordCount, z))
                return false;
            index.BeginLayer(z, position);
        } else if (first == kRecordMark.front()) {
            Record record;
            if (!record.Read(file))
                return false;
            index.AddPoints(record.points);
        } else if (first != kEndMark.front() || !file.Seek(std::ssize(kEndMark), SeekOrigin::Current)) {
            // An unknown first byte ends the scan without an error, and the layers found up to
            // there stay in the index.
            break;
        }
    }
    return true;
}
