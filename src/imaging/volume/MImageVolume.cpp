/*
 * Holds a scan as rows of display levels, slice after slice, and draws slices and planes from
 * them. Grey rows come in through SetRow() or RewriteRow() and are converted at once; the
 * positions, stored beside them, later yield the slice index and the tilt table. Reading goes
 * through FindRow(), whose null for anything outside becomes background, and planes first
 * translate logical slices to physical ones. Rows, positions, row count and tilt state belong
 * together, so a change of tilt exchanges them in one step that needs no memory.
 */
#include "imaging/volume/MImageVolume.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/system/ParallelParts.h"
#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MCompressedImage.h"
#include "imaging/pixels/MStridedView.h"

#include <utility>

namespace {

/// How far ahead of the pixel being written an oblique row fetches its bytes, in pixels.
constexpr size_t kSamplesAhead = 32;

} // namespace

MImageVolume::MImageVolume()
{
    m_geometry.New();
    m_sliceIndex.New();
    m_tiltTable.New();
}

void MImageVolume::Allocate(int width, int rows, int sliceCount)
{
    const auto limited = [](int size) { return std::clamp(size, 0, MImageBuffer::kMaxSize); };
    m_extent = {limited(width), limited(rows), limited(sliceCount)};
    // Widened before the multiplication, so that the product cannot overflow an int. The rows are
    // built in place, since a MImageRow cannot be copied.
    m_rows = std::vector<MImageRow>(static_cast<size_t>(m_extent.y) * m_extent.z);
    m_positions.assign(m_extent.z, 0);
    m_histogram = {};
    m_tiltState = TiltState::Untilted;
    // The index and the tilt table are derived from positions, which have just been reset, so they
    // start anew as well.
    m_sliceIndex.New();
    m_tiltTable.New();
}

void MImageVolume::Unload()
{
    const MProgressPass pass(0, 2, "Unloading Images");
    // Assigning a new vector gives the memory back, whereas clear() would keep the capacity.
    m_rows = std::vector<MImageRow>();
    pass.SetPosition(1);
}

const MImageRow* MImageVolume::FindRow(int row, int slice) const
{
    // The sizes outlive Unload(), so the ranges alone would let an index into the empty vector
    // through.
    if (!IsLoaded() || row < 0 || row >= GetRows() || slice < 0 || slice >= GetSliceCount())
        return nullptr;
    return &m_rows[static_cast<size_t>(slice) * GetRows() + row];
}

MImageRow* MImageVolume::FindRow(int row, int slice)
{
    return const_cast<MImageRow*>(std::as_const(*this).FindRow(row, slice));
}

const MImageRow* MImageVolume::FindLogicalRow(int row, int logicalSlice) const
{
    // ToPhysical() clamps its index, so without this check a plane beyond the volume would repeat
    // the outermost slice instead of showing background.
    return m_sliceIndex->HasLogical(logicalSlice) ? FindRow(row, m_sliceIndex->ToPhysical(logicalSlice))
                                                  : nullptr;
}

void MImageVolume::SetRow(int row, int slice, MRowSpan<uint16_t> grey, const MGreyTable& table,
                          MGreyRange& range)
{
    MImageRow* stored = FindRow(row, slice);
    if (!stored)
        return;
    stored->Set(grey, table);

    // A local copy stays in registers.
    MGreyRange widened = range;
    for (const uint16_t value : grey.values) {
        // The histogram and the range get the limited value, while the row above is converted from
        // the values as they are. Storing a row twice also counts it twice.
        const auto limited = std::min<uint16_t>(value, kMaxGreyValue);
        ++m_histogram[limited];
        widened.Add(limited);
    }
    range = widened;
}

void MImageVolume::RewriteRow(int row, int slice, MRowSpan<uint16_t> grey, const MGreyTable& table)
{
    if (MImageRow* stored = FindRow(row, slice); stored && !grey.values.empty())
        stored->Set(grey, table);
}

void MImageVolume::FreeRow(int row, int slice)
{
    if (MImageRow* stored = FindRow(row, slice))
        *stored = {};
}

template <class Store>
bool MImageVolume::StoreFileRows(MCompressedImage& image, Store store)
{
    // A narrower image fits, as columns that a row does not store read as background. The number
    // of rows must match exactly, because the flip below relies on it.
    if (image.GetRows() != GetRows() || image.GetColumns() > GetWidth())
        return false;
    for (int fileRow = 0; fileRow < GetRows(); ++fileRow) {
        const auto grey = image.GetRow(fileRow);
        // Rows stored before a broken one stay in the volume, and those from SetSlice() stay
        // counted.
        if (!grey)
            return false;
        // With 512 rows, file row 0 goes to row 511 and file row 511 to row 0.
        store(GetRows() - 1 - fileRow, *grey);
    }
    return true;
}

bool MImageVolume::SetSlice(int slice, MCompressedImage& image, const MGreyTable& table, MGreyRange& range)
{
    // Checks the slice once up front: SetRow() silently skips a row that does not exist, so a
    // wrong slice would otherwise count as a success.
    return FindRow(0, slice) && StoreFileRows(image, [&](int row, MRowSpan<uint16_t> grey) {
               SetRow(row, slice, grey, table, range);
           });
}

bool MImageVolume::RewriteSlice(int slice, MCompressedImage& image, const MGreyTable& table)
{
    return FindRow(0, slice) && StoreFileRows(image, [&](int row, MRowSpan<uint16_t> grey) {
               RewriteRow(row, slice, grey, table);
           });
}

void MImageVolume::SetPhysicalPosition(int slice, float position)
{
    if (slice >= 0 && slice < GetSliceCount())
        m_positions[slice] = position;
}

void MImageVolume::SetScanGeometry(MScanGeometryRef geometry)
{
    m_geometry = std::move(geometry);
    if (!m_geometry)
        m_geometry.New();
}

bool MImageVolume::BuildSliceIndex()
{
    // A failure returns before anything is replaced, so the previous index and the geometry stay.
    auto index = MSliceIndex::FromPositions(m_positions);
    if (!index)
        return false;
    m_geometry->SetOriginalSliceDistance(index->GetSpacing());
    m_sliceIndex.New() = std::move(*index);
    return true;
}

bool MImageVolume::BuildTiltTable()
{
    // The table is made from the rows and positions as they were read.
    SetTiltState(TiltState::Untilted);
    // Without a result the previous table stays, but the volume is untilted by now.
    auto table = MTiltTable::FromScan(m_positions, GetRows(), *m_geometry);
    if (table)
        m_tiltTable.New() = std::move(*table);
    return table.has_value();
}

MImageVolume::TiltChange MImageVolume::PrepareTiltState(TiltState state) const
{
    const MTiltTable& table = *m_tiltTable;
    if (table.GetSliceCount() == 0 || state == m_tiltState)
        return {};
    const auto positions =
        state == TiltState::Untilted ? table.GetOriginalPositions() : table.GetCorrectedPositions();
    // An unloaded volume has no rows to move and needs no room for them, yet its positions and row
    // count still change with the state.
    return {IsLoaded() ? table.MakeRoom<MImageRow>(m_tiltState, state)
                       : MTiltedRows<MImageRow>{m_tiltState, state},
            {positions.begin(), positions.end()},
            true};
}

void MImageVolume::TakeTiltState(TiltChange&& change) noexcept
{
    if (!change.moves)
        return;
    if (IsLoaded())
        m_tiltTable->MoveRows(m_rows, change.rows);
    m_positions.swap(change.positions);
    // FindRow() multiplies the slice by this count, so it must change together with the layout of
    // m_rows.
    m_extent.y = m_tiltTable->GetRowCount(change.rows.to);
    m_tiltState = change.rows.to;
}

float MImageVolume::GetPhysicalPosition(int slice) const
{
    // Without positions the upper limit would be -1, below the lower one, which std::clamp does
    // not allow.
    return m_positions.empty() ? 0 : m_positions[std::clamp(slice, 0, GetSliceCount() - 1)];
}

float MImageVolume::GetSlicePosition(int logicalSlice) const
{
    return GetPhysicalPosition(m_sliceIndex->ToPhysical(logicalSlice));
}

float MImageVolume::GetPixelPosition(int index) const
{
    return static_cast<float>(index) * m_geometry->pixelSize;
}

void MImageVolume::RenderSliceRows(int slice, std::span<uint8_t> output, const MByteTable& table) const
{
    const auto width = static_cast<size_t>(GetWidth());
    // Stops at the first row that no longer fits in whole, and leaves the rest of `output`
    // untouched.
    for (int y = 0; y < GetRows() && output.size() >= width; ++y, output = output.subspan(width)) {
        if (const MImageRow* row = FindRow(y, slice))
            row->Render(0, output.first(width), table);
        else
            std::fill_n(output.data(), width, table.GetBackground());
    }
}

void MImageVolume::GetSliceImage(const MStridedView& view, const MByteTable& table,
                                 const MSlicePlane& plane) const
{
    // An unloaded volume gets a sampling without rows and columns, which turns the whole view into
    // background. A plane that cannot be sampled gives no sampling at all and returns below.
    const auto sampling = IsLoaded() ? MPlaneSampling::For(plane, GetLogicalExtent()) : MPlaneSampling{};
    if (!sampling)
        return;
    const auto sampleRows = [&](size_t first, size_t last) {
        for (auto v = static_cast<int>(first); v < static_cast<int>(last); ++v) {
            const std::span<uint8_t> output = view.GetRow(v);
            // Comes first because SampleRow() skips the pixels that lie outside the volume.
            std::fill_n(output.data(), output.size(), table.GetBackground());
            const size_t count = std::min(output.size(), sampling->columns.size());
            // SampleRow() reads the first column of the sampling, so there must be one.
            if (v < std::ssize(sampling->rows) && count > 0)
                SampleRow(output.first(count), table, *sampling, sampling->rows[v]);
        }
    };
    // Across volume rows, nearly every pixel waits for memory, and the cores wait in parallel.
    const auto height = static_cast<size_t>(std::max(view.GetHeight(), 0));
    // Rows that follow the volume's are drawn in one go each, from adjacent bytes. The others can
    // be split among threads because each part writes its own rows of the view and only reads the
    // volume.
    if (sampling->followsVolumeRows)
        sampleRows(0, height);
    else
        ParallelParts::ForEach(height, ParallelParts::Grain::kPictureRows, sampleRows);
}

void MImageVolume::SampleRow(std::span<uint8_t> output, const MByteTable& table,
                             const MPlaneSampling& sampling, Vec3i start) const
{
    if (sampling.followsVolumeRows) {
        // Neighbouring pixels are neighbouring voxels of one row here, so the first one settles
        // the row and slice for all. Its x may lie outside the volume, as Render() fills up with
        // background.
        const Vec3i first = start + sampling.columns.front();
        if (const MImageRow* row = FindLogicalRow(first.y, first.z))
            row->Render(first.x, output, table);
        return;
    }

    // Nearly every sample misses the cache twice: on the row's record and then on its byte. The record of a
    // later pixel is fetched first, and that of a nearer one, which has arrived by then, fetches its byte, so
    // that many misses overlap. Each of the three walks looks its slice up only when that changes.
    const auto rowCount = static_cast<unsigned>(GetRows());
    // Remembers the first row of the slice used last; the others follow it in m_rows, so adding y
    // is enough. The start values agree with each other: slice -1 has no rows. A negative y
    // becomes a huge unsigned number and fails the same comparison as one that is too large.
    const auto rowWalk = [this, rowCount, logicalSlice = -1,
                          slice = static_cast<const MImageRow*>(nullptr)](Vec3i voxel) mutable {
        if (voxel.z != logicalSlice) {
            logicalSlice = voxel.z;
            slice = FindLogicalRow(0, logicalSlice);
        }
        return slice && static_cast<unsigned>(voxel.y) < rowCount ? slice + voxel.y : nullptr;
    };
    // Each walk is a copy with its own memory. They are 32 pixels apart and change slices at
    // different times, so a shared one could look up slices again and again.
    auto recordAhead = rowWalk;
    auto levelAhead = rowWalk;
    auto current = rowWalk;
    const Vec3i* columns = sampling.columns.data();
    const size_t count = output.size();
    for (size_t u = 0; u < count; ++u) {
        // The record of pixel 64 is fetched while pixel 0 is written, its byte while pixel 32 is
        // written, and both are ready to use at pixel 64. Near the end of the row there is nothing
        // left to fetch.
        if (u + 2 * kSamplesAhead < count) {
            if (const MImageRow* row = recordAhead(start + columns[u + 2 * kSamplesAhead]))
                __builtin_prefetch(row);
        }
        if (u + kSamplesAhead < count) {
            const Vec3i voxel = start + columns[u + kSamplesAhead];
            if (const MImageRow* row = levelAhead(voxel))
                row->Prefetch(voxel.x);
        }
        const Vec3i voxel = start + columns[u];
        if (const MImageRow* row = current(voxel))
            output[u] = table[row->At(voxel.x)];
    }
}
