/*
 * Masks are written to files in a temporary folder, and the bytes are compared, altered or cut
 * short before they are read back. The tests fix the stored layout, check that a failed save or
 * load leaves the earlier file or volume as it was, and cover the older format in both byte
 * orders. The small volume from MakeSmallMasks puts its runs chunk at the very end, so offsets are
 * counted back from there.
 */
#include "segmentation/support/TestMasks.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace {

/// Its file ends with the run counts 2 and 0, the first followed by its runs.
MMaskVolumeRef MakeSmallMasks()
{
    MMaskVolumeRef masks = MakeEmptyMasks({300, 2, 1});
    masks->EditRow(0, 0) = MMaskRow({{1, 2, 0x8001}, {3, 0x104, 2}});
    return masks;
}

// A 12-byte chunk header, 13 bytes of extent and other fields, a 2-byte count for each of two rows
// and 8 bytes for each of two runs make 45. The stored chunk size is 33, without the header.
constexpr int kRunsChunkSize = 12 + 13 + 2 * 2 + 2 * 8;

Bytes SavedBytes(MMaskVolume& masks)
{
    EXPECT_TRUE(masks.WriteFile(TempPath("a.sgd")));
    return ReadBytes(TempPath("a.sgd"));
}

bool Load(MMaskVolume& masks, const Bytes& bytes)
{
    WriteBytes(TempPath("changed.sgd"), bytes);
    return masks.ReadFile(TempPath("changed.sgd"));
}

} // namespace

TEST(SegmentationFile, HasTheStoredLayout)
{
    const MMaskVolumeRef masks = MakeSmallMasks();
    masks->GetMaskForEdit(0);
    masks->GetMaskForEdit(9);
    masks->SetCurrentMask(9);
    const Bytes bytes = SavedBytes(*masks);

    const Bytes start{'K', 'V', 'T', 'C', 'O', 'M', 2, 1, 0, 0, 0, 0, 'M', 'M', 'A', 'S', 'K', 'S', 1, 2};
    const Bytes firstMask{16, 0, 0, 0, 0xE2, 4,   0xFF, 15,  0xA3, 4,   0xFF, 15,  0x5F, 5, 0xFF,
                          15, 0, 1, 5, 0,    'G', 'r',  'e', 'e',  'n', 128,  255, 128,  0};
    Bytes tableEnd{9, 0, 0, 0, 0, 0, 1, 2, 0, 0};
    tableEnd.resize(tableEnd.size() + 24);
    const Bytes runs{'M', 'S', 'G', 'M', 'N', 'T', 1, 0, 33, 0,    0, 0, 44, 1, 2, 0, 1, 0, 0, 0, 0, 0, 0,
                     0,   0,   2,   0,   1,   0,   2, 0, 1,  0x80, 0, 0, 3,  0, 4, 1, 2, 0, 0, 0, 0, 0};
    // Bytes 20 to 23, the size of the mask chunk, are left out of the comparison.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20), start);
    EXPECT_EQ(Bytes(bytes.begin() + 24, bytes.begin() + 53), firstMask);
    EXPECT_EQ(Bytes(bytes.end() - kRunsChunkSize - 34, bytes.end() - kRunsChunkSize), tableEnd);
    EXPECT_EQ(Bytes(bytes.end() - kRunsChunkSize, bytes.end()), runs);
}

TEST(SegmentationFile, TiltedMasksComeBackWhereTheyWere)
{
    for (const float tilt : {20.0F, -20.0F}) {
        const TestScan scan{.gantryTilt = tilt, .grey = TestScan::Ball({8, 9, 4}, 3.5)};
        const MImageVolumeRef images = scan.MakeVolume();
        const MMaskVolumeRef masks = MakeThresholdedMasks(*images);
        masks->GetMask(0).name = "Kiefer \xC3\xA4";
        // The array is taken before the extra voxel is added, because that voxel is not expected
        // to come back.
        const auto stored = ToVoxelArray(*masks);

        // This row exists only in the tilted state: it is not stored, but saving must not take it away.
        const Vec3i inAddedRow{4, 0, tilt > 0 ? 0 : 19};
        AddBox(*masks, {inAddedRow, inAddedRow}, 2);
        ASSERT_TRUE(masks->WriteFile(TempPath("a.sgd")));
        EXPECT_EQ(masks->BitsAt(inAddedRow), 2U);

        MMaskVolume loaded;
        ASSERT_TRUE(loaded.ReadFile(TempPath("a.sgd")));
        EXPECT_EQ(loaded.GetExtent(), (Vec3i{48, 32, 20}));
        // The loaded masks need the scan's tilt state before their voxels can be compared with
        // those of the tilted original.
        loaded.SetTiltState(images->GetTiltTable(), images->GetTiltState());
        EXPECT_EQ(ToVoxelArray(loaded), stored);
        EXPECT_EQ(loaded.GetMask(0).name, masks->GetMask(0).name);
        EXPECT_TRUE(loaded.GetMask(0).thresholded);
    }
}

TEST(SegmentationFile, RewritingKeepsForeignChunks)
{
    const Bytes foreign{'E', 'X', 'T', 'R', 'A', 0, 1, 0, 2, 0, 0, 0, 7, 8};
    Bytes bytes = SavedBytes(*MakeSmallMasks());
    // The chunk goes in right behind the 12-byte file header. Saving over this file has to pick it
    // up from there and write it at the end.
    bytes.insert(bytes.begin() + 12, foreign.begin(), foreign.end());
    WriteBytes(TempPath("a.sgd"), bytes);
    bytes = SavedBytes(*MakeSmallMasks());
    EXPECT_EQ(Bytes(bytes.end() - 14, bytes.end()), foreign);
}

TEST(SegmentationFile, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    const Bytes old = SavedBytes(*MakeSmallMasks());
    // Even without a single run, 1000 rows with 2-byte counts need 2000 bytes, which is more than
    // the limit of 1500.
    const MMaskVolumeRef masks = MakeEmptyMasks({10, 100, 10});
    const FileSizeLimit limit(1500);
    EXPECT_FALSE(masks->WriteFile(TempPath("a.sgd")));
    EXPECT_EQ(ReadBytes(TempPath("a.sgd")), old);
}

TEST(SegmentationFile, DamagedRunsAreRefusedAndChangeNoVoxel)
{
    const Bytes good = SavedBytes(*MakeSmallMasks());
    // Offsets count from the start of the runs chunk. The first run begins at 27 and the second at
    // 35, so a 2 at offset 35 starts the second run on the last column of the first, and a 2 at 38
    // makes its end 0x204, far beyond column 299.
    const struct {
        const char* damage;
        int offsetInChunk;
        uint8_t value;
    } cases[] = {
        {"a chunk that ends inside the runs", 8, 30}, {"more columns than a run can count", 13, 0xFF},
        {"more rows than the file holds", 15, 0xFF},  {"a negative column", 28, 0xFF},
        {"a run that ends before it starts", 29, 0},  {"overlapping runs", 35, 2},
        {"a run behind the last column", 38, 2},      {"more runs than the file holds", 43, 1},
    };
    const MMaskVolumeRef masks = MakeEmptyMasks({3, 3, 3});
    for (const auto& [damage, offset, value] : cases) {
        Bytes bytes = good;
        bytes[bytes.size() - kRunsChunkSize + offset] = value;
        EXPECT_FALSE(Load(*masks, bytes)) << damage;
    }
    EXPECT_FALSE(Load(*masks, Bytes(good.begin(), good.end() - 3)));
    EXPECT_EQ(masks->GetExtent(), (Vec3i{3, 3, 3}));

    Bytes badCurrentMask = good;
    badCurrentMask[good.size() - kRunsChunkSize - 34] = 16;
    // With 5 set beforehand, the 0 below proves that the invalid number was replaced and not
    // merely ignored.
    masks->SetCurrentMask(5);
    EXPECT_TRUE(Load(*masks, badCurrentMask));
    EXPECT_EQ(masks->GetCurrentMask(), 0);
}

TEST(SegmentationFile, OldFilesAreReadInEitherByteOrder)
{
    const MMaskVolumeRef original = MakeEmptyMasks({300, 3, 2});
    // Both the bits 0x0102 and the column 280 need two bytes, so reading them in the wrong byte
    // order changes the voxels. The second box splits a run of the first.
    AddBox(*original, {{1, 1, 0}, {280, 2, 1}}, 0x0102);
    AddBox(*original, {{7, 2, 1}, {9, 2, 1}}, 1);
    MMaskVolume loaded;
    const auto load = [&](const Bytes& bytes) {
        WriteBytes(TempPath("a.seg"), bytes);
        return loaded.ReadOldSegmentationFile(TempPath("a.seg"));
    };
    for (const bool bigEndian : {false, true}) {
        Bytes bytes = MakeOldSegmentationFile(*original, bigEndian);
        loaded.FreeRows();
        ASSERT_TRUE(load(bytes));
        EXPECT_EQ(ToVoxelArray(loaded), ToVoxelArray(*original));
        EXPECT_EQ(loaded.GetOrigin(), (Vec3i{-1, 2, 3}));
        // One missing byte at the end must be enough to refuse the file.
        bytes.pop_back();
        EXPECT_FALSE(load(bytes));
    }
    EXPECT_FALSE(load(MakeOldSegmentationFile(*original, false, "2.090")));
}
