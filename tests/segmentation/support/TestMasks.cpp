/*
 * These helpers build mask volumes for tests, with or without a scan behind them, and turn them
 * into plain voxels or bytes to compare. The scan's slice index and tilt state are copied into the
 * masks, so a volume made from images addresses the same voxels as they do.
 */
#include "segmentation/support/TestMasks.h"

#include "core/text/Format.h"
#include "segmentation/masks/Thresholding.h"

MMaskVolumeRef MakeEmptyMasks(const MImageVolume& images)
{
    MMaskVolumeRef masks;
    masks.New().Allocate(images.GetExtent());
    masks->SetSliceIndex(images.GetSliceIndex());
    masks->SetTiltState(images.GetTiltTable(), images.GetTiltState());
    return masks;
}

MMaskVolumeRef MakeThresholdedMasks(const MImageVolume& images, MThresholds thresholds)
{
    MMaskVolumeRef masks = MakeEmptyMasks(images);
    ApplyThresholds(images, MGreyTable(), *masks, 0, thresholds);
    return masks;
}

MMaskVolumeRef MakeEmptyMasks(Vec3i extent)
{
    // A scan of one pixel per slice, evenly spaced, supplies a slice index in which no slice is
    // repeated. The second Allocate then sets the wanted size.
    const TestScan scan{.columns = 1, .rows = 1, .positions = TestScan::EvenPositions(extent.z, 1)};
    MMaskVolumeRef masks = MakeEmptyMasks(*scan.MakeVolume());
    masks->Allocate(extent);
    return masks;
}

void AddBox(MMaskVolume& masks, const MMaskBox& box, MaskBits bits)
{
    // Both corners belong to the box. Bits are added to those already there, so boxes may overlap.
    for (int z = box.min.z; z <= box.max.z; ++z) {
        for (int y = box.min.y; y <= box.max.y; ++y)
            masks.EditRow(y, z).AddRun(box.min.x, box.max.x, bits);
    }
}

std::vector<MaskBits> ToVoxelArray(const MMaskVolume& masks)
{
    // Reading voxel by voxel hides where runs begin and end: two volumes with differently cut runs
    // give the same array.
    const Vec3i extent = masks.GetExtent();
    std::vector<MaskBits> voxels;
    for (int z = 0; z < extent.z; ++z) {
        for (int y = 0; y < extent.y; ++y) {
            for (int x = 0; x < extent.x; ++x)
                voxels.push_back(masks.BitsAt({x, y, z}));
        }
    }
    return voxels;
}

std::vector<uint8_t> MakeOldSegmentationFile(const MMaskVolume& masks, bool bigEndian,
                                             const std::string& version)
{
    constexpr int kHeaderSize = 256;
    constexpr uint32_t kSomeAddress = 0x00451230;
    const Vec3i extent = masks.GetExtent();
    const std::string header =
        Sprintf("FILE_TYPE\tKESTRELVANE_SEGMENTATION\r\nVERSION\t%s\r\nHEADER_SIZE\t%d\r\n"
                "X_SIZE\t%d\r\nY_SIZE\t%d\r\nZ_SIZE\t%d\r\nX_ORIGIN\t-1\r\nY_ORIGIN\t2\r\nZ_ORIGIN\t3\r\n"
                "RECALCULATED\t1\r\nSWAP_TYPE\t%d\r\nHEADER_END\r\n",
                version.c_str(), kHeaderSize, extent.x, extent.y, extent.z, bigEndian ? 0 : 7);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    // The header is padded with zeros to the size that it states itself.
    bytes.resize(kHeaderSize);

    const auto put = [&](uint32_t value, int size) {
        // The value 0x0102 in two bytes becomes 02 01, or 01 02 with bigEndian.
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> 8 * (bigEndian ? size - 1 - i : i)));
    };
    // Within a slice the records of all its rows come first and the runs follow, so a reader needs
    // the records to divide the runs among the rows.
    for (int z = 0; z < extent.z; ++z) {
        for (int y = 0; y < extent.y; ++y) {
            // These were records in memory: an empty row may still have a count.
            const int count = masks.GetRow(y, z).GetCount();
            put(1, 2);
            // An empty row is written with count 1 and address 0. A reader must go by the address,
            // or it would take a run that belongs to another row.
            put(std::max(count, 1), 2);
            put(count > 0 ? kSomeAddress : 0, 4);
        }
        for (int y = 0; y < extent.y; ++y) {
            for (const MMaskRun& run : masks.GetRow(y, z).GetRuns()) {
                put(run.x0, 2);
                put(run.x1, 2);
                put(run.bits, 4);
            }
        }
    }
    return bytes;
}
