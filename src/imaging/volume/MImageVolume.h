#pragma once

#include "imaging/MScanGeometry.h"
#include "imaging/pixels/GreyValues.h"
#include "imaging/volume/MImageRow.h"
#include "imaging/volume/MSliceIndex.h"
#include "imaging/volume/MSlicePlane.h"
#include "imaging/volume/MTiltTable.h"

#include <array>

class MCompressedImage;
class MStridedView;

/// The slices of a scan as display levels, ready to be shown. A slice is physical (one image file) unless it
/// is called logical (see MSliceIndex). Whatever lies outside the volume reads as background.
///
/// To load: Allocate(); SetSlice() and SetPhysicalPosition() for each file; SetScanGeometry();
/// BuildSliceIndex(); BuildTiltTable(); SetTiltState().
class MImageVolume {
public:
    /// How often each grey value was stored.
    using Histogram = std::array<uint32_t, kGreyTableSize>;

    MImageVolume();

    /// Empty rows and an empty histogram. The volume is untilted afterwards, so whoever reads the images
    /// again takes the tilt state before this.
    void Allocate(int width, int rows, int sliceCount);
    /// Frees the pixels. Sizes, positions, histogram, index, tilt table and tilt state stay.
    void Unload();
    [[nodiscard]] bool IsLoaded() const { return !m_rows.empty(); }

    /// Stores a row, counts it in the histogram and widens `range`. Values are limited to kMaxGreyValue.
    void SetRow(int row, int slice, MRowSpan<uint16_t> grey, const MGreyTable& table, MGreyRange& range);
    /// Converts a row again, for another window, without counting it. No values leave it as it is.
    void RewriteRow(int row, int slice, MRowSpan<uint16_t> grey, const MGreyTable& table);
    void FreeRow(int row, int slice);
    // The same for all rows of an image as its file has it, whose first row is the volume's last. The volume
    // must be untilted. False when the image does not fit or has a broken row.
    [[nodiscard]] bool SetSlice(int slice, MCompressedImage& image, const MGreyTable& table,
                                MGreyRange& range);
    [[nodiscard]] bool RewriteSlice(int slice, MCompressedImage& image, const MGreyTable& table);

    /// The table position in millimetres.
    void SetPhysicalPosition(int slice, float position);
    /// Shares the geometry; an empty handle stands for a default one.
    void SetScanGeometry(MScanGeometryRef geometry);
    /// Lays the logical grid over the positions, and sets both slice distances of the scan geometry.
    /// False when there can be no such grid.
    [[nodiscard]] bool BuildSliceIndex();
    /// False when the tilt cannot be corrected.
    [[nodiscard]] bool BuildTiltTable();
    /// Moves rows and positions to that state. Does nothing without a tilt table.
    void SetTiltState(TiltState state) { TakeTiltState(PrepareTiltState(state)); }
    /// A change of tilt state, with the memory that it needs.
    struct TiltChange {
        MTiltedRows<MImageRow> rows;
        std::vector<float> positions;
        /// False where there is nothing to change.
        bool moves = false;
    };
    /// What SetTiltState() needs, made while nothing changes: a shortage of memory here leaves the volume as
    /// it is.
    [[nodiscard]] TiltChange PrepareTiltState(TiltState state) const;
    /// Takes a change that was prepared in the state that the volume still has. Needs no memory.
    void TakeTiltState(TiltChange&& change) noexcept;

    [[nodiscard]] int GetWidth() const { return m_extent.x; }
    /// More in a tilted state.
    [[nodiscard]] int GetRows() const { return m_extent.y; }
    [[nodiscard]] int GetSliceCount() const { return m_extent.z; }
    [[nodiscard]] int GetLogicalSliceCount() const { return m_sliceIndex->GetLogicalCount(); }
    [[nodiscard]] Vec3i GetExtent() const { return m_extent; }
    [[nodiscard]] Vec3i GetLogicalExtent() const { return {GetWidth(), GetRows(), GetLogicalSliceCount()}; }
    [[nodiscard]] TiltState GetTiltState() const { return m_tiltState; }
    [[nodiscard]] const Histogram& GetHistogram() const { return m_histogram; }

    // These handles are never empty.
    [[nodiscard]] const MScanGeometryRef& GetScanGeometry() const { return m_geometry; }
    [[nodiscard]] const MSliceIndexRef& GetSliceIndex() const { return m_sliceIndex; }
    [[nodiscard]] const MTiltTableRef& GetTiltTable() const { return m_tiltTable; }

    // Millimetres; corrected ones in a tilted state. A slice outside the volume counts as the nearest inside.
    [[nodiscard]] float GetPhysicalPosition(int slice) const;
    [[nodiscard]] float GetSlicePosition(int logicalSlice) const;
    /// Of a column or a row.
    [[nodiscard]] float GetPixelPosition(int index) const;

    /// Writes one slice, width x rows bytes without gaps.
    void RenderSliceRows(int slice, std::span<uint8_t> output, const MByteTable& table) const;
    /// Fills the whole view: with the plane from pixel (0, 0) on, and with background beyond it. A plane that
    /// cannot be sampled leaves the view as it is.
    void GetSliceImage(const MStridedView& view, const MByteTable& table, const MSlicePlane& plane) const;

private:
    /// Null outside the volume.
    [[nodiscard]] const MImageRow* FindRow(int row, int slice) const;
    [[nodiscard]] MImageRow* FindRow(int row, int slice);
    [[nodiscard]] const MImageRow* FindLogicalRow(int row, int logicalSlice) const;
    template <class Store>
    bool StoreFileRows(MCompressedImage& image, Store store);
    void SampleRow(std::span<uint8_t> output, const MByteTable& table, const MPlaneSampling& sampling,
                   Vec3i start) const;

    Vec3i m_extent;
    /// Slice after slice.
    std::vector<MImageRow> m_rows;
    std::vector<float> m_positions;
    Histogram m_histogram{};
    TiltState m_tiltState = TiltState::Untilted;
    MScanGeometryRef m_geometry;
    MSliceIndexRef m_sliceIndex;
    MTiltTableRef m_tiltTable;
};

using MImageVolumeBody = MRefBody<MImageVolume>;
using MImageVolumeRef = MValueRef<MImageVolume>;
