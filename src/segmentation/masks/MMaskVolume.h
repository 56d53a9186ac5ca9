#pragma once

#include "imaging/volume/MSliceIndex.h"
#include "imaging/volume/MSlicePlane.h"
#include "imaging/volume/MTiltTable.h"
#include "segmentation/masks/MMaskRow.h"

class MFilePlacer;
class MImageBuffer8;
class MLabelTable;
class MMaskRowChanges;
class MPathName;
class MStridedView;
struct MPeloryProjectInfo;

/// One mask in one plane, a byte for each pixel: 0 outside the mask.
using MMaskImage8 = MImageBuffer8;
/// Columns, rows and physical slices.
using MMaskBox = Box3i;

/// The place of a run; see MMaskVolume::NextRun().
struct MMaskCursor {
    int run = 0;
    int row = 0;
    int slice = 0;

    void Clear() { *this = {}; }
    void Set(int runIndex, int rowIndex, int sliceIndex) { *this = {runIndex, rowIndex, sliceIndex}; }
};

/// The planes that can be edited, numbered by the axis that they stand on.
enum class MaskPlane { Sagittal = 0, Coronal = 1, Axial = 2 };

enum class FloodResult {
    /// The seed or the masks do not allow it; nothing has changed.
    NotRun,
    Done,
    /// Only a part of the region has changed.
    OutOfMemory
};

/// How masks are drawn over the palette indices of a slice.
struct MMaskPaint {
    /// Voxels of these masks keep their shade: `highlightOffset` is added to their pixels.
    MaskBits highlight = 0;
    uint8_t highlightOffset = 0;
    /// Whether the other visible masks are drawn, mask m in the flat colour `firstColor` + m.
    bool showOthers = true;
    uint8_t firstColor = 0;
};

/// See MMaskVolume::Export3DD().
struct M3ddOptions {
    /// The file gets the volume's row order, in which labels are placed; otherwise that of the image files.
    bool flip = true;
    /// The project's labels; those of the mask go into the file.
    const MLabelTable* labels = nullptr;
    /// The slices have their positions, but nothing in them.
    bool labelsOnly = false;
};

/// The voxels of all sixteen masks, as runs. It has the columns, rows and physical slices of the image
/// volume; z is a physical slice unless it is called logical. Unless it says "all", an operation acts on the
/// runs that carry any of the bits given.
class MMaskVolume : public MMaskTable {
public:
    /// Columns are stored as signed 16-bit numbers.
    static constexpr int kMaxColumns = 32768;

    MMaskVolume();

    /// Empty, untilted rows. The origin is only carried through files.
    void Allocate(Vec3i extent, Vec3i origin = {});
    void FreeRows();
    /// Shares the image volume's index, which planes need.
    void SetSliceIndex(MSliceIndexRef index);
    /// Shares the image volume's table and moves the rows as it does. Voxels that are shifted out of the
    /// volume are lost. A table for another number of slices is ignored.
    void SetTiltState(MTiltTableRef table, TiltState state)
    {
        TakeTiltState(PrepareTiltState(std::move(table), state));
    }
    /// A change of tilt state, with the memory that it needs.
    struct TiltChange {
        /// Empty where the table is ignored.
        MTiltTableRef table;
        MTiltedRows<MMaskRow> rows;
        /// False where the rows stay.
        bool moves = false;
    };
    /// What SetTiltState() needs, made while nothing changes: a shortage of memory here leaves the volume as
    /// it is.
    [[nodiscard]] TiltChange PrepareTiltState(MTiltTableRef table, TiltState state) const;
    /// Takes a change that was prepared in the state that the volume still has. Needs no memory.
    void TakeTiltState(TiltChange&& change) noexcept;

    [[nodiscard]] Vec3i GetExtent() const { return m_extent; }
    [[nodiscard]] Vec3i GetLogicalExtent() const;
    [[nodiscard]] MMaskBox GetWholeBox() const { return {{}, m_extent - Vec3i{1, 1, 1}}; }
    [[nodiscard]] Vec3i GetOrigin() const { return m_origin; }
    [[nodiscard]] TiltState GetTiltState() const { return m_tiltState; }
    // These handles are never empty.
    [[nodiscard]] const MSliceIndexRef& GetSliceIndex() const { return m_sliceIndex; }
    [[nodiscard]] const MTiltTableRef& GetTiltTable() const { return m_tiltTable; }
    [[nodiscard]] bool IsModified() const { return m_modified; }

    /// An empty row outside the volume.
    [[nodiscard]] const MMaskRow& GetRow(int y, int z) const;
    /// The row where it lies untilted, as in the image files (though still in the volume's row order).
    [[nodiscard]] const MMaskRow& GetUntiltedRow(int y, int z) const;
    [[nodiscard]] int GetUntiltedRowCount() const;
    /// For a row inside the volume; its runs must stay within the columns.
    [[nodiscard]] MMaskRow& EditRow(int y, int z);
    [[nodiscard]] MaskBits BitsAt(Vec3i voxel) const { return GetRow(voxel.y, voxel.z).BitsAt(voxel.x); }

    void ClearBitsInSlice(MaskBits bits, int z);
    void ClearBits(MaskBits bits);
    void ClearBitsInRange(MaskBits bits, const MMaskBox& box);
    void ReplaceBitsInSlice(MaskBits source, MaskBits target, int z);
    void ReplaceBits(MaskBits source, MaskBits target);
    void AddBitsInSlice(MaskBits source, MaskBits target, int z);
    /// Every voxel of the source joins the target too.
    void CopyMaskBits(MaskBits source, MaskBits target);
    void MoveBitsWhereAll(MaskBits source, MaskBits target);
    /// Every slice moves down by one, and the last is left empty.
    void DropFirstSlice();
    /// Splits the runs that cross the left or right side of the box.
    void CutRunsAt(const MMaskBox& box);
    /// Frees the slot and clears its voxels.
    void DeleteMask(int index);

    [[nodiscard]] int64_t CountVoxels(MaskBits bits) const;
    [[nodiscard]] MaskBits UsedBits() const;
    /// The next run with all the bits, at or after the cursor. The cursor ends just behind it, on its row.
    [[nodiscard]] std::optional<MMaskRun> NextRun(MMaskCursor& cursor, MaskBits bits) const;
    /// Around the runs with all the bits; nothing for an empty mask.
    [[nodiscard]] std::optional<MMaskBox> GetMaskBounds(MaskBits bits) const;

    // Floods. Voxels are connected through their faces. The corners of a box may come in any order.

    /// Moves the runs that are connected to the seed from source to target. Runs of one row are connected
    /// only through other rows here. A negative first slice means all slices.
    FloodResult FloodRelabel(Vec3i seed, MaskBits source, MaskBits target, int firstSlice = -1,
                             int lastSlice = -1);
    /// 0 for an empty mask, 1 for one part, and 2 for more. Throws std::bad_alloc, with the masks as they
    /// were, when memory runs out on the way.
    [[nodiscard]] int CountConnectedParts(MaskBits bits);
    /// MOVES the region around the seed from source to target, in whole runs.
    FloodResult RegionGrow(Vec3i seed, MaskBits source, MaskBits target, const MMaskBox& box);
    /// Adds the space around the seed that is neither wall nor fill to the fill.
    FloodResult FillCavity(Vec3i seed, MaskBits wall, MaskBits fill, const MMaskBox& box);

    // Planes, laid out as MSlicePlane says. `index` is a column, a row or a logical slice.

    /// Sets the pixels to 1 where the voxel has all the bits, and to 0 elsewhere.
    void ExtractMaskPlane(MMaskImage8& image, MaskPlane plane, int index, MaskBits bits) const;
    /// Stores the pixels that differ from what ExtractMaskPlane() gives. So where logical slices share their
    /// voxels, a stroke on any of them counts. A shortage of memory leaves the volume as it was.
    void StoreMaskPlane(const MMaskImage8& image, MaskPlane plane, int index, MaskBits bits);
    /// Draws the visible masks over what MImageVolume::GetSliceImage() wrote for the same plane.
    void RenderMasksOnPlane(const MStridedView& view, const MMaskPaint& paint,
                            const MSlicePlane& plane) const;
    /// One pixel for each block of factor x factor voxels: 1 when any mask has a voxel there.
    [[nodiscard]] MMaskImage8 ReducedSliceImage(int z, int factor) const;

    // Files (docs/formats/segmentation.md). They hold untilted rows, and so does the volume after reading.

    /// Works in any tilt state. A failure leaves the old file as it was. Through the placer where there is
    /// one (MFile::PlaceThrough).
    [[nodiscard]] bool WriteFile(const MPathName& path, MFilePlacer* placer = nullptr);
    /// A failure leaves the runs as they were, but perhaps not the table.
    [[nodiscard]] bool ReadFile(const MPathName& path);
    /// Reads a ".seg" file, which has runs but no table.
    [[nodiscard]] bool ReadOldSegmentationFile(const MPathName& path);
    /// Writes a mask as a distance volume (docs/formats/3dd.md), with its border placed by the grey values of
    /// the image files. Works in any tilt state. False, and no file, for an empty mask or any failure.
    [[nodiscard]] bool Export3DD(int index, const MPathName& path, const MPeloryProjectInfo& project,
                                 const M3ddOptions& options = {}) const;

private:
    [[nodiscard]] bool HasRow(int y, int z) const;
    [[nodiscard]] size_t IndexOf(int y, int z) const { return static_cast<size_t>(z) * m_extent.y + y; }
    /// No rows outside the volume.
    [[nodiscard]] std::span<MMaskRow> EditSlice(int z);
    [[nodiscard]] const MMaskRow& GetLogicalRow(int y, int logicalSlice) const;
    /// The part of the box that lies in the volume, with its corners in order.
    [[nodiscard]] MMaskBox Clip(const MMaskBox& box) const;
    /// Calls `change(pixel, bits)` for every pixel of the view whose voxel is in some mask.
    template <class Change>
    void ChangeMaskedPixels(const MStridedView& view, const MSlicePlane& plane, Change change) const;
    /// The pixels of one picture row whose voxels `start` + `columns` lie in different volume rows.
    template <class Change>
    void ChangeAcrossRows(Vec3i start, std::span<const Vec3i> columns, std::span<uint8_t> pixels,
                          Change change) const;
    void StoreColumnChanges(int x, int z, std::span<const uint8_t> before, std::span<const uint8_t> after,
                            MaskBits bits, MMaskRowChanges& changes) const;
    void Adopt(Vec3i extent, Vec3i origin, bool recalculated, std::vector<MMaskRow> rows);
    bool WriteRuns(MFileStream& stream) const;
    bool ReadRuns(MFileStream& stream, int64_t end);

    Vec3i m_extent;
    Vec3i m_origin;
    /// Slice after slice.
    std::vector<MMaskRow> m_rows;
    TiltState m_tiltState = TiltState::Untilted;
    MSliceIndexRef m_sliceIndex;
    MTiltTableRef m_tiltTable;
    /// Only carried through files.
    bool m_recalculated = false;
    bool m_modified = false;
};

using MMaskVolumeBody = MRefBody<MMaskVolume>;
using MMaskVolumeRef = MValueRef<MMaskVolume>;
