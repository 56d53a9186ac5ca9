/*
 * Draws known scans in a SlicePane and compares pixels, edge letters and indicator lines with
 * positions worked out by hand. The helpers find the bright block of the scan, read the letters
 * and build resampled planes whose vectors count voxels. The parameter holds the plane, the image
 * moves and measures it, and drawing brings the engine's mapping up to date, so a test draws
 * before it asks the engine for a position.
 */
#include "phantom/PhantomScan.h"
#include "render/support/Pictures.h"
#include "scene/base/Drawing.h"
#include "scene/image/BlockScan.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "scene/polylines/MaskContours.h"
#include "scene/support/SlicePane.h"
#include "segmentation/support/TestMasks.h"

#include <gtest/gtest.h>

#include <set>

namespace {

/// The letters at the left, top, right and bottom edge, found by where they stand.
std::string ReadEdges(const SlicePane& pane, const IVParImageSeg3D& parameter)
{
    // The letters join in the order left, top, right, bottom, and an edge without one leaves the
    // string shorter. Right and bottom are exclusive, so 3 less there matches the inset of 2 on
    // the other sides.
    const MRect output = pane.GetEngine().GetOutputRect().ToRect();
    const MPoint centre = output.GetCentre();
    std::string letters;
    for (const MPoint edge : {MPoint{output.left + 2, centre.y}, MPoint{centre.x, output.top + 2},
                              MPoint{output.right - 3, centre.y}, MPoint{centre.x, output.bottom - 3}}) {
        for (const MHotSpot& spot : parameter.hotSpots)
            letters += spot.rect.Contains(edge) ? spot.label : "";
    }
    return letters;
}

/// Draws without annotations, and answers the bounds of what is brighter than air.
MRect FindBone(SlicePane& pane, IVParImageSeg3D& parameter)
{
    const uint32_t flags = std::exchange(parameter.displayFlags, 0);
    pane.Draw();
    // The inverted start lets the first bright pixel set all four sides. With none it stays
    // inverted, which is why a caller may have to check for an empty result.
    MRect bounds{INT_MAX, INT_MAX, 0, 0};
    const MSize size = pane.dc.GetDeviceSize();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            if (const IVColor colour = pane.dc.GetPixel({x, y}); colour.red + colour.green + colour.blue > 60)
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                          std::max(bounds.bottom, y + 1)};
        }
    }
    // The flags must be back before the second draw, so that the pane shows its annotations again
    // when a caller goes on to read the letters.
    parameter.displayFlags = flags;
    pane.Draw();
    return bounds;
}

MRefHandle<IVParImageSeg3D> MakePlane(Vec3f origin, Vec3f line, Vec3f size,
                                      MRefHandle<IVParImageSeg3D> parameter = MakeRef<IVParImageSeg3D>())
{
    parameter->kind = SliceKind::Resampled;
    // The normal follows from the order of the two edges: swapping line and size would turn it
    // round. They must not be zero or parallel, or the cross product has no direction.
    const Vec3f normal = Normalized(Cross(line, size));
    parameter->plane = {origin, normal, line, size};
    return parameter;
}

struct Reslice : IVParImageSeg3D, MResliceParameter {
    MResliceSeries* GetResliceSeries() override { return nullptr; }
    std::optional<MResliceLabels> GetResliceLabels() const override { return labels; }
    void ReleaseSlot() override {}
    void DetachReslice() override {}

    std::optional<MResliceLabels> labels;
};

} // namespace

TEST(ImageSlice, ShowsThePatientsLeftFrontBesideTheLettersThatSaySo)
{
    // Ten pixels for each column.
    SlicePane pane(MakeBlockScan(), {480, 400});
    pane.image->SetSliceIndex(*pane.axial, 14);
    // The block covers columns 34 to 41 and rows 30 to 35. With row zero at the bottom of 40 rows,
    // it starts (40 - 36) * 10 = 40 pixels from the top and ends at (40 - 30) * 10 = 100.
    EXPECT_EQ(FindBone(pane, *pane.axial), (MRect{340, 40, 420, 100}));
    EXPECT_EQ(ReadEdges(pane, *pane.axial), "RALP");

    pane.SetRowZeroAtTop(true);
    EXPECT_EQ(FindBone(pane, *pane.axial), (MRect{340, 300, 420, 360}));
    EXPECT_EQ(ReadEdges(pane, *pane.axial), "RPLA");
    pane.SetRowZeroAtTop(false);

    // Twenty pixels for each slice.
    pane.image->SetSliceIndex(*pane.coronal, 32);
    pane.Show(pane.coronal);
    // Slices 13 to 16 of 20 reach from (20 - 17) * 20 = 60 to (20 - 13) * 20 = 140.
    EXPECT_EQ(FindBone(pane, *pane.coronal), (MRect{340, 60, 420, 140}));
    EXPECT_EQ(ReadEdges(pane, *pane.coronal), "RTLB");

    pane.image->SetSliceIndex(*pane.sagittal, 37);
    pane.Show(pane.sagittal);
    EXPECT_EQ(FindBone(pane, *pane.sagittal), (MRect{300, 60, 360, 140}));
    EXPECT_EQ(ReadEdges(pane, *pane.sagittal), "PTAB");
}

TEST(ImageSlice, ObjectsLandOnTheirVoxelsInEveryResampledPlane)
{
    SlicePane pane(MakeBlockScan());
    const Vec3f alongX{48, 0, 0};
    const Vec3f alongY{0, 40, 0};
    const Vec3f alongZ{0, 0, 20};
    // Each passes through the block. The last three contain two axes.
    const MRefHandle<IVParImageSeg3D> planes[] = {
        MakePlane({7, 12, 0}, {36, 24, 0}, alongZ),  MakePlane({43, 36, 0}, {-36, -24, 0}, alongZ),
        MakePlane({7, 0, 4.5}, {36, 0, 12}, alongY), MakePlane({0, 7, 4.5}, {0, 30, 12}, alongX),
        MakePlane({7, 32, 0}, {38, 0, 0}, alongZ),   MakePlane({0, 7, 14}, {0, 31, 0}, alongX),
        MakePlane({37, 0, 2}, {0, 0, 17}, alongY)};
    for (const auto& plane : planes) {
        // The loop variable must be a reference into the array, as its address gives the number of
        // the failing case.
        SCOPED_TRACE(&plane - planes);
        pane.Show(plane);
        const MRect bone = FindBone(pane, *plane);
        ASSERT_FALSE(bone.IsEmpty());
        // A plane shows whole voxels, so it can be off by one, diagonally at worst, along its line.
        const Vec3f seen = pane.GetEngine().GetSceneToOutput().ApplyInverse(
            Vec3i{bone.GetCentre().x, bone.GetCentre().y, 0}.As<float>());
        // The centre is the mean of the first and last voxel, such as (34 + 41) / 2 = 37.5 for the
        // columns. The first plane reaches x 37.5 after 0.847 of its line, where y is 12 + 24 *
        // 0.847 = 32.3.
        EXPECT_LT(Length(seen - Vec3f{37.5, 32.5, 14.5}), std::sqrt(2));
    }
}

TEST(ImageSlice, MeasuresResampledPlanes)
{
    const TestScan scan{.columns = 71, .pixelSize = 0.3F, .positions = TestScan::EvenPositions(20, 1)};
    IVImageSeg3D image;
    image.SetImageVolume(scan.MakeVolume());

    const MSliceExtent backwards(image, *MakePlane({40.2F, 3, 0}, {-30.5, 10, 0}, {0, 0, 20}));
    EXPECT_EQ(backwards.size, (MSize{32, 20}));
    // The line is hypot(30.5, 10) = 32.0975 voxels long and is split into 32 whole columns, each a
    // little wider than a voxel.
    EXPECT_NEAR(backwards.spacing.step.x, 32.0975 / 32, 1e-4);

    // The line is 6 by 10 mm. It has more columns than slices, although it is longer along z.
    const MSliceExtent steep(image, *MakePlane({2, 0, 1}, {20, 0, 10}, {0, 32, 0}));
    EXPECT_EQ(steep.size, (MSize{20, 32}));
    // The aspect is height over width. Rows are 0.3 mm high, and 11.66 mm over 20 columns makes
    // each 0.583 mm wide, which gives about 0.51.
    EXPECT_NEAR(steep.spacing.pixelAspect, 0.3 / (std::hypot(6, 10) / 20), 1e-4);

    const MSliceExtent upright(image, *MakePlane({0, 2, 1}, {0, 20, 10}, {71, 0, 0}));
    // This plane contains the x axis, which runs across the picture, so the line becomes the
    // vertical side and its 20 steps the rows.
    EXPECT_EQ(upright.size, (MSize{71, 20}));
    EXPECT_NEAR(upright.spacing.pixelAspect, std::hypot(6, 10) / 20 / 0.3, 1e-4);

    // Neither vector runs along an axis, so the result is an empty size.
    EXPECT_EQ(image.GetSliceSize(*MakePlane({}, {9, 8, 7}, {1, 5, -9})), MSize());
}

TEST(ImageSlice, MarksWhereEveryOtherKindOfSliceCrossesTheOneShown)
{
    IVImageSeg3D image;
    image.SetImageVolume(TestScan{}.MakeVolume());
    const auto slice = [](SliceKind kind, Vec3f origin) {
        auto parameter = MakeRef<IVParImageSeg3D>();
        parameter->kind = kind;
        parameter->plane.origin = origin;
        return parameter;
    };
    const auto axial = slice(SliceKind::Axial, {0, 0, 5});
    const auto coronal = slice(SliceKind::Coronal, {0, 10, 0});
    const auto sagittal = slice(SliceKind::Sagittal, {20, 0, 0});
    const auto upright = MakePlane({3, 4, 0}, {30, 10, 0}, {0, 0, 19});
    const auto alongY = MakePlane({2, 0, 1}, {20, 0, 10}, {0, 31, 0});
    const auto alongX = MakePlane({0, 2, 1}, {0, 20, 10}, {47, 0, 0});

    // The volume has 48 columns, 32 rows and 20 slices.
    const struct {
        const IVParImageSeg3D& shown;
        const IVParImageSeg3D& other;
        // On a straight slice the line lies at the last voxel of the axis across the picture (z
        // 19, y 31 or x 47) and not on the slice itself. On a resampled plane it lies in that
        // plane.
        std::optional<MIndicatorLine> line;
    } cases[] = {
        {*axial, *sagittal, MIndicatorLine{{20, 0, 19}, {20, 31, 19}}},
        {*axial, *coronal, MIndicatorLine{{47, 10, 19}, {0, 10, 19}}},
        {*sagittal, *axial, MIndicatorLine{{47, 0, 5}, {47, 31, 5}}},
        {*sagittal, *coronal, MIndicatorLine{{47, 10, 0}, {47, 10, 19}}},
        {*coronal, *axial, MIndicatorLine{{47, 31, 5}, {0, 31, 5}}},
        {*coronal, *sagittal, MIndicatorLine{{20, 31, 0}, {20, 31, 19}}},
        {*upright, *axial, MIndicatorLine{{3, 4, 5}, {33, 14, 5}}},
        {*alongY, *coronal, MIndicatorLine{{2, 10, 1}, {22, 10, 11}}},
        {*alongX, *sagittal, MIndicatorLine{{20, 2, 1}, {20, 22, 11}}},
        {*upright, *coronal, std::nullopt},
        {*alongY, *axial, std::nullopt},
        {*coronal, *coronal, std::nullopt},
        {*axial, *upright, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        // The other slice comes first and the one shown second. The resampled planes here get a
        // line from the straight slice that is square to their size vector: upright, with its size
        // along z, gets one from axial and none from coronal.
        EXPECT_EQ(image.GetIndicatorLine(c.other, c.shown), c.line);
    }
}

TEST(ImageSlice, DrawsTheOtherSlicesOnlyWhenAskedAndNeverOneOfItsOwnKind)
{
    SlicePane pane(MakeBlockScan());
    pane.Show(pane.axial);
    const auto whitePixels = [&] {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < pane.dc.GetDeviceSize().height; ++y) {
            for (int x = 0; x < pane.dc.GetDeviceSize().width; ++x) {
                if (pane.dc.GetPixel({x, y}) == IVColor::White)
                    pixels.insert({x, y});
            }
        }
        return pixels;
    };
    // The coronal line runs across the picture, and the sagittal one down it.
    const auto shown = whitePixels();
    const MPoint crossing = pane.GetPixelOf({pane.sagittal->plane.origin.x, pane.coronal->plane.origin.y, 0});
    EXPECT_GT(shown.size(), 300U);
    const auto near = [&](int x, int y) {
        // A line may land one pixel to the left of the computed place or above it, so those
        // neighbours count too.
        return shown.contains({x, y}) || shown.contains({x - 1, y}) || shown.contains({x, y - 1});
    };
    EXPECT_TRUE(near(crossing.x, 20) && near(crossing.x, 300) && near(20, crossing.y)
                && near(380, crossing.y));

    const auto otherAxial = MakeRef<IVParImageSeg3D>();
    otherAxial->SetOrientation(SliceKind::Axial, 3);
    pane.scene.AddEntry(pane.image, otherAxial);
    pane.Draw();
    EXPECT_EQ(whitePixels(), shown);

    pane.axial->displayFlags &= ~IVParImageSeg3D::kShowIndicators;
    pane.Draw();
    // Nothing else in the picture is pure white, so an empty set means that both lines are gone.
    EXPECT_TRUE(whitePixels().empty());
}

TEST(ImageSlice, KeepsTheZoomUntilTheSliceTurns)
{
    SlicePane pane(MakeBlockScan());
    pane.grid.ZoomAll(0.5);
    pane.Draw();
    const MViewRect zoomed = pane.GetEngine().GetBufferRect();
    ASSERT_LT(zoomed.GetWidth(), 30);
    pane.image->SetSliceIndex(*pane.axial, 3);
    pane.Draw();
    EXPECT_EQ(pane.GetEngine().GetBufferRect(), zoomed);

    // After the turn the vertical side counts slices instead of rows, so the old rectangle no
    // longer fits and the view goes back to the whole 48 by 20.
    pane.axial->SetOrientation(SliceKind::Coronal, 5);
    pane.Draw();
    EXPECT_EQ(pane.GetEngine().GetBufferRect(), MViewRect::OfSize(48, 20));
}

TEST(ImageSlice, OverlaysFollowAResliceThatMovesWithoutTurning)
{
    SlicePane pane(MakeBlockScan());
    const auto reslice = MakePlane({4, 32, 0}, {40, 0, 0}, {0, 0, 20}, MakeRef<Reslice>());
    pane.Show(reslice);
    // Only the origin moves, and the directions stay. If the mapping were renewed on a turn alone,
    // overlays would stand three voxels away from the image.
    reslice->plane.origin.x = 7;
    const MRect bone = FindBone(pane, *reslice);
    EXPECT_NEAR(bone.GetCentre().x, pane.GetPixelOf({37.5, 32, 14}).x, 2);
}

TEST(ImageSlice, NamesACrossSectionAndItsSides)
{
    SlicePane pane(MakeBlockScan());
    const auto reslice = MakeRef<Reslice>();
    // The plane runs through rows 2 to 7, far from the block in rows 30 to 35, so bright pixels at
    // the probed places come from text and not from bone.
    pane.Show(MakePlane({4, 2, 0}, {40, 5, 0}, {0, 0, 20}, reslice));
    reslice->displayFlags &= ~IVParImageSeg3D::kShowIndicators;
    // At the top left corner, and in the middle of both sides.
    const auto countTexts = [&](std::optional<MResliceLabels> labels) {
        reslice->labels = std::move(labels);
        pane.Draw();
        return std::ranges::count_if(std::array{MPoint{0, 0}, MPoint{0, 190}, MPoint{380, 190}},
                                     [&](MPoint at) {
                                         for (int i = 0; i < 20 * 30; ++i) {
                                             // The index walks a field 20 wide and 30 high, row by
                                             // row: 45 is column 5 of row 2.
                                             if (pane.dc.GetPixel(at + MPoint{i % 20, i / 20}).red > 128)
                                                 return true;
                                         }
                                         return false;
                                     });
    };
    EXPECT_EQ(countTexts({}), 0);
    EXPECT_EQ(countTexts(MResliceLabels{"F1", false}), 1);
    // The name alone stands in the corner, and the flag adds a text at each side, hence 1 and 3.
    EXPECT_EQ(countTexts(MResliceLabels{"P1", true}), 3);
}

TEST(ImageSlice, DrawsMasksAsTheDisplayModesSay)
{
    SlicePane pane(MakeBlockScan());
    MMaskVolume& masks = pane.GetMasks();
    masks.GetMask(0).color = IVColor::Green;
    masks.GetMaskForEdit(3).color = IVColor::Blue;
    // 8 is the value of bit 3, so the box belongs to mask 3.
    AddBox(masks, {{4, 4, 14}, {9, 9, 14}}, 8);
    pane.image->SetSliceIndex(*pane.axial, 14);
    const auto show = [&](MMaskDisplay display) {
        GetMaskDisplay() = display;
        pane.Show(pane.axial);
        GetMaskDisplay() = {};
        return std::pair{pane.GetColourAt(kInBlock), pane.GetColourAt({6, 6, 14})};
    };

    const auto [bone, other] = show({});
    // The block's colour is shaded by the grey under it and stays below 255, while mask 3 is a
    // flat blue.
    EXPECT_TRUE(bone.green > 100 && bone.green < 255 && bone.red == 0);
    EXPECT_EQ(other, IVColor::Blue);
    EXPECT_LT(show({.masks = MasksMode::Active}).second.blue, 10);
    // This clears bit 0, so the green below can come only from the thresholds of the preview and
    // not from marked voxels.
    masks.ClearBits(1);
    const auto [previewed, hidden] = show({.shades = ShadesMode::ThresholdPreview});
    EXPECT_TRUE(previewed.green > 100 && previewed.red == 0);
    EXPECT_LT(hidden.blue, 10);
}

TEST(ImageSlice, MovesThroughAnUnevenSeries)
{
    // The grid has a millimetre's spacing, and so seven slices; the third image is off it.
    SlicePane pane(TestScan{.positions = {0, 1, 4.2F, 6}});
    IVImageSeg3D& image = *pane.image;
    EXPECT_EQ(image.GetSliceRange(*pane.axial), (MSliceRange{0, 6}));
    // An index past the end is held to the last slice, 6.
    image.SetSliceIndex(*pane.axial, 65535);
    EXPECT_EQ(image.GetSlicePlanePos(*pane.axial), 6);
    image.SetSliceNumber(*pane.axial, 2);
    EXPECT_EQ(image.GetSlicePlanePos(*pane.axial), 4);

    // Slice 3 is 1.2 mm from the image at 4.2 and 2 mm from the one at 1, so it picks image 2. The
    // indicator then stands at that image's grid slice, 4, and not at 3.
    image.SetSliceIndex(*pane.axial, 3);
    EXPECT_EQ(image.GetSliceNumber(*pane.axial), 2);
    EXPECT_EQ(image.GetIndicatorLine(*pane.axial, *pane.coronal), (MIndicatorLine{{47, 31, 4}, {0, 31, 4}}));
    EXPECT_EQ(image.GetIndicatorLine(*pane.sagittal, *pane.axial), (MIndicatorLine{{24, 0, 6}, {24, 31, 6}}));
    EXPECT_FALSE(image.GetIndicatorLine(*pane.axial, *pane.axial));
    pane.Draw();
    // Drawing uses the image's own position; the rounded grid slice would give 4.
    EXPECT_NEAR(GetSlicePlane(pane.GetEngine()).point.z, 4.2, 1e-3);
}

TEST(ImageSlice, ShowsTheJaw)
{
    SlicePane pane(TestScan::Jaw(PhantomOptions::Coarse(4)), {512, 512});
    MMaskVolume& masks = pane.GetMasks();
    masks.GetMaskForEdit(1);
    AddBox(masks, {{70, 60, 30}, {80, 70, 45}}, 2);
    MLayerdBaseGlobal& database = pane.AddPolylineDatabase();
    ExtractMaskContours(database.GetSet(0), *pane.image->GetImageVolume(), masks, 0, {});
    database.SetSetColor(IVColor::Magenta, 0);
    // Slice 35 cuts the box added above, which spans slices 30 to 45, so the axial picture shows
    // both masks.
    pane.image->SetSliceIndex(*pane.axial, 35);

    for (const auto& [name, parameter] :
         {std::pair{"slice-axial", pane.axial},
          {"slice-coronal", pane.coronal},
          {"slice-sagittal", pane.sagittal},
          {"slice-oblique", MakePlane({20, 40, 0}, {70, 70, 0}, {0, 0, 100})}}) {
        pane.Show(parameter);
        SavePicture(pane.dc, name);
        EXPECT_GT(CountPixels(pane.dc, IVColor::White), 300) << "no indicator in " << name;
    }
}
