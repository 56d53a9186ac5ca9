#include "core/system/ParallelParts.h"
#include "imaging/pixels/MImageBuffer.h"
#include "imaging/pixels/MStridedView.h"
#include "segmentation/masks/MMaskVolume.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace {

/// How far ahead the walk across rows fetches the runs of a pixel; the record twice as far.
constexpr size_t kRowsAhead = 32;

MSlicePlane ToSlicePlane(MaskPlane plane, int index)
{
    if (plane == MaskPlane::Sagittal)
        return MSlicePlane::Sagittal(index);
    return plane == MaskPlane::Coronal ? MSlicePlane::Coronal(index) : MSlicePlane::Axial(index);
}

/// `pixels` shows the row from `firstColumn` on.
template <class Change>
void ChangeAlongRow(const MMaskRow& row, int firstColumn, std::span<uint8_t> pixels, Change change)
{
    for (const MMaskRun& run : row.GetRuns()) {
        const int end = std::min(run.x1 + 1 - firstColumn, static_cast<int>(pixels.size()));
        for (int u = std::max(run.x0 - firstColumn, 0); u < end; ++u)
            change(pixels[u], run.bits);
    }
}

/// Gives the row the pixels in which `after` differs from `before`, and leaves it with the longest runs.
void StoreRowChanges(MMaskRow& row, std::span<const uint8_t> before, std::span<const uint8_t> after,
                     int columns, MaskBits bits)
{
    std::vector<uint8_t> pixels(columns);
    ChangeAlongRow(row, 0, pixels,
                   [bits](uint8_t& pixel, MaskBits present) { pixel = (present & bits) == bits; });
    for (size_t x = 0; x < std::min(after.size(), pixels.size()); ++x) {
        if ((after[x] != 0) != (before[x] != 0))
            pixels[x] = after[x];
    }

    std::vector<MMaskRun> runs;
    FindRunsInRange(pixels, 1, UINT8_MAX, bits, runs);
    row.ClearBits(bits);
    row.MergeOr(runs);
}

} // namespace

/// New versions of some rows of a volume, each made from a copy of its row. None takes its row's place before
/// all are whole, so that a shortage of memory on the way leaves the volume as it was.
class MMaskRowChanges {
public:
    explicit MMaskRowChanges(std::vector<MMaskRow>& rows)
        : m_rows(rows)
    {
    }

    /// The new version of the row at that index; the same one for every call.
    [[nodiscard]] MMaskRow& Edit(size_t index)
    {
        const auto [known, added] = m_changes.try_emplace(index);
        if (added)
            known->second = m_rows[index];
        return known->second;
    }

    /// Needs no memory.
    void Take() noexcept
    {
        for (auto& [index, row] : m_changes)
            m_rows[index] = std::move(row);
    }

private:
    std::vector<MMaskRow>& m_rows;
    std::unordered_map<size_t, MMaskRow> m_changes;
};

template <class Change>
void MMaskVolume::ChangeMaskedPixels(const MStridedView& view, const MSlicePlane& plane, Change change) const
{
    const auto sampling = MPlaneSampling::For(plane, GetLogicalExtent());
    if (!sampling || sampling->columns.empty())
        return;
    const int width = std::min(view.GetWidth(), static_cast<int>(sampling->columns.size()));
    const int height = std::min(view.GetHeight(), static_cast<int>(sampling->rows.size()));

    if (sampling->followsVolumeRows) {
        for (int v = 0; v < height; ++v) {
            const Vec3i first = sampling->rows[v] + sampling->columns.front();
            ChangeAlongRow(GetLogicalRow(first.y, first.z), first.x, view.GetRow(v).first(width), change);
        }
        return;
    }
    // Across volume rows, nearly every pixel waits for memory, and the cores wait in parallel.
    ParallelParts::ForEachItem(
        static_cast<size_t>(std::max(height, 0)), ParallelParts::Grain::kPictureRows, [&](size_t v) {
            ChangeAcrossRows(sampling->rows[v], std::span(sampling->columns).first(width),
                             view.GetRow(static_cast<int>(v)).first(width), change);
        });
}

template <class Change>
void MMaskVolume::ChangeAcrossRows(Vec3i start, std::span<const Vec3i> columns, std::span<uint8_t> pixels,
                                   Change change) const
{
    // Here nearly every pixel lies in a row of its own, whose record and then whose runs miss the cache. The
    // record of a later pixel is fetched first, and the runs of a nearer one, whose record has arrived by
    // then, so that many misses overlap. Each walk looks its slice up only when that changes.
    const auto rowCount = static_cast<unsigned>(m_extent.y);
    const auto rowWalk = [this, rowCount, logicalSlice = -1,
                          slice = static_cast<const MMaskRow*>(nullptr)](Vec3i voxel) mutable {
        if (voxel.z != logicalSlice) {
            logicalSlice = voxel.z;
            const int z =
                m_sliceIndex->HasLogical(logicalSlice) ? m_sliceIndex->ToPhysical(logicalSlice) : -1;
            slice = HasRow(0, z) ? &m_rows[IndexOf(0, z)] : nullptr;
        }
        return slice && static_cast<unsigned>(voxel.y) < rowCount ? slice + voxel.y : nullptr;
    };
    auto recordAhead = rowWalk;
    auto runsAhead = rowWalk;
    auto current = rowWalk;
    const size_t count = pixels.size();
    for (size_t u = 0; u < count; ++u) {
        if (u + 2 * kRowsAhead < count) {
            if (const MMaskRow* row = recordAhead(start + columns[u + 2 * kRowsAhead]))
                __builtin_prefetch(row);
        }
        if (u + kRowsAhead < count) {
            if (const MMaskRow* row = runsAhead(start + columns[u + kRowsAhead]); row && row->GetCount() > 0)
                __builtin_prefetch(row->GetRuns().data());
        }
        const Vec3i voxel = start + columns[u];
        if (const MMaskRow* row = current(voxel); row && row->GetCount() > 0) {
            if (const MaskBits bits = row->BitsAt(voxel.x))
                change(pixels[u], bits);
        }
    }
}

void MMaskVolume::ExtractMaskPlane(MMaskImage8& image, MaskPlane plane, int index, MaskBits bits) const
{
    image.Fill(0);
    ChangeMaskedPixels(image, ToSlicePlane(plane, index),
                       [bits](uint8_t& pixel, MaskBits present) { pixel = (present & bits) == bits; });
}

void MMaskVolume::StoreMaskPlane(const MMaskImage8& image, MaskPlane plane, int index, MaskBits bits)
{
    if (index < 0 || index >= GetLogicalExtent()[static_cast<int>(plane)])
        return;
    MMaskImage8 before(image.GetRows(), image.GetColumns());
    ExtractMaskPlane(before, plane, index, bits);

    MMaskRowChanges changes(m_rows);
    for (int v = 0; v < image.GetRows(); ++v) {
        const int logicalSlice = plane == MaskPlane::Axial ? index : v;
        const int z = m_sliceIndex->ToPhysical(logicalSlice);
        if (!m_sliceIndex->HasLogical(logicalSlice) || std::ranges::equal(before.GetRow(v), image.GetRow(v)))
            continue;
        if (plane == MaskPlane::Sagittal)
            StoreColumnChanges(index, z, before.GetRow(v), image.GetRow(v), bits, changes);
        else if (const int y = plane == MaskPlane::Axial ? v : index; HasRow(y, z))
            StoreRowChanges(changes.Edit(IndexOf(y, z)), before.GetRow(v), image.GetRow(v), m_extent.x, bits);
    }
    changes.Take();
    m_modified = true;
}

void MMaskVolume::StoreColumnChanges(int x, int z, std::span<const uint8_t> before,
                                     std::span<const uint8_t> after, MaskBits bits,
                                     MMaskRowChanges& changes) const
{
    for (int y = 0; y < std::ssize(after) && HasRow(y, z); ++y) {
        if (after[y] != 0 && before[y] == 0)
            changes.Edit(IndexOf(y, z)).AddRun(x, x, bits);
        else if (after[y] == 0 && before[y] != 0)
            changes.Edit(IndexOf(y, z)).ClearBitsInRange(bits, x, x);
    }
}

void MMaskVolume::RenderMasksOnPlane(const MStridedView& view, const MMaskPaint& paint,
                                     const MSlicePlane& plane) const
{
    const MaskBits visible = GetVisibleBits() & (paint.showOthers ? kAllMasks : paint.highlight);
    if (visible == 0)
        return;
    ChangeMaskedPixels(view, plane, [visible, paint](uint8_t& pixel, MaskBits present) {
        const MaskBits shown = present & visible;
        if (shown & paint.highlight)
            pixel += paint.highlightOffset;
        else if (shown != 0)
            pixel = static_cast<uint8_t>(paint.firstColor + std::countr_zero(shown));
    });
}

MMaskImage8 MMaskVolume::ReducedSliceImage(int z, int factor) const
{
    if (factor < 1)
        return {};
    MMaskImage8 image(m_extent.y / factor, m_extent.x / factor);
    for (int y = 0; y < image.GetRows() * factor; ++y) {
        for (const MMaskRun& run : GetRow(y, z).GetRuns()) {
            for (int x = run.x0 / factor; x <= std::min(run.x1 / factor, image.GetColumns() - 1); ++x)
                image.At(x, y / factor) = 1;
        }
    }
    return image;
}
