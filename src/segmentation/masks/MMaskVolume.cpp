/*
 * Holds the runs of the masks as one flat array of rows, slice after slice, so row y of slice z
 * sits at z * m_extent.y + y. Reading goes through GetRow(), which answers a place outside the
 * volume with a shared empty row; editing goes through EditRow() or EditSlice(), which mark the
 * volume as modified. Adopt() replaces extent and rows together, since one is useless without the
 * other. A change of tilt is prepared first, with its memory, and then taken without failing.
 */
#include "segmentation/masks/MMaskVolume.h"

#include "core/feedback/MProgressMonitor.h"

namespace {

const MMaskRow kEmptyRow;

} // namespace

MMaskVolume::MMaskVolume()
{
    // Other methods dereference both handles without a test, so they are filled from the start.
    m_sliceIndex.New();
    m_tiltTable.New();
}

void MMaskVolume::Allocate(Vec3i extent, Vec3i origin)
{
    // Negative sizes become 0, so the product below cannot wrap to a huge row count: {512, -1, 40}
    // gives no rows.
    extent = {std::clamp(extent.x, 0, kMaxColumns), std::clamp(extent.y, 0, MTiltTable::kMaxRows),
              std::clamp(extent.z, 0, MSliceIndex::kMaxSlices)};
    Adopt(extent, origin, m_recalculated, std::vector<MMaskRow>(static_cast<size_t>(extent.y) * extent.z));
}

void MMaskVolume::FreeRows()
{
    Allocate({});
}

void MMaskVolume::Adopt(Vec3i extent, Vec3i origin, bool recalculated, std::vector<MMaskRow> rows)
{
    m_extent = extent;
    m_origin = origin;
    m_recalculated = recalculated;
    m_rows = std::move(rows);
    // New rows count as untilted whatever the old state was; the tilt table and the slice index
    // stay.
    m_tiltState = TiltState::Untilted;
    m_modified = true;
}

void MMaskVolume::SetSliceIndex(MSliceIndexRef index)
{
    m_sliceIndex = std::move(index);
    if (!m_sliceIndex)
        m_sliceIndex.New();
}

MMaskVolume::TiltChange MMaskVolume::PrepareTiltState(MTiltTableRef table, TiltState state) const
{
    // The empty change returned here has no table, which makes TakeTiltState() leave everything
    // alone.
    if (m_rows.empty() || !table || table->GetSliceCount() != m_extent.z)
        return {};
    if (state == m_tiltState)
        return {std::move(table)};
    auto rows = table->MakeRoom<MMaskRow>(m_tiltState, state);
    return {std::move(table), std::move(rows), true};
}

void MMaskVolume::TakeTiltState(TiltChange&& change) noexcept
{
    if (!change.table)
        return;
    m_tiltTable = std::move(change.table);
    if (!change.moves)
        return;
    m_tiltTable->MoveRows(m_rows, change.rows);
    // The row count is also the stride of IndexOf(), so it must change together with the rows.
    m_extent.y = m_tiltTable->GetRowCount(change.rows.to);
    m_tiltState = change.rows.to;
}

Vec3i MMaskVolume::GetLogicalExtent() const
{
    return {m_extent.x, m_extent.y, m_sliceIndex->GetLogicalCount()};
}

bool MMaskVolume::HasRow(int y, int z) const
{
    return y >= 0 && y < m_extent.y && z >= 0 && z < m_extent.z;
}

const MMaskRow& MMaskVolume::GetRow(int y, int z) const
{
    return HasRow(y, z) ? m_rows[IndexOf(y, z)] : kEmptyRow;
}

const MMaskRow& MMaskVolume::GetLogicalRow(int y, int logicalSlice) const
{
    return m_sliceIndex->HasLogical(logicalSlice) ? GetRow(y, m_sliceIndex->ToPhysical(logicalSlice))
                                                  : kEmptyRow;
}

const MMaskRow& MMaskVolume::GetUntiltedRow(int y, int z) const
{
    // With a shift of 3, untilted row 10 is read from row 13. A row shifted out of the volume
    // reads as empty.
    return GetRow(y + m_tiltTable->GetShift(z, m_tiltState), z);
}

int MMaskVolume::GetUntiltedRowCount() const
{
    // An untilted volume trusts its own extent, because its table may still be the blank one from
    // the constructor.
    return m_tiltState == TiltState::Untilted ? m_extent.y : m_tiltTable->GetRowCount(TiltState::Untilted);
}

MMaskRow& MMaskVolume::EditRow(int y, int z)
{
    m_modified = true;
    return m_rows[IndexOf(y, z)];
}

std::span<MMaskRow> MMaskVolume::EditSlice(int z)
{
    m_modified = true;
    return HasRow(0, z) ? std::span(m_rows).subspan(IndexOf(0, z), m_extent.y) : std::span<MMaskRow>();
}

MMaskBox MMaskVolume::Clip(const MMaskBox& box) const
{
    MMaskBox clipped;
    for (int axis = 0; axis < 3; ++axis) {
        // Sorts the corners, then cuts them: 40 to -5 on an axis of 30 becomes 0 to 29. A range
        // wholly outside comes out reversed, 50 to 60 as 50 to 29, so loops over such rows or
        // slices do nothing.
        clipped.min[axis] = std::max(std::min(box.min[axis], box.max[axis]), 0);
        clipped.max[axis] = std::min(std::max(box.min[axis], box.max[axis]), m_extent[axis] - 1);
    }
    return clipped;
}

void MMaskVolume::ClearBitsInSlice(MaskBits bits, int z)
{
    for (MMaskRow& row : EditSlice(z))
        row.ClearBits(bits);
}

void MMaskVolume::ClearBits(MaskBits bits)
{
    for (int z = 0; z < m_extent.z; ++z)
        ClearBitsInSlice(bits, z);
}

void MMaskVolume::ClearBitsInRange(MaskBits bits, const MMaskBox& box)
{
    const auto [first, last] = Clip(box);
    for (int z = first.z; z <= last.z; ++z) {
        for (int y = first.y; y <= last.y; ++y)
            EditRow(y, z).ClearBitsInRange(bits, first.x, last.x);
    }
}

void MMaskVolume::ReplaceBitsInSlice(MaskBits source, MaskBits target, int z)
{
    for (MMaskRow& row : EditSlice(z))
        row.ReplaceBits(source, target);
}

void MMaskVolume::ReplaceBits(MaskBits source, MaskBits target)
{
    for (int z = 0; z < m_extent.z; ++z)
        ReplaceBitsInSlice(source, target, z);
}

void MMaskVolume::AddBitsInSlice(MaskBits source, MaskBits target, int z)
{
    for (MMaskRow& row : EditSlice(z))
        row.AddBits(source, target);
}

void MMaskVolume::CopyMaskBits(MaskBits source, MaskBits target)
{
    for (int z = 0; z < m_extent.z; ++z)
        AddBitsInSlice(source, target, z);
}

void MMaskVolume::MoveBitsWhereAll(MaskBits source, MaskBits target)
{
    for (MMaskRow& row : m_rows)
        row.MoveBitsWhereAll(source, target);
    // The loop goes straight to the rows, past EditRow() and EditSlice(), so the flag is set by
    // hand.
    m_modified = true;
}

void MMaskVolume::DropFirstSlice()
{
    if (m_rows.empty())
        return;
    // Slices A, B, C become B, C and an empty one; the extent stays. The test above matters when
    // there are rows but no slices, as the erased range would then pass the end.
    m_rows.erase(m_rows.begin(), m_rows.begin() + m_extent.y);
    m_rows.resize(m_rows.size() + m_extent.y);
    m_modified = true;
}

void MMaskVolume::CutRunsAt(const MMaskBox& box)
{
    const auto [first, last] = Clip(box);
    // No run can cross the sides of a box as wide as the volume.
    if (first.x == 0 && last.x == m_extent.x - 1)
        return;
    const MProgressTask task("Cutting runlength");
    for (int z = first.z; z <= last.z; ++z) {
        const MProgressPass pass(first.y, last.y, "Z=%u", static_cast<unsigned>(z));
        for (int y = first.y; y <= last.y; ++y) {
            EditRow(y, z).CutBefore(first.x);
            // For a box from 10 to 15, a run 5 to 20 ends up as 5 to 9, 10 to 15 and 16 to 20.
            EditRow(y, z).CutBefore(last.x + 1);
            pass.SetPosition(y);
        }
    }
}

void MMaskVolume::DeleteMask(int index)
{
    ResetMask(index);
    ClearBits(GetMaskBit(index));
}

int64_t MMaskVolume::CountVoxels(MaskBits bits) const
{
    int64_t count = 0;
    for (const MMaskRow& row : m_rows)
        count += row.CountPixels(bits);
    return count;
}

MaskBits MMaskVolume::UsedBits() const
{
    MaskBits bits = 0;
    for (const MMaskRow& row : m_rows)
        bits |= row.AllBits();
    return bits;
}

std::optional<MMaskRun> MMaskVolume::NextRun(MMaskCursor& cursor, MaskBits bits) const
{
    for (; cursor.slice < m_extent.z; cursor.Set(0, 0, cursor.slice + 1)) {
        for (; cursor.row < m_extent.y; cursor.Set(0, cursor.row + 1, cursor.slice)) {
            const std::span<const MMaskRun> runs = GetRow(cursor.row, cursor.slice).GetRuns();
            while (cursor.run < std::ssize(runs)) {
                // The cursor steps on before the test, so a hit at run 2 leaves it at run 3 of the
                // same row, and the next call resumes there. Callers may therefore take the row
                // and slice of the hit from the cursor.
                if (const MMaskRun& run = runs[cursor.run++]; run.HasAll(bits))
                    return run;
            }
        }
    }
    return std::nullopt;
}

std::optional<MMaskBox> MMaskVolume::GetMaskBounds(MaskBits bits) const
{
    MMaskBox box;
    MMaskCursor cursor;
    while (const auto run = NextRun(cursor, bits))
        box.Add(MMaskBox{{run->x0, cursor.row, cursor.slice}, {run->x1, cursor.row, cursor.slice}});
    return box.IsEmpty() ? std::nullopt : std::optional(box);
}
