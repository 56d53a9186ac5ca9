/*
 * Reads and writes the masks as two chunks, the table of masks first and then the runs, and also
 * reads the older files that hold runs alone. Both readers collect their rows in a local vector
 * through ReadRow() and pass it to Adopt() only when everything has been accepted, so a failure
 * leaves the present runs untouched. Writing looks rows up where they lie untilted and does not
 * move them.
 */
#include "core/io/MChunkFile.h"
#include "segmentation/files/MSegmentationFileStream.h"
#include "segmentation/masks/MMaskVolume.h"

namespace {

constexpr MChunkTag kTableTag = "MMASKS";
constexpr MChunkTag kRunsTag = "MSGMNT";
constexpr MChunkVersion kRunsVersion{1, 0};
constexpr size_t kStoredRunSize = 8;
// Two 16-bit numbers and one 32-bit number, as ReadOldSlice() takes them.
constexpr size_t kOldRowRecordSize = 8;

/// Asked before the rows are allocated: the file must hold at least their records.
bool CanHoldVolume(const MFileStream& stream, Vec3i extent, size_t rowRecordSize)
{
    // Widened before multiplying, since stored sizes go up to 65535 and 65535 x 65535 does not fit
    // in 32 bits.
    return extent.x <= MMaskVolume::kMaxColumns
           && stream.HasRoomFor(int64_t{extent.y} * extent.z, rowRecordSize);
}

/// Refuses runs that are out of order or outside the columns.
bool ReadRow(MFileStream& stream, int count, int columns, std::vector<MMaskRow>& rows)
{
    // Each run covers at least one column, so a row cannot have more runs than columns. Testing
    // this first keeps a damaged count from reserving memory.
    if (count > columns || (count > 0 && !stream.HasRoomFor(count, kStoredRunSize)))
        return false;
    std::vector<MMaskRun> runs;
    runs.reserve(count);
    for (int index = 0, firstFree = 0; index < count; ++index) {
        MMaskRun run;
        if (!stream.ReadValues(run.x0, run.x1, run.bits) || run.x0 < firstFree || run.x1 < run.x0
            || run.x1 >= columns)
            return false;
        // After a run 0 to 4 the next may start at 5 but not at 4. This moves on even for runs
        // that are dropped below, so they are checked for order too.
        firstFree = run.x1 + 1;
        // The other bits belong to no mask, and the floods need them clear.
        run.bits &= kAllMasks;
        if (run.bits != 0)
            runs.push_back(run);
    }
    rows.emplace_back(std::move(runs));
    return true;
}

bool WriteRow(MFileStream& stream, const MMaskRow& row)
{
    const auto writeRun = [&](const MMaskRun& run) { return stream.WriteValues(run.x0, run.x1, run.bits); };
    // A row has at most one run for each column, and 32768 still fits in the 16-bit count.
    return stream.WriteValues(static_cast<uint16_t>(row.GetCount()))
           && std::ranges::all_of(row.GetRuns(), writeRun);
}

/// The records of all its rows come first, then their runs.
bool ReadOldSlice(MFileStream& stream, Vec3i extent, std::vector<MMaskRow>& rows)
{
    std::vector<uint16_t> counts(extent.y);
    for (uint16_t& count : counts) {
        uint16_t cursor = 0;
        uint32_t hasRuns = 0;
        if (!stream.ReadValues(cursor, count, hasRuns))
            return false;
        // The flag overrules the count. The row is still added below, as an empty one, so that
        // later rows keep their places.
        if (hasRuns == 0)
            count = 0;
    }
    return std::ranges::all_of(counts, [&](int count) { return ReadRow(stream, count, extent.x, rows); });
}

} // namespace

bool MMaskVolume::WriteFile(const MPathName& path, MFilePlacer* placer)
{
    MChunkFile file;
    MChunkHeader table(kTableTag, kVersion);
    MChunkHeader runs(kRunsTag, kRunsVersion);
    // The chain stops at the first step that fails, and the volume then stays marked as modified.
    const bool isWritten = file.OpenWrite(path, placer) && file.BeginChunk(table) && Write(file)
                           && file.EndChunk(table) && file.BeginChunk(runs) && WriteRuns(file)
                           && file.EndChunk(runs) && file.Close();
    if (isWritten)
        m_modified = false;
    return isWritten;
}

bool MMaskVolume::WriteRuns(MFileStream& stream) const
{
    // Going through the untilted state instead would cost the user whatever lies in the added rows.
    const Vec3i extent{m_extent.x, GetUntiltedRowCount(), m_extent.z};
    // The extent is stored unsigned because the largest column count, 32768, is one too many for a
    // signed 16-bit number.
    if (!stream.WriteValues(extent.As<uint16_t>(), m_origin.As<int16_t>(), uint8_t{m_recalculated}))
        return false;
    for (int z = 0; z < extent.z; ++z) {
        for (int y = 0; y < extent.y; ++y) {
            if (!WriteRow(stream, GetUntiltedRow(y, z)))
                return false;
        }
    }
    return true;
}

bool MMaskVolume::ReadFile(const MPathName& path)
{
    MChunkFile file;
    if (!file.OpenRead(path))
        return false;
    const MChunkHeader* table = file.FindChunk({kTableTag, kVersion});
    // The table is replaced here, before the runs have been looked at. Reading beyond the end of
    // its chunk counts as a failure.
    if (!table || !Read(file, table->GetVersions()) || file.Tell() > table->GetEnd())
        return false;
    const MChunkHeader* runs = file.FindChunk({kRunsTag, kRunsVersion});
    return runs && ReadRuns(file, runs->GetEnd());
}

bool MMaskVolume::ReadRuns(MFileStream& stream, int64_t end)
{
    Vec3<uint16_t> storedExtent;
    Vec3<int16_t> origin;
    uint8_t recalculated = 0;
    if (!stream.ReadValues(storedExtent, origin, recalculated))
        return false;
    const Vec3i extent = storedExtent.As<int32_t>();
    // Even an empty row takes up its count, so this bounds the memory reserved below by what the
    // file can hold.
    if (!CanHoldVolume(stream, extent, sizeof(uint16_t)))
        return false;

    const size_t rowCount = static_cast<size_t>(extent.y) * extent.z;
    std::vector<MMaskRow> rows;
    rows.reserve(rowCount);
    // ReadRow() adds exactly one row when it succeeds, so the size of the vector serves as the
    // counter.
    while (rows.size() < rowCount) {
        uint16_t count = 0;
        if (!stream.ReadValues(count) || !ReadRow(stream, count, extent.x, rows))
            return false;
    }
    if (stream.Tell() > end)
        return false;
    Adopt(extent, origin.As<int32_t>(), recalculated != 0, std::move(rows));
    return true;
}

bool MMaskVolume::ReadOldSegmentationFile(const MPathName& path)
{
    MSegmentationFileStream file;
    const auto header = file.OpenAndReadHeader(path);
    if (!header || !CanHoldVolume(file, header->extent, kOldRowRecordSize))
        return false;

    std::vector<MMaskRow> rows;
    for (int z = 0; z < header->extent.z; ++z) {
        if (!ReadOldSlice(file, header->extent, rows))
            return false;
    }
    Adopt(header->extent, header->origin, header->recalculated, std::move(rows));
    // Adopt() has just set the flag, so it can only be cleared afterwards.
    m_modified = false;
    return true;
}
