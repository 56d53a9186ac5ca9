/*
 * Checks how a volume of display levels is filled, indexed, cut into views and corrected for a
 * tilted gantry. Many tests build a volume from a TestScan whose grey values encode a position or
 * a known shape, draw a plane through Render and compare the pixels with numbers worked out by
 * hand. VoxelProbe goes one step further and turns a pixel back into the voxel it shows. The slice
 * index and the tilt table are also tested on bare lists of positions, without a volume.
 */
#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MStridedView.h"
#include "imaging/support/TestScan.h"
#include "phantom/PhantomScan.h"

#include <gmock/gmock.h>

using testing::Each;
using testing::ElementsAre;

namespace {

/// Grey value and display level are the same.
MGreyTable LevelTable()
{
    MGreyTable table;
    // With this window, greys from 0 to 255 can be read back from the pixels unchanged; higher
    // ones, such as 5000, come out as 255.
    table.SetWindow(0, 255);
    return table;
}

MImageBuffer8 Render(const MImageVolume& volume, const MSlicePlane& plane, int width, int height,
                     const MByteTable& table = {})
{
    MImageBuffer8 image(height, width);
    // 255 marks pixels that GetSliceImage does not write. Background is drawn as level 0 through
    // the table, so the two can be told apart.
    image.Fill(255);
    volume.GetSliceImage(image, table, plane);
    return image;
}

/// Three volumes of 40 x 30 x 20 whose levels are 1 + the column, the volume row and the slice. Together
/// they tell which voxel a pixel shows.
class VoxelProbe {
public:
    VoxelProbe()
    {
        for (int axis = 0; axis < 3; ++axis) {
            // 40 is a multiple of four, so MakeVolume adds no columns and column 40 is the first
            // one outside.
            TestScan scan{
                .columns = 40, .rows = 30, .pixelSize = 1, .positions = TestScan::EvenPositions(20, 1)};
            // The lambda refers to `scan` and `axis`, which works because MakeVolume calls it
            // before this pass of the loop ends. Adding 1 gives voxel 0 the level 1 and keeps
            // level 0 for background.
            scan.grey = [&](Vec3d point) { return 1 + scan.ToVoxel(point)[axis]; };
            m_volumes[axis] = scan.MakeVolume(LevelTable());
        }
    }

    /// (-1, -1, -1) for background.
    [[nodiscard]] Vec3i VoxelAt(const MSlicePlane& plane, int u, int v) const
    {
        Vec3i voxel;
        // The plane is drawn once per volume. A view of 44 x 44 exceeds the volume in every
        // direction, so pixels past its edges can be asked for; their level 0 becomes -1.
        for (int axis = 0; axis < 3; ++axis)
            voxel[axis] = Render(*m_volumes[axis], plane, 44, 44).At(u, v) - 1;
        return voxel;
    }

private:
    MImageVolumeRef m_volumes[3];
};

constexpr Vec3i kBackground{-1, -1, -1};

} // namespace

TEST(SliceIndex, LaysAnEvenGridOverThePositions)
{
    // `spacing` is the smallest gap, or 1 for a lone slice. In {0, 1, 2, 4} logical slice 3 is as
    // far from 2 as from 4 and takes the earlier one. The lists that end at 3.75 show that each
    // gap is turned into steps by itself: 1.25 and 1.5 count as one step but 1.75 as two, so they
    // give 4 and 5 logical slices.
    const struct {
        std::vector<float> positions;
        float spacing;
        std::vector<int> forward;
        std::vector<int> backward;
    } cases[] = {
        {{7}, 1, {0}, {0}},
        {{0, 1, 2, 4}, 1, {0, 1, 2, 2, 3}, {0, 1, 2, 4}},
        {{0, 3, 3.5F}, 0.5F, {0, 0, 0, 0, 1, 1, 1, 2}, {0, 6, 7}},
        {{0, 1, 2.25F, 3.75F}, 1, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {{0, 1, 2.75F, 3.75F}, 1, {0, 1, 2, 2, 3}, {0, 1, 3, 4}},
        {{4, 3, 1}, 1, {0, 1, 1, 2}, {0, 1, 3}},
    };
    for (const auto& [positions, spacing, forward, backward] : cases) {
        const auto index = MSliceIndex::FromPositions(positions);
        ASSERT_TRUE(index);
        EXPECT_EQ(index->GetSpacing(), spacing);
        std::vector<int> toPhysical(index->GetLogicalCount());
        std::vector<int> toLogical(index->GetPhysicalCount());
        std::ranges::generate(toPhysical, [&, i = 0]() mutable { return index->ToPhysical(i++); });
        std::ranges::generate(toLogical, [&, i = 0]() mutable { return index->ToLogical(i++); });
        EXPECT_EQ(toPhysical, forward);
        EXPECT_EQ(toLogical, backward);
    }
}

TEST(SliceIndex, RoundedPositionsGiveOneLogicalSliceEach)
{
    // Floats near -133.7 lie about 0.000015 apart, so the gaps come out slightly uneven. Each must
    // still count as one step; a single gap taken as two would give 401.
    for (const float distance : {0.1F, 0.2F, 0.3F, 0.7F})
        EXPECT_EQ(
            MSliceIndex::FromPositions(TestScan::EvenPositions(400, distance, -133.7F))->GetLogicalCount(),
            400);
}

TEST(SliceIndex, RefusesPositionsWithoutAUsableGrid)
{
    // In turn: no position, no distance, a gap of 0.001 that would spread 70 over about 70,000
    // logical slices, and a position that is not a number.
    const std::vector<float> cases[] = {{}, {3, 3}, {0, 0.001F, 70}, {0, NAN, 2}};
    for (const auto& positions : cases)
        EXPECT_FALSE(MSliceIndex::FromPositions(positions));
}

TEST(ImageVolume, StoresStretchesAndCountsTheirValues)
{
    MImageVolume volume;
    volume.Allocate(4, 2, 1);
    MGreyRange range;
    const uint16_t first[] = {40, 5000};
    // The row starts at column 1, so the values land in columns 1 and 2. 5000 is limited to 4095
    // before it is counted.
    volume.SetRow(1, 0, {1, first}, LevelTable(), range);
    // Row 2 lies outside a volume of two rows. It is not counted either, or the histogram would
    // hold 4095 twice.
    volume.SetRow(2, 0, {0, first}, LevelTable(), range);
    ASSERT_TRUE(volume.BuildSliceIndex());
    MByteTable ramp;
    // Level 40 becomes 10 + 40 x 10 / 255 = 11.6, drawn as 12.
    ramp.SetOutputRange(10, 20);
    ramp.SetRamp(0, 255);
    EXPECT_THAT(Render(volume, MSlicePlane::Axial(0), 4, 2, ramp).Detach(),
                ElementsAre(10, 10, 10, 10, 10, 12, 20, 10));

    // The file has changed meanwhile: its row is longer now, and even longer than the volume is wide.
    const uint16_t second[] = {1, 2, 3, 4, 5, 6};
    // The new row starts at column 0 and loses its fifth and sixth values. Range and histogram
    // keep what SetRow counted: 4095 still has its entry and 1 gets none.
    volume.RewriteRow(1, 0, {0, second}, LevelTable());
    std::vector<uint8_t> pixels(8, 9);
    volume.RenderSliceRows(0, pixels, {});
    EXPECT_THAT(pixels, ElementsAre(0, 0, 0, 0, 1, 2, 3, 4));
    EXPECT_EQ(range, (MGreyRange{40, 4095}));
    EXPECT_EQ(volume.GetHistogram()[4095], 1U);
    EXPECT_EQ(volume.GetHistogram()[1], 0U);

    volume.Unload();
    EXPECT_THAT(Render(volume, MSlicePlane::Axial(0), 4, 2, ramp).Detach(), Each(10));
}

TEST(ImageVolume, WholeSlicesShowTheirVoxelsAndBackgroundBeyond)
{
    const VoxelProbe probe;
    EXPECT_EQ(probe.VoxelAt(MSlicePlane::Axial(7), 39, 2), (Vec3i{39, 2, 7}));
    EXPECT_EQ(probe.VoxelAt(MSlicePlane::Coronal(5), 3, 19), (Vec3i{3, 5, 19}));
    // The fields are origin, normal, direction and size. The x of 11.9 lies within column 11 and
    // is not rounded up to 12.
    EXPECT_EQ(probe.VoxelAt({{11.9F, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 29, 4), (Vec3i{11, 29, 4}));

    EXPECT_EQ(probe.VoxelAt(MSlicePlane::Axial(7), 40, 2), kBackground);
    EXPECT_EQ(probe.VoxelAt(MSlicePlane::Coronal(5), 3, 20), kBackground);
    for (const MSlicePlane& outside :
         {MSlicePlane::Axial(20), MSlicePlane::Axial(-1), MSlicePlane::Coronal(30), MSlicePlane::Sagittal(-3),
          MSlicePlane::Sagittal(40)})
        EXPECT_EQ(probe.VoxelAt(outside, 1, 1), kBackground);
}

TEST(ImageVolume, ViewsRepeatTheNearerSliceAcrossAGap)
{
    // With a spacing of 1 there are five logical slices. 12 is nearer to the slice at 11 and 13 to
    // the one at 14; the sixth row is past the end. A repeated slice reports the position of the
    // slice it shows, hence 11 below.
    const TestScan scan{.positions = {10, 11, 14}, .grey = [](Vec3d point) { return point.z; }};
    const MImageVolumeRef volume = scan.MakeVolume(LevelTable());
    EXPECT_THAT(Render(*volume, MSlicePlane::Coronal(0), 1, 6).Detach(), ElementsAre(10, 11, 11, 14, 14, 0));
    EXPECT_THAT(Render(*volume, MSlicePlane::Sagittal(0), 1, 6).Detach(), ElementsAre(10, 11, 11, 14, 14, 0));
    EXPECT_EQ(volume->GetSlicePosition(2), 11);
}

TEST(ImageVolume, ObliquePlanesFollowTheirLineFromItsOriginInEveryDirection)
{
    const VoxelProbe probe;
    const Vec3f middle{20.3F, 15.6F, 10.4F};
    // The line turns in the plane of u and v, while `axis` is the direction in which the view is
    // extended.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = axis == 0 ? 1 : 0;
        const int v = axis == 2 ? 1 : 2;
        // Square to an axis, only a plane that contains z can be told from a whole slice.
        for (int degrees = axis == 2 ? 0 : 15; degrees < 360; degrees += 30) {
            // Rounding to thousandths makes the cosine of 90 degrees exactly 0 and gives both
            // parts the same size at 45 degrees, so the choice of `fast` does not hang on the last
            // bits.
            const auto along = [&](double turn) {
                return RoundTo(1000 * std::cos((degrees - turn) * kRadiansPerDegree)) / 1000.0F;
            };
            MSlicePlane plane{.origin = middle, .normal = {}};
            plane.origin[axis] = 2;
            plane.size[axis] = 5;
            plane.direction[u] = 9 * along(0);
            plane.direction[v] = 9 * along(90);
            plane.normal[u] = along(90);
            plane.normal[v] = -along(0);

            // The line advances one voxel per pixel along its longer part. At 0 degrees, from 20.3
            // and nine voxels long, it runs from column 20 to 29.
            const int fast = std::abs(along(0)) >= std::abs(along(90)) ? u : v;
            const int first = static_cast<int>(plane.origin[fast]);
            const int last = static_cast<int>(plane.origin[fast] + plane.direction[fast]);
            for (const int step : {0, 3, std::abs(last - first)}) {
                // If the view is extended along x, the columns fill its width and the line runs
                // downwards; otherwise the line runs across. Pixel 4 counts from the origin's 2,
                // hence voxel 6.
                const Vec3i voxel = axis == 0 ? probe.VoxelAt(plane, 4, step) : probe.VoxelAt(plane, step, 4);
                const Vec3f offset = voxel.As<float>() + Vec3f{0.5F, 0.5F, 0.5F} - plane.origin;
                SCOPED_TRACE(testing::Message()
                             << "axis " << axis << ", " << degrees << " degrees, step " << step);
                EXPECT_EQ(voxel[axis], 6);
                EXPECT_EQ(voxel[fast], last > first ? first + step : first - step);
                EXPECT_LT(std::abs(Dot(offset, plane.normal)), 1);
            }
        }
    }
}

TEST(ImageVolume, ALineThatLeavesTheVolumeShowsBackgroundThere)
{
    const VoxelProbe probe;
    // Each pixel adds a column and takes off a row: pixel 3 shows column 33 and row 0, and pixel 4
    // would need row -1. The side along z is longer than the 20 slices, so v = 20 is outside too.
    const MSlicePlane plane{{30, 3, 0}, {-0.7F, -0.7F, 0}, {20, -20, 0}, {0, 0, 30}};
    EXPECT_EQ(probe.VoxelAt(plane, 3, 19), (Vec3i{33, 0, 19}));
    EXPECT_EQ(probe.VoxelAt(plane, 4, 19), kBackground);
    EXPECT_EQ(probe.VoxelAt(plane, 3, 20), kBackground);
}

TEST(ImageVolume, PlanesThatCannotBeSampledLeaveTheViewAlone)
{
    const MImageVolumeRef volume = TestScan().MakeVolume();
    // This normal leans on all three axes, and the next plane's direction is not finite. Neither
    // view is drawn, not even with background.
    EXPECT_THAT(Render(*volume, {{}, {0.5F, 0.5F, 0.7F}, {5, -5, 0}, {0, 0, 5}}, 4, 4).Detach(), Each(255));
    EXPECT_THAT(Render(*volume, {{}, {0.7F, 0.7F, 0}, {NAN, 1e30F, 0}, {0, 0, 5}}, 4, 4).Detach(), Each(255));
}

TEST(GantryTilt, ASphereIsRoundInTheMatchingState)
{
    for (const float tilt : {20.0F, -20.0F}) {
        // Between the ends of the scan the slices shift by 30 x sin 20 = 10.3 mm in y. Moving the
        // centre 5 mm with the tilt keeps the ball inside the slanted stack.
        const Vec3d centre{14, 20 + tilt / 4, 13};
        const TestScan scan{.columns = 56,
                            .rows = 80,
                            .positions = TestScan::EvenPositions(61, 0.5F),
                            .gantryTilt = tilt,
                            .grey = TestScan::Ball(centre, 10)};
        const MImageVolumeRef volume = scan.MakeVolume();
        // The shift of 10.3 mm is 20.5 rows of 0.5 mm, of which the 20 whole ones are added to the
        // 80.
        ASSERT_EQ(volume->GetRows(), 100);
        const float sliceDistance = volume->GetScanGeometry()->sliceDistance;
        EXPECT_FLOAT_EQ(sliceDistance, 0.5F * 0.9396926F);
        EXPECT_FLOAT_EQ(volume->GetSlicePosition(60), 30 * 0.9396926F);

        // Each slice has moved by its share of the 20 rows: to row 0 at one end of the scan, to 20 at the
        // other.
        const double centreRow = 79 - centre.y / 0.5 + (tilt > 0 ? 20 : 0);
        // Column 28 is at x = 14 and cuts the ball through its centre, which is at row 49 for both
        // tilts.
        const MImageBuffer8 image = Render(*volume, MSlicePlane::Sagittal(28), 100, 61);
        const int surface = MGreyTable().ToDisplay(TestScan::kSurfaceGrey);
        for (int slice = 0; slice < 61; ++slice) {
            for (int row = 0; row < 100; ++row) {
                const double outside =
                    std::hypot((row - centreRow) * 0.5, slice * sliceDistance - centre.z) - 10;
                // Closer to the surface than one pixel, the blurred edge and the shift by whole
                // rows decide the level, so these pixels are passed over.
                if (std::abs(outside) > 0.5) {
                    ASSERT_EQ(image.At(row, slice) >= surface, outside < 0) << row << " " << slice;
                }
            }
        }
    }
}

TEST(GantryTilt, DistancesInThePhantomSurviveTheCorrection)
{
    PhantomOptions options = PhantomOptions::Coarse(4);
    options.gantryTilt = 12;
    const TestScan scan = TestScan::Jaw(options);
    const MImageVolumeRef volume = scan.MakeVolume();
    const auto locate = [&](Vec3d point) {
        // GetVoxel counts rows in file order. The volume holds them the other way up and moved by
        // the tilt table's shift for the slice.
        const Vec3d voxel = PhantomScan(options).GetVoxel(point);
        const int shift = volume->GetTiltTable()->GetShift(RoundTo(voxel.z), volume->GetTiltState());
        return Vec3d{voxel.x * scan.pixelSize, (scan.rows - 1 - voxel.y + shift) * scan.pixelSize,
                     volume->GetPhysicalPosition(RoundTo(voxel.z))};
    };
    // The points are 30 apart in y and 40 in z, hence 50; the tolerance covers the rounding to
    // whole slices and rows.
    EXPECT_NEAR(Length(locate({0, -20, 15}) - locate({0, 10, 55})), 50, 1);
}

TEST(GantryTilt, StatesCanBeSwitchedInAnyOrderWithoutLosingRows)
{
    const TestScan scan{.positions = TestScan::EvenPositions(3, 15),
                        .gantryTilt = 20,
                        .grey = [](Vec3d point) { return 100 + point.y; }};
    const MImageVolumeRef volume = scan.MakeVolume(LevelTable());
    // Stored greys start at 100, so a 0 is a row that the slice does not fill. The number of zeros
    // shows that no stored row was cut off.
    const auto firstStoredRows = [&] {
        const MImageBuffer8 image = Render(*volume, MSlicePlane::Sagittal(0), volume->GetRows(), 3);
        std::vector<int> rows;
        for (int slice = 0; slice < 3; ++slice) {
            const auto row = image.GetRow(slice);
            EXPECT_EQ(std::ranges::count(row, 0), volume->GetRows() - scan.rows);
            rows.push_back(static_cast<int>(std::ranges::find_if(row, std::identity()) - row.begin()));
        }
        return rows;
    };
    // The outer slices are 20 whole rows apart and the middle one is 10 from each. The opposite
    // state mirrors this.
    EXPECT_THAT(firstStoredRows(), ElementsAre(20, 10, 0));
    volume->SetTiltState(TiltState::Negative);
    EXPECT_THAT(firstStoredRows(), ElementsAre(0, 10, 20));
    volume->SetTiltState(TiltState::Untilted);
    EXPECT_THAT(firstStoredRows(), Each(0));
    EXPECT_EQ(volume->GetSlicePosition(2), 30);
}

TEST(GantryTilt, RefusesAShearThatNoVolumeCanHold)
{
    const float positions[] = {0, 100};
    // At 0.0001 the shear of 34 mm would need some 342,000 rows; zero and NAN give no usable
    // number of rows.
    for (const float pixelSize : {0.0F, 0.0001F, NAN})
        EXPECT_FALSE(MTiltTable::FromScan(positions, 512, {.gantryTilt = 20, .pixelSize = pixelSize}));
}
