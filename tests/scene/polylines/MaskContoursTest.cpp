/*
 * Tests how mask contours become polylines and how polylines are followed, drawn and picked. Scans
 * are turned into masks, contours are extracted into sets with one layer per image, and the count
 * per layer tells where contours appeared or went. Scan positions are in millimetres while
 * polylines store 10000 units per millimetre, so a position of 4 becomes a height of 40000. The
 * PolylineSelection tests put such contours into a database on a slice pane and pick them with
 * mouse drags.
 */
#include "scene/polylines/MaskContours.h"

#include "render/support/Pictures.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "scene/support/SlicePane.h"
#include "scene/support/TestPolylines.h"
#include "segmentation/support/TestMasks.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

namespace {

// Empty layers count as 0, so a comparison also checks how many layers the set has.
std::vector<int> CountPerLayer(const MPolylineSet& set)
{
    std::vector<int> counts;
    for (const MSetPolyLine2D& layer : set.GetLayers())
        counts.push_back(layer.GetCount());
    return counts;
}

/// Two posts of bone through slices 1 to 4 of 6, around the columns 12 and 34 of volume row 21.
struct PolylineSelection : testing::Test {
    static TestScan MakeScan()
    {
        const auto depth = [](Vec3d p) {
            // Depth below the surface in millimetres: 2 on an axis, 0 at the rim, negative
            // outside. With pixels of 0.5 mm, the axes at x = 6 and x = 17 fall on columns 12 and
            // 34.
            const double fromAxis = std::min(Length(p.XY() - Vec2d{6, 5}), Length(p.XY() - Vec2d{17, 5}));
            return p.z > 50.5 && p.z < 54.5 ? 2 - fromAxis : -9;
        };
        return {.positions = TestScan::EvenPositions(6, 1, 50), .grey = TestScan::Solid(depth)};
    }

    // Puts the contours into slot 0, then has a slot chosen for the selection, which ends up in
    // slot 16. The order matters, because StoreSet() writes to the slot that is the target at that
    // moment.
    PolylineSelection()
    {
        MPolylineSet contours;
        ExtractMaskContours(contours, *pane.image->GetImageVolume(), pane.GetMasks(), 0, {});
        database.SetTargetSlot(0);
        database.StoreSet(contours);
        database.SetSetColor(IVColor::Magenta, 0);
        database.SetTargetSlot(MLayerdBaseGlobal::kChooseSlot);
        pane.Draw();
    }
    // The detour over pixel (1, 1) checks that the band is spanned by the first and the last pixel
    // alone, not by everything it passed.
    void Select(Vec3f from, Vec3f to)
    {
        EXPECT_TRUE(
            pane.Drag(MouseToolId::PolylineGrow, {pane.GetPixelOf(from), {1, 1}, pane.GetPixelOf(to)}));
    }

    SlicePane pane{MakeScan(), {480, 320}};
    MLayerdBaseGlobal& database = pane.AddPolylineDatabase();
};

} // namespace

TEST(MaskContours, OfABallAreCirclesWithinHalfAPixel)
{
    constexpr double kRadius = 4;
    const Vec3d centre{14.2, 6.1, -15.3};
    const TestScan scan{.positions = TestScan::EvenPositions(20, 0.5, -20),
                        .grey = TestScan::Ball(centre, kRadius)};
    const MImageVolumeRef images = scan.MakeVolume();
    MPolylineSet set;
    ExtractMaskContours(set, *images, *MakeThresholdedMasks(*images), 0, {});

    ASSERT_EQ(set.GetLayerCount(), 20);
    // Volume rows run against the y axis of the scan, so y is mirrored about the row range before
    // distances are taken.
    const Vec2d inVolume{centre.x, (scan.rows - 1) * 0.5 - centre.y};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(set.GetLayer(i).GetHeight(), -200000 + 5000 * i);
        const double z = scan.positions[i] - centre.z;
        // The centre lies at -15.3, so the slices from -19 to -11.5 cut the ball and the others
        // must stay empty. At -15, for example, the circle has a radius of sqrt(16 - 0.09), about
        // 3.99 mm.
        ASSERT_EQ(set.GetLayer(i).GetCount(), std::abs(z) < kRadius ? 1 : 0) << i;
        if (const auto contour = set.GetLayerPoints(i)) {
            EXPECT_TRUE(set.GetLayer(i).GetPolylines()[0]->IsClosed());
            for (const Vec3d point : contour->points)
                ASSERT_NEAR(Length(point.XY() - inVolume), std::sqrt(kRadius * kRadius - z * z), 0.25);
        }
    }
}

TEST(MaskContours, OfABoxDrawnAgainstTheGreyValuesRunOnTheFacesOfItsVoxels)
{
    const TestScan scan{.positions = TestScan::EvenPositions(3, 0.5)};
    const MImageVolumeRef images = scan.MakeVolume();
    const MMaskVolumeRef masks = MakeEmptyMasks(*images);
    // Both corners belong to the box: columns 10 to 19 have their outer faces at 9.5 and 19.5.
    AddBox(*masks, {{10, 6, 1}, {19, 13, 1}}, masks->GetMaskBit(0));
    MPolylineSet set;
    ExtractMaskContours(set, *images, *masks, 0, {});

    const auto contour = set.GetLayerPoints(1);
    ASSERT_TRUE(contour);
    Box3d box;
    for (const Vec3d point : contour->points)
        box.Add(point);
    // Half a pixel beyond the centres of the outer voxels, on either side.
    EXPECT_NEAR(box.min.x, 9.5 * scan.pixelSize, 0.05);
    EXPECT_NEAR(box.max.x, 19.5 * scan.pixelSize, 0.05);
    EXPECT_NEAR(box.min.y, 5.5 * scan.pixelSize, 0.05);
    EXPECT_NEAR(box.max.y, 13.5 * scan.pixelSize, 0.05);
}

TEST(MaskContours, AnUpdateReplacesTheLayerOfOneImage)
{
    // Logical slice 4 shows image 2.
    const MImageVolumeRef images = TestScan{.positions = {0, 1, 4, 5}}.MakeVolume();
    const MMaskVolumeRef masks = MakeEmptyMasks(*images);
    AddBox(*masks, {{0, 0, 1}, {20, 20, 2}}, 1);
    MPolylineSet set;
    // The mask covers images 1 and 2, but just the layer of the requested slice is filled.
    UpdateMaskContours(set, *images, *masks, 0, 1, {});
    EXPECT_EQ(CountPerLayer(set), (std::vector{0, 1, 0, 0}));

    masks->ClearBitsInRange(1, {{5, 5, 0}, {9, 9, 3}});
    // The cleared block makes a hole in both images. Image 2 is traced again and gets an outer and
    // an inner contour, while layer 1 keeps its single contour from before the hole.
    UpdateMaskContours(set, *images, *masks, 0, 4, {});
    EXPECT_EQ(CountPerLayer(set), (std::vector{0, 1, 2, 0}));
    EXPECT_EQ(set.GetLayer(2).GetHeight(), 40000);

    masks->ClearBits(1);
    UpdateMaskContours(set, *images, *masks, 0, 4, {});
    EXPECT_EQ(CountPerLayer(set), (std::vector{0, 1, 0, 0}));
}

TEST(PolylineSet, FollowsAContourFromSliceToSliceUntilItJumps)
{
    // Steps of 3 mm are just within the default threshold, and the step to layer 4 is not.
    MPolylineSet source;
    for (const auto& [layer, x] : {std::pair{0, -3}, {1, 0}, {2, 3}, {3, 6}, {4, 10}, {5, 10}})
        AddSquare(source, layer, {x, 0}, 20);
    AddSquare(source, 0, {3, 0}, 20);

    MPolylineSet target;
    // Layer 1 has no polyline 7, so nothing is moved and the count is 0.
    EXPECT_EQ(target.SelectFrom(source, 1, 7, 9), 0);
    // The limit of 9 is a squared distance in millimetres. The steps of 3 give 9 and still pass;
    // the step from x = 6 to x = 10 gives 16 and ends the walk, so layer 5 is not reached although
    // it matches layer 4.
    EXPECT_EQ(target.SelectFrom(source, 1, 0, 9), 4);
    EXPECT_EQ(CountPerLayer(target), (std::vector{1, 1, 1, 1, 0, 0}));
    // Selecting takes the contours out of the source. In layer 0 the squares at -3 and 3 are
    // equally far from the one at 0, so one of them stays behind.
    EXPECT_EQ(CountPerLayer(source), (std::vector{1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(target.GetLayer(0).GetBounds().min.x, 30000) << "of two equal matches, the later";
}

// A circle line one pixel wide has about r / sqrt(2) pixels in each of its eight octants, 4 *
// sqrt(2) * r in all. For r = 40 that is 226, and 453 for both posts.
TEST_F(PolylineSelection, ContoursShowAroundTheBoneOfTheirSliceAndAllTogetherIn3D)
{
    // Each circle has a radius of 40 pixels, and lies on the edge of its post.
    EXPECT_NEAR(CountPixels(pane.dc, IVColor::Magenta), 2 * 4 * std::sqrt(2) * 40, 30);
    // Column 16 is the axis at 12 plus the radius of 2 mm, or four voxels. Two pixels on either
    // side leave room for rounding.
    const MPoint edge = pane.GetPixelOf({16, 21, 3});
    EXPECT_TRUE(std::ranges::any_of(std::array{-2, -1, 0, 1, 2}, [&](int dx) {
        return pane.dc.GetPixel({edge.x + dx, edge.y}) == IVColor::Magenta;
    }));
    pane.image->SetSliceIndex(*pane.axial, 5);
    pane.Draw();
    EXPECT_EQ(CountPixels(pane.dc, IVColor::Magenta), 0);

    IVParEngine settings;
    settings.renderMode = RenderMode::TrueColour;
    IVEngine engine;
    engine.SetParameters(settings);
    engine.SetScene(&pane.scene);
    engine.SetDC(&pane.dc);
    engine.Resize(480, 320);
    engine.SetViewport(MViewRect::OfSize(480, 320));
    pane.scene.SetRotation({-60, 0, 20});
    pane.scene.FitViewToObjects();
    engine.Draw();
    SavePicture(pane.dc, "polylines-3d");
    EXPECT_GT(CountPixels(pane.dc, IVColor::Magenta), 600);
}

TEST_F(PolylineSelection, ABandMovesOneStructureThroughAllItsSlices)
{
    // The band runs from right to left around the post at column 34, whose centre is at 17 mm, or
    // 170000 units.
    Select({44, 28, 3}, {27, 12, 3});
    EXPECT_EQ(CountPerLayer(database.GetSet(16)), (std::vector{0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(CountPerLayer(database.GetSet(0)), (std::vector{0, 1, 1, 1, 1, 0}));
    EXPECT_NEAR(database.GetSet(16).GetBounds().GetCentre().x, 170000, 1000);
    EXPECT_TRUE(database.IsSetUsed(16));
    EXPECT_EQ(pane.notices.back().code, NoticeCode::ObjectChanged);

    // Without the automatic following, the second band takes the left contour of slice 3 alone and
    // leaves its neighbours in slot 0.
    database.SetAutoMultiSelect(false);
    Select({4, 12, 3}, {20, 28, 3});
    EXPECT_EQ(CountPerLayer(database.GetSet(0)), (std::vector{0, 1, 1, 0, 1, 0}));
}

TEST_F(PolylineSelection, ABandMustHoldAVertexOfExactlyOneContour)
{
    Select({4, 12, 3}, {44, 28, 3});
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"More than one polyline selected"});
    // This band lies wholly inside the left circle, whose radius is four voxels. It meets no
    // vertex, so nothing is selected.
    Select({11, 20, 3}, {13, 22, 3});
    EXPECT_FALSE(database.GetSet(16).HasPolylines());
    EXPECT_EQ(pane.notices.size(), 2U);
}

TEST(MaskContours, CloseAroundAMaskThatFillsTheWholeSlice)
{
    const TestScan scan{.positions = TestScan::EvenPositions(3, 1), .grey = [](Vec3d) { return 3000.0; }};
    const MImageVolumeRef images = scan.MakeVolume();
    MPolylineSet set;
    ExtractMaskContours(set, *images, *MakeThresholdedMasks(*images), 0, {});
    ASSERT_EQ(CountPerLayer(set), (std::vector{1, 1, 1}));
    for (const MSetPolyLine2D& layer : set.GetLayers()) {
        const MPolyLine2D& contour = *layer.GetPolylines()[0];
        EXPECT_TRUE(contour.IsClosed());
        // Around every pixel but those of the border, which the tracing leaves out.
        const MExtents bounds = contour.GetBounds();
        // The tolerance of 5000 units is one pixel of 0.5 mm.
        EXPECT_NEAR(bounds.min.x, 0.5 * 1e4, 0.5 * 1e4);
        EXPECT_NEAR(bounds.max.x, (scan.columns - 1.5) * 0.5 * 1e4, 0.5 * 1e4);
        // From the centre of row 1 to the centre of row rows - 2 there are rows - 3 pixels.
        EXPECT_NEAR(bounds.max.y - bounds.min.y, (scan.rows - 3) * 0.5 * 1e4, 1e4);
    }
}

TEST(PolylineSet, StopsFollowingAtALayerOfOpenPolylines)
{
    MPolylineSet source;
    for (const int layer : {0, 1, 3})
        AddSquare(source, layer, {0, 0}, 20);
    MPolyLine2DRef open;
    // The same four corners as the squares, but without the first point repeated at the end, which
    // is what makes a polyline closed.
    open.New().SetPoints({{0, 0}, {200000, 0}, {200000, 200000}, {0, 200000}}, 20000);
    source.GetLayer(2).AddPolyline(open);

    MPolylineSet target;
    EXPECT_EQ(target.SelectFrom(source, 0, 0, 9), 2);
    EXPECT_EQ(CountPerLayer(target), (std::vector{1, 1, 0, 0}));
    // The first walk has emptied layers 0 and 1, and the open polyline in layer 2 blocks the way
    // down.
    EXPECT_EQ(target.SelectFrom(source, 3, 0, 9), 1) << "from the last layer it goes down only, and stops";
}

// Slices are 1 mm apart, so half the distance is 5000 units. Drawing includes that limit and
// picking excludes it: at 5000 the contour shows but cannot be selected, at 4999 it can, and at
// 5001 it is not even drawn.
TEST_F(PolylineSelection, ALayerHalfASliceAwayIsShownButNotPicked)
{
    // A copy of the contour of the left post on the shown slice, lifted by half the slice distance.
    MPolylineSet& lifted = database.GetSet(20);
    lifted.SetLayerCount(1);
    MPolyLine2DRef copy;
    copy.New() = *database.GetSet(0).GetLayer(3).GetPolylines()[0];
    lifted.GetLayer(0).AddPolyline(copy);
    const int32_t shown = database.GetSet(0).GetLayer(3).GetHeight();
    lifted.GetLayer(0).SetHeight(shown + 5000);
    lifted.ComputeBounds();
    database.SetSetVisible(0, false);
    database.SetSetColor(IVColor::Cyan, 20);

    pane.Draw();
    EXPECT_GT(CountPixels(pane.dc, IVColor::Cyan), 100);
    lifted.GetLayer(0).SetHeight(shown + 5001);
    pane.Draw();
    EXPECT_EQ(CountPixels(pane.dc, IVColor::Cyan), 0);

    database.SetSourceSlot(20);
    // The offset of 5000 must come first, since the successful pick at 4999 moves the polyline out
    // of slot 20.
    for (const int32_t offset : {5000, 4999}) {
        lifted.GetLayer(0).SetHeight(shown + offset);
        database.SetTargetSlot(MLayerdBaseGlobal::kChooseSlot);
        Select({4, 12, 3}, {20, 28, 3});
        EXPECT_EQ(database.GetSet(20).HasPolylines(), offset == 5000) << offset;
    }
}
