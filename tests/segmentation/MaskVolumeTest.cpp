/*
 * Random thresholds, floods and brush strokes go both to a mask volume stored as runs and to a
 * flat array with one element per voxel, and the two are compared after each step. The array side
 * states the expected rules in their plainest form, so a rule changed on one side alone shows up
 * as a difference. The remaining tests stand alone: they build a small volume or a synthetic scan,
 * run an operation and compare bounds, counts, runs or pixels with values worked out beforehand.
 */
#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MStridedView.h"
#include "segmentation/editing/FloodTools.h"
#include "segmentation/editing/MMaskBrush.h"
#include "segmentation/masks/Thresholding.h"
#include "segmentation/support/TestMasks.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <random>

using testing::ElementsAre;

namespace {

/// Applies random edits to a mask volume and, voxel by voxel, to a plain array.
class RandomEditing : public testing::Test {
protected:
    static constexpr Vec3i kExtent{21, 9, 6};

    // The result lies in 0 to count - 1, so count must be positive: zero would divide by zero.
    int Pick(int count) { return static_cast<int>(m_random() % count); }
    MaskBits PickMask() { return 1U << Pick(3); }
    Vec3i PickVoxel() { return {Pick(kExtent.x), Pick(kExtent.y), Pick(kExtent.z)}; }
    // The index has to follow the order of ToVoxelArray, x fastest and z slowest, because the two
    // vectors are compared as a whole.
    MaskBits& At(Vec3i voxel) { return m_voxels[(voxel.z * kExtent.y + voxel.y) * kExtent.x + voxel.x]; }
    void Set(Vec3i voxel, MaskBits bits, bool inside)
    {
        At(voxel) = inside ? At(voxel) | bits : At(voxel) & ~bits;
    }

    void Threshold()
    {
        const MaskBits bits = PickMask();
        const int low = Pick(120);
        // The upper limit can fall up to 4 below the lower one, for example low 50 and high 46.
        // Such a range holds no grey value, so the threshold must clear the mask on that slice.
        const int high = std::max(low + Pick(140) - 4, 0);
        MImageBuffer8 image(kExtent.y, kExtent.x);
        for (int z = Pick(3); z < kExtent.z; ++z) {
            // A pixel repeats its left neighbour's value two times in three, which gives the slice
            // stretches of equal pixels as well as single ones.
            std::ranges::generate(image.GetData(),
                                  [&, value = 0]() mutable { return value = Pick(3) ? value : Pick(256); });
            ThresholdSliceToMask8(image, *m_masks, z, low, high, bits);
            for (int y = 0; y < kExtent.y; ++y) {
                for (int x = 0; x < kExtent.x; ++x)
                    Set({x, y, z}, bits, image.At(x, y) >= low && image.At(x, y) <= high);
            }
        }
    }

    /// `claim` changes a voxel's bits when the flood may enter it.
    bool FloodArray(Vec3i voxel, const MMaskBox& box, const std::function<bool(MaskBits&)>& claim)
    {
        for (int axis = 0; axis < 3; ++axis) {
            if (voxel[axis] < box.min[axis] || voxel[axis] > box.max[axis])
                return false;
        }
        // A successful claim must leave the voxel unfit for another claim. That alone stops the
        // recursion from walking back and forth between neighbours.
        if (!claim(At(voxel)))
            return false;
        for (const Vec3i step : {Vec3i{1, 0, 0}, Vec3i{0, 1, 0}, Vec3i{0, 0, 1}}) {
            FloodArray(voxel + step, box, claim);
            FloodArray(voxel - step, box, claim);
        }
        return true;
    }

    void Flood(bool grow)
    {
        const Vec3i seed = PickVoxel();
        const MaskBits source = PickMask();
        const MaskBits target = PickMask();
        MMaskBox box = m_masks->GetWholeBox();
        // Axis 0 stands for the whole volume here, so a flood is confined to one layer across y or
        // z but not across x.
        if (const int axis = Pick(3); axis > 0)
            box.min[axis] = box.max[axis] = seed[axis];

        const bool ran = FloodArray(seed, box, [&](MaskBits& bits) {
            // Growing takes voxels from the source and does nothing if both masks are the same;
            // filling enters voxels that are in neither mask. Either way the voxel ends up in the
            // target and out of the source, so it cannot be entered twice.
            const bool enters = grow ? source != target && (bits & source) : !(bits & (source | target));
            bits = enters ? (bits & ~source) | target : bits;
            return enters;
        });
        // The array flood used the ordered box. Handing the volume the corners swapped checks that
        // it accepts them in either order.
        const MMaskBox reversed{box.max, box.min};
        EXPECT_EQ(grow ? m_masks->RegionGrow(seed, source, target, reversed)
                       : m_masks->FillCavity(seed, source, target, reversed),
                  ran ? FloodResult::Done : FloodResult::NotRun);
    }

    void Brush()
    {
        const int axis = Pick(3);
        const int u = axis == 0 ? 1 : 0;
        const int v = axis == 2 ? 1 : 2;
        const MaskBits bits = PickMask();
        const bool draws = Pick(2);
        Vec3i centre = PickVoxel();

        MMaskBrush brush;
        MMaskImage8 image;
        MMaskBrush::SetBuffer(image, kExtent[u], kExtent[v]);
        // The plane is read before painting because storing writes the whole plane back: pixels
        // beside the brush must carry their present state.
        m_masks->ExtractMaskPlane(image, MaskPlane{axis}, centre[axis], bits);
        brush.Paint(image, {centre[u], centre[v]}, draws ? BrushValue::Inside : BrushValue::Outside);
        m_masks->StoreMaskPlane(image, MaskPlane{axis}, centre[axis], bits);

        for (int i = 0; i < 9; ++i) {
            Vec3i voxel = centre;
            // The model of the brush is a 3 by 3 square that is shifted, not cropped, at the
            // border. A centre at column 0 is moved to 1 and covers columns 0 to 2.
            voxel[u] = std::clamp(centre[u], 1, kExtent[u] - 2) + i % 3 - 1;
            voxel[v] = std::clamp(centre[v], 1, kExtent[v] - 2) + i / 3 - 1;
            Set(voxel, bits, draws);
        }
    }

    void ExpectSortedRuns()
    {
        for (int row = 0; row < kExtent.y * kExtent.z; ++row) {
            int end = -1;
            for (const MMaskRun& run : m_masks->GetRow(row % kExtent.y, row / kExtent.y).GetRuns()) {
                // Runs may touch but not overlap, and a run without bits is not allowed. Starting
                // with end at -1 also rules out a negative first column.
                ASSERT_TRUE(end < run.x0 && run.x0 <= run.x1 && run.x1 < kExtent.x && run.bits != 0);
                end = run.x1;
            }
        }
    }

    // The fixed seed makes each run of the test repeat the same edits, so a reported step number
    // can be reached again.
    std::mt19937 m_random{11};
    MMaskVolumeRef m_masks = MakeEmptyMasks(kExtent);
    // This is initialised from m_masks and therefore has to be declared after it.
    std::vector<MaskBits> m_voxels = ToVoxelArray(*m_masks);
};

} // namespace

TEST_F(RandomEditing, AgreesWithAPlainVoxelArray)
{
    for (int step = 0; step < 600; ++step) {
        const int kind = Pick(5);
        if (kind == 0)
            Threshold();
        else if (kind <= 2)
            Flood(kind == 1);
        else
            Brush();
        // The comparison comes after each single edit, so the first failure names the step that
        // caused it and not a later one.
        ASSERT_EQ(ToVoxelArray(*m_masks), m_voxels) << "step " << step << " of kind " << kind;
        ExpectSortedRuns();
    }
}

TEST(MaskVolume, AFloodOutgrowsManyQueueBlocks)
{
    const MMaskVolumeRef masks = MakeEmptyMasks({4, 60, 70});
    ASSERT_EQ(masks->FillCavity({1, 35, 35}, 1, 2, masks->GetWholeBox()), FloodResult::Done);
    EXPECT_EQ(masks->CountVoxels(2), 4 * 60 * 70);
}

TEST(MaskVolume, CountsPartsThroughFacesBetweenRows)
{
    const MMaskBox block{{0, 1, 1}, {4, 2, 1}};
    // The first box shares a face with the block at column 4 of row 2, between slices 1 and 2. The
    // second meets it only along an edge. The third continues the block's own row from column 4 to
    // 5, and still two parts are expected: contact between rows joins, contact within a row does
    // not.
    const struct {
        MMaskBox second;
        int parts;
    } cases[] = {{{{4, 2, 2}, {9, 3, 2}}, 1}, {{{5, 3, 1}, {9, 3, 1}}, 2}, {{{5, 1, 1}, {9, 1, 1}}, 2}};
    for (const auto& [second, parts] : cases) {
        const MMaskVolumeRef masks = MakeEmptyMasks({10, 4, 3});
        EXPECT_EQ(masks->CountConnectedParts(1), 0);
        AddBox(*masks, block, 1);
        AddBox(*masks, second, 3);
        const auto before = ToVoxelArray(*masks);
        EXPECT_EQ(masks->CountConnectedParts(1), parts);
        EXPECT_EQ(ToVoxelArray(*masks), before);
    }
}

TEST(MaskVolume, WholeMaskOperationsLeaveOtherMasksAlone)
{
    const MMaskVolumeRef masks = MakeEmptyMasks({10, 8, 4});
    AddBox(*masks, {{2, 1, 1}, {7, 2, 2}}, 1);
    AddBox(*masks, {{6, 2, 2}, {9, 7, 2}}, 2);
    // Several bits ask for the voxels that have all of them: the boxes overlap at columns 6 and 7
    // of row 2 in slice 2.
    EXPECT_EQ(masks->GetMaskBounds(3), (MMaskBox{{6, 2, 2}, {7, 2, 2}}));
    EXPECT_THAT(masks->ReducedSliceImage(1, 2).GetRow(1), ElementsAre(0, 1, 1, 1, 0));

    masks->CopyMaskBits(1, 4);
    masks->MoveBitsWhereAll(3, 8);
    masks->DeleteMask(0);
    EXPECT_FALSE(masks->GetMaskBounds(1));
    // The two shared voxels trade bits 1 and 2 for 8 but keep the copied 4. Mask 2 thus falls from
    // 24 to 22 voxels, mask 4 keeps its 24, and the used bits are 2 + 4 + 8 = 14.
    EXPECT_EQ(masks->UsedBits(), 14U);
    EXPECT_EQ(masks->CountVoxels(2), 22);
    EXPECT_EQ(masks->CountVoxels(4), 24);

    masks->DropFirstSlice();
    // The slices have moved down by one, and the range reaches beyond the volume on purpose: it
    // must be cut to it, leaving columns 4 to 7.
    masks->ClearBitsInRange(4, {{-5, 0, 0}, {3, 99, 99}});
    EXPECT_EQ(masks->GetMaskBounds(4), (MMaskBox{{4, 1, 0}, {7, 2, 1}}));
    // Cutting leaves neighbouring runs with equal bits, which must not be joined again.
    masks->CutRunsAt({{5, 1, 0}, {6, 1, 0}});
    EXPECT_THAT(masks->GetRow(1, 0).GetRuns(),
                testing::ElementsAreArray<MMaskRun>({{4, 4, 4}, {5, 6, 4}, {7, 7, 4}}));
}

TEST(MaskVolume, MasksCoverExactlyTheirImagePixelsInEveryPlane)
{
    const TestScan scan{.positions = {0, 1, 2, 4, 5, 6, 7, 8}, .gantryTilt = -15, .grey = [](Vec3d point) {
                            return std::sin(point.x * 3 + point.y * point.z) > 0 ? 3000 : 0;
                        }};
    const MImageVolumeRef images = scan.MakeVolume();
    const MMaskVolumeRef masks = MakeThresholdedMasks(*images);
    const MSlicePlane planes[] = {
        MSlicePlane::Axial(3),
        MSlicePlane::Coronal(17),
        MSlicePlane::Sagittal(5),
        {{40.5F, 3, 0}, {0.6F, 0.8F, 0}, {-30, 22, 0}, {0, 0, 9}},
        {{2, 0, 8.5F}, {0.2F, 0, 0.9F}, {33, 0, -8}, {0, 36, 0}},
        {{3, 9, 8.5F}, {0, 0.9F, -0.4F}, {0, -4, -8}, {60, 0, 0}},
    };
    for (const MSlicePlane& plane : planes) {
        MImageBuffer8 image(40, 50);
        MImageBuffer8 mask(40, 50);
        images->GetSliceImage(image, {}, plane);
        masks->RenderMasksOnPlane(mask, {.firstColor = MGreyTable().ToDisplay(3000)}, plane);
        // Two blank pictures would also be equal, so the plane must first be shown to hit
        // something.
        EXPECT_GT(std::ranges::count_if(mask.GetData(), std::identity()), 50);
        EXPECT_EQ(mask.Detach(), image.Detach());
    }
}

TEST(MaskVolume, TheHighlightedMaskKeepsItsShadeAndOthersAreFlat)
{
    const MMaskVolumeRef masks = MakeEmptyMasks({5, 1, 1});
    masks->EditRow(0, 0) = MMaskRow({{1, 1, 0b100100}, {2, 2, 0b100000}, {3, 3, 0b1000}, {4, 4, 0b100}});
    masks->GetMaskForEdit(2);
    masks->GetMaskForEdit(5);
    const auto render = [&](MaskBits highlight, bool showOthers) {
        std::vector<uint8_t> pixels(5, 30);
        masks->RenderMasksOnPlane({pixels.data(), 5, 1}, {highlight, 100, showOthers, 10},
                                  MSlicePlane::Axial(0));
        return pixels;
    };
    // Other masks get 10 plus the number of their lowest mask, so bits 2 and 5 together give 12.
    // Mask 3 was not created, and its voxel stays at 30 even when highlighted.
    EXPECT_THAT(render(0b1000, true), ElementsAre(30, 12, 15, 30, 12));
    // The highlighted mask adds 100 to the pixel below, 30 to 130, and wins over mask 2 where both
    // are set.
    EXPECT_THAT(render(0b100000, true), ElementsAre(30, 130, 130, 30, 12));
    EXPECT_THAT(render(0b100000, false), ElementsAre(30, 130, 130, 30, 30));
}

TEST(MaskVolume, AStrokeOnARepeatedSliceIsNotUndoneByItsRepeats)
{
    // Logical slices 1 to 3 all show physical slice 1.
    const MImageVolumeRef images = TestScan{.positions = {0, 1, 6}}.MakeVolume();
    for (const MaskPlane plane : {MaskPlane::Coronal, MaskPlane::Sagittal}) {
        const MMaskVolumeRef masks = MakeEmptyMasks(*images);
        AddBox(*masks, {{5, 5, 1}, {5, 5, 1}}, 1);
        MMaskImage8 image(7, 32);
        masks->ExtractMaskPlane(image, plane, 5, 1);
        // Rows 2 and 3 still show the old voxel at column 5. Storing must let the changed pixel of
        // row 1 decide, and equally the one pixel set in row 2.
        image.At(5, 1) = 0;
        image.At(8, 1) = 1;
        image.At(9, 2) = 1;
        masks->StoreMaskPlane(image, plane, 5, 1);
        EXPECT_EQ(masks->GetMaskBounds(1), plane == MaskPlane::Coronal ? (MMaskBox{{8, 5, 1}, {9, 5, 1}})
                                                                       : (MMaskBox{{5, 8, 1}, {5, 9, 1}}));
    }
}

TEST(FloodTools, AClickGrowsIntoANewMaskWithinTheChosenLayers)
{
    const MImageVolumeRef images = TestScan{.positions = {0, 1, 4}}.MakeVolume();
    const MMaskVolumeRef masks = MakeEmptyMasks(*images);
    masks->GetMaskForEdit(0).SetThresholds(900, 2000);
    AddBox(*masks, {{2, 3, 0}, {6, 8, 2}}, 1);
    masks->SetGrowInMultipleLayers(false);

    EXPECT_EQ(FloodAtClick(*masks, FloodTool::RegionGrowing, {2, 3, 0}, MaskPlane::Sagittal).result,
              FloodResult::NotRun);
    EXPECT_THAT(TakeMessages(),
                ElementsAre("Single layer region growing in this orientation is currently not supported."));

    // The click is rounded to column 2, the first of the box, and logical slice 3.7 leads to
    // physical slice 2. The grown layer moves to the new mask.
    EXPECT_EQ(FloodAtClick(*masks, FloodTool::RegionGrowing, {1.6F, 3, 3.7F}, MaskPlane::Axial).newMask, 1);
    EXPECT_EQ(masks->GetMaskBounds(2), (MMaskBox{{2, 3, 2}, {6, 8, 2}}));
    InheritSourceThresholds(*masks, *masks->FindFreeMask());
    EXPECT_EQ(masks->GetMask(1).thresholds[0], (MThresholds{900, 2000}));

    const MFloodOutcome filled = FloodAtClick(*masks, FloodTool::CavityFill, {20, 20, 0}, std::nullopt);
    EXPECT_TRUE(filled.result == FloodResult::Done && !filled.newMask);
    // Without a plane the fill runs through all three slices although growing is set to a single
    // layer. Here the count takes voxels with either bit.
    EXPECT_EQ(masks->CountVoxels(3), 48 * 32 * 3);
}

TEST(Thresholding, SkippedSlicesKeepTheirVoxels)
{
    const MImageVolumeRef images = TestScan{.positions = {0, 1, 2}}.MakeVolume();
    const MMaskVolumeRef masks = MakeThresholdedMasks(*images, {1, 100});
    // The range from 200 down to 100 is empty and clears each slice it is applied to. Just the
    // flag 1 skips a slice; 0 and 2 do not.
    ThresholdVolumeToMask(*images, *masks, 200, 100, 1, Bytes{0, 1, 2});
    EXPECT_EQ(masks->GetMaskBounds(1), (MMaskBox{{0, 0, 1}, {47, 31, 1}}));
}

TEST(Thresholding, LevelImagesPartTheMaskFromEverythingElse)
{
    const MMaskVolumeRef masks = MakeEmptyMasks({10, 1, 1});
    AddBox(*masks, {{0, 0, 0}, {4, 0, 0}}, 2);
    AddBox(*masks, {{4, 0, 0}, {9, 0, 0}}, 1);
    const auto map = [&](auto function, int high) {
        MImageBuffer16 image;
        image.Attach({500, 1000, 2000, 3000, 3500, 500, 1000, 2000, 3500, 6000}, 1, 10);
        function(image, *masks, 0, 1000, high, 2, LevelRows::AsInVolume);
        return image.Detach();
    };
    // The result is 2048 plus or minus the distance to the nearer threshold, plus for masked
    // pixels. Masked 2000 gives 3048, unmasked 2000 gives 2047 - 1000 = 1047, and unmasked 6000
    // would be negative and stops at 0.
    EXPECT_THAT(map(MaskToLevelImage16Centered, 3000),
                ElementsAre(2548, 2048, 3048, 2048, 2548, 1548, 2047, 1047, 1548, 0));
    // Masked pixels are pulled into the range, 500 to 1000 and 3500 to 3000. Unmasked ones inside
    // it drop to 999, and those already outside stay.
    EXPECT_THAT(map(MaskToLevelImage16, 3000),
                ElementsAre(1000, 1000, 2000, 3000, 3000, 500, 999, 999, 3500, 6000));
    EXPECT_THAT(map(MaskToLevelImage16, kNoUpperThreshold),
                ElementsAre(1000, 1000, 2000, 3000, 3500, 500, 999, 999, 999, 999));
}
