/*
 * Turns masks of synthetic scans into STL models and measures whether each surface is closed, how
 * much it encloses and where it lies. Building a Model writes the scan's images and thresholds one
 * mask; Survey then calculates the file and reads it back. Tests change the public settings
 * between calculations, and a setting stays in force until it is changed again. The same surface
 * can also be collected in memory, which is compared with the file. The quality presets that such
 * settings come from are checked at the end.
 */
#include "segmentation/model/MaskSurface.h"

#include "core/system/Directories.h"
#include "imaging/support/TestScan.h"
#include "layers/jobs/MLyfStlParams.h"
#include "meshes/files/StlFormat.h"
#include "meshes/support/StlSurvey.h"
#include "segmentation/masks/Thresholding.h"
#include "segmentation/model/MModelQuality.h"
#include "segmentation/support/TestMasks.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

using testing::ElementsAre;

constexpr int kMask = 2;
// In millimetres. No coordinate is a multiple of 0.5, so the centre falls between the samples and
// a model snapped to the grid would be noticed.
constexpr Vec3d kCentre{101.3, 31.7, 19.2};

/// A thresholded scan and the settings of its model.
struct Model {
    // The scan needs at least two positions, because their distance is what the quality settings
    // are scaled by.
    explicit Model(const TestScan& scan, MThresholds thresholds = {1250, 4095})
        : project(scan.MakeProjectInfo(TempPath()))
        , settings(MModelQuality(QualityPreset::High)
                       .MakeSettings(scan.pixelSize, scan.positions[1] - scan.positions[0]))
        , masks(MakeEmptyMasks(*project.volume))
    {
        ApplyThresholds(*project.volume, {}, *masks, kMask, thresholds);
        // The path is the same for every Model of a test, so a new calculation replaces the last
        // file.
        settings.outputs = {TempPath("model.stl")};
    }

    [[nodiscard]] bool Calculate() const { return CalculateMaskSurface(*masks, kMask, project, settings); }
    [[nodiscard]] StlSurvey Survey() const
    {
        // ASSERT_TRUE cannot be used in a function that returns a value. A failure is recorded
        // here, and the survey still goes on to read the file.
        EXPECT_TRUE(Calculate());
        return StlSurvey(settings.outputs[0]);
    }

    // Has to be declared before masks, whose initialiser reads project.volume: members are
    // initialised in the order of their declaration.
    MPeloryProjectInfo project;
    MLyfStlParams settings;
    MMaskVolumeRef masks;
};

TestScan BallScan()
{
    // The slices cover 34.5 mm and the ball only 9.2 to 29.2, so it stays clear of both ends and
    // its surface closes without caps.
    return {.columns = 300,
            .rows = 200,
            .positions = TestScan::EvenPositions(70, 0.5F, 3),
            .grey = TestScan::Ball(kCentre, 10)};
}

/// A bar through all slices, 8 mm by 6 mm.
TestScan BarScan()
{
    // The distance to the nearest side, positive inside: 3 on the axis at (9, 7) and 0 at x = 13.
    // As z is not used, the bar also fills the first and last slices and has to be capped there.
    return {.grey = TestScan::Solid(
                [](Vec3d p) { return std::min(4 - std::abs(p.x - 9), 3 - std::abs(p.y - 7)); })};
}

/// More slices than the surface in memory takes together, so that its facets are joined in several groups.
TestScan TallBarScan()
{
    constexpr int kSlices = 150;
    TestScan scan = BarScan();
    scan.positions = TestScan::EvenPositions(kSlices, 0.5F);
    return scan;
}

// The cases below fill the first three fields by position, so a new field belongs after them. The
// name becomes part of the test's name and therefore has to be unique and made of letters and
// digits.
struct BallCase {
    const char* name;
    float tilt = 0;
    const char* orientation = "RAB";
    float xyResolution = 0.5F;
    float zResolution = 0.5F;
    bool packed = true;
};

class MaskSurfaceOfBall : public testing::TestWithParam<BallCase> {};

TEST_P(MaskSurfaceOfBall, IsClosedAndLiesWhereTheImagesShowIt)
{
    TestScan scan = BallScan();
    scan.gantryTilt = GetParam().tilt;
    scan.orientation = GetParam().orientation;
    scan.packed = GetParam().packed;
    Model model(scan);
    model.settings.xyResolution = GetParam().xyResolution;
    model.settings.zResolution = GetParam().zResolution;
    const StlSurvey surface = model.Survey();

    // The rows of a right-handed series make a left-handed volume, whose model is mirrored.
    const double row = scan.ToVoxel(kCentre).y;
    // Rows are counted from the other end for "RAB", and 0.5 turns them into millimetres.
    const double y = 0.5 * (scan.orientation == "RAB" ? model.project.volume->GetRows() - row : row);
    EXPECT_TRUE(surface.closed);
    // A ball of radius 10 holds 4 / 3 * pi * 1000 = 4189 cubic millimetres, and 84 is two per cent
    // of that.
    EXPECT_NEAR(surface.volume, 4189, 84);
    EXPECT_NEAR(surface.centroid.x, kCentre.x, 0.1);
    // A tilted scan is allowed an error of a whole pixel in y, the direction in which the slices
    // are sheared.
    EXPECT_NEAR(surface.centroid.y, y, scan.gantryTilt == 0 ? 0.1 : 0.5);
    EXPECT_NEAR(surface.centroid.z, kCentre.z, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Scans, MaskSurfaceOfBall,
                         testing::Values(BallCase{"Plain"}, BallCase{.name = "Unpacked", .packed = false},
                                         BallCase{"TiltedUp", 15}, BallCase{"TiltedDown", -15},
                                         BallCase{"LeftHanded", 0, "RAT"},
                                         BallCase{"LeftHandedTilted", 15, "RAT"},
                                         BallCase{.name = "Coarse", .xyResolution = 1.5F},
                                         BallCase{.name = "EverySecondSlice", .zResolution = 1},
                                         BallCase{.name = "EveryThirdSlice", .zResolution = 1.5F}),
                         [](const auto& test) { return test.param.name; });

class MaskSurfaceOfDrawnBall : public testing::TestWithParam<const char*> {};

TEST_P(MaskSurfaceOfDrawnBall, EnclosesItsVoxels)
{
    // A ball drawn into the mask voxel by voxel, against grey values that are all below the threshold.
    TestScan scan = BallScan();
    scan.grey = [](Vec3d) { return TestScan::kAirGrey + 400; };
    scan.orientation = GetParam();
    Model model(scan);
    constexpr double kRadius = 8;
    const MaskBits bit = model.masks->GetMaskBit(kMask);
    int64_t count = 0;
    Vec3d sum;
    for (int slice = 0; slice < scan.GetSliceCount(); ++slice) {
        for (int fileRow = 0; fileRow < scan.rows; ++fileRow) {
            for (int column = 0; column < scan.columns; ++column) {
                const Vec3d centre = scan.PointAt(column, fileRow, slice);
                if (Length(centre - kCentre) <= kRadius) {
                    // Mask rows run against the rows of the file: file row 0 is mask row 199 of
                    // 200. As both borders of a run are inclusive, column to column is a single
                    // voxel.
                    model.masks->EditRow(scan.rows - 1 - fileRow, slice).AddRun(column, column, bit);
                    ++count;
                    sum = sum + centre;
                }
            }
        }
    }
    const double voxel = scan.pixelSize * scan.pixelSize * (scan.positions[1] - scan.positions[0]);
    const double enclosed = static_cast<double>(count) * voxel;
    // Compares the count with the volume of a ball of radius 8, about 2145, before it serves as
    // the measure. Otherwise a mistake in the loops would look like one of the surface.
    ASSERT_NEAR(enclosed, 4.0 / 3 * std::numbers::pi * kRadius * kRadius * kRadius, 10);

    const StlSurvey surface = model.Survey();
    const Vec3d middle = sum / static_cast<double>(count);
    EXPECT_TRUE(surface.closed);
    // Measured against the drawn voxels and not the ideal ball, because the grey values hold no
    // trace of the shape.
    EXPECT_NEAR(surface.volume, enclosed, 0.01 * enclosed);
    EXPECT_NEAR(surface.centroid.x, middle.x, 0.05);
    EXPECT_NEAR(surface.centroid.z, middle.z, 0.05);
}

INSTANTIATE_TEST_SUITE_P(BothHandednesses, MaskSurfaceOfDrawnBall, testing::Values("RAB", "RAT"));

TEST(MaskSurface, CapsAMaskThatReachesBothEndsWhateverTheStride)
{
    Model model(BarScan());
    // The last stride is far longer than the bar is high, so no regular step reaches the other
    // end, and the last slice has to be taken all the same.
    for (const float zResolution : {0.5F, 2.0F, 100.0F}) {
        model.settings.zResolution = zResolution;
        const StlSurvey surface = model.Survey();
        EXPECT_TRUE(surface.closed);
        // The caps may lie a little outside the end slices but must not move further out as the
        // stride grows.
        EXPECT_TRUE(surface.bounds.min.z > -1 && surface.bounds.min.z < 0);
        EXPECT_TRUE(surface.bounds.max.z > 9.5 && surface.bounds.max.z < 10.5);
    }
}

TEST(MaskSurface, TakesItsStrideFromThePhysicalSlices)
{
    // The logical grid of these slices is ten times as fine as they are.
    TestScan scan = BarScan();
    // The mean distance of the slices hardly changes, but this one short step makes the grid that
    // holds them all much finer.
    scan.positions[1] = 0.05F;
    Model model(scan);
    model.settings.zResolution = 0;
    const size_t everySlice = model.Survey().facets.size();
    model.settings.zResolution = 0.5F;
    // A resolution of 0 takes every slice, and 0.5 mm must do so too. Counted in grid steps of
    // 0.05 it would be a stride of ten and give other facets.
    EXPECT_EQ(model.Survey().facets.size(), everySlice);
}

TEST(MaskSurface, OfAMaskFromGreyValueZeroFollowsTheUpperThreshold)
{
    TestScan scan{.positions = TestScan::EvenPositions(24, 0.5F)};
    // Positive outside the ball, so the ball is a dark hollow in bright material, and thresholds
    // from 0 to 1250 select the hollow.
    scan.grey = TestScan::Solid([](Vec3d point) { return Length(point - Vec3d{9, 7, 6}) - 4; });
    const StlSurvey surface = Model(scan, {0, 1250}).Survey();
    EXPECT_TRUE(surface.closed);
    // The hollow is 8 mm across. No grey value lies below a lower threshold of 0, so only the
    // upper one can place this border.
    EXPECT_NEAR(surface.bounds.GetSize().x, 8, 0.5);
    EXPECT_GT(surface.volume, 0);
}

TEST(MaskSurface, InMemoryIsTheFileFacetForFacet)
{
    // Caps at both ends, tilts, both handednesses and strides across the slabs that are taken together.
    struct Case {
        TestScan scan;
        float tilt;
        const char* orientation;
        float zResolution;
    };
    for (const auto& [scan, tilt, orientation, zResolution] :
         {Case{BallScan(), 12, "RAB", 0.5F}, Case{BallScan(), -7, "RAT", 1.5F},
          Case{BarScan(), 0, "RAB", 0.5F}, Case{BarScan(), 5, "RAT", 1},
          Case{TallBarScan(), 3, "RAB", 0.5F}}) {
        // Copied, because the cases are bound as constants.
        TestScan tilted = scan;
        tilted.orientation = orientation;
        tilted.gantryTilt = tilt;
        Model model(tilted);
        model.settings.zResolution = zResolution;
        ASSERT_TRUE(model.Calculate());
        const Bytes file = ReadBytes(model.settings.outputs[0]);
        // Starts with one facet that does not belong to the model. The calculation has to replace
        // it; appending would make the list one facet longer than the file.
        std::vector<MStlFacet> facets{{}};
        ASSERT_TRUE(CalculateMaskSurface(*model.masks, kMask, model.project, model.settings, facets));
        ASSERT_EQ(file.size(), kStlHeaderSize + facets.size() * kStlFacetSize);
        // Writing the facets again in their order makes the comparison cover the order and each
        // byte, not just the number of facets.
        MMemoryStream stream;
        ASSERT_TRUE(WriteStlHeader(stream, static_cast<uint32_t>(facets.size())));
        for (const MStlFacet& facet : facets)
            ASSERT_TRUE(WriteStlFacet(stream, facet));
        EXPECT_TRUE(stream.CopyBytes() == file);
    }
}

TEST(MaskSurface, IsReducedChunkByChunkWithoutTouchingOtherFiles)
{
    Model model(BallScan());
    const size_t unreduced = model.Survey().facets.size();
    // A file of this name beside the output must survive, whatever the reduction stores for itself
    // in the meantime.
    WriteText(TempPath("temp.stl"), "mine");
    model.settings.reduction = true;
    model.settings.reductionTolerance = 0.05F;
    std::vector<size_t> counts;
    // Less memory means smaller chunks. Each size has to give a closed surface of the same volume,
    // so the seams between chunks may neither gape nor shift.
    for (const int megabytes : {16, 5}) {
        model.settings.reductionBuffer = megabytes;
        const StlSurvey surface = model.Survey();
        EXPECT_TRUE(surface.closed);
        EXPECT_NEAR(surface.volume, 4189, 84);
        counts.push_back(surface.facets.size());
    }
    // The first count belongs to 16 megabytes and the second to 5. Small chunks leave more facets,
    // but even they must remove over half of them.
    EXPECT_LT(counts[0], counts[1]);
    EXPECT_LT(counts[1], unreduced / 2);
    EXPECT_EQ(ReadText(TempPath("temp.stl")), "mine");
}

TEST(MaskSurface, FailsWithOneMessageAndNoModel)
{
    Model model(BarScan());
    for (const bool reduction : {false, true}) {
        model.settings.reduction = reduction;
        // Lives for one pass of the loop, so the limit is lifted before the image is damaged
        // below.
        const FileSizeLimit limit(2000);
        EXPECT_FALSE(model.Calculate());
        // Matching a single element also demands that there is no second message.
        EXPECT_THAT(TakeMessages(),
                    ElementsAre(testing::StartsWith("Can not write to file\nFile too large: ")));
    }
    // Cut short only after the mask was thresholded, so that the calculation is what meets the
    // damaged image.
    const MPathName lost = model.project.imageFiles[11];
    WriteText(lost, ReadText(lost).substr(0, lost.GetFileSize() - 20));
    for (const bool reduction : {false, true}) {
        model.settings.reduction = reduction;
        EXPECT_FALSE(model.Calculate());
        EXPECT_THAT(TakeMessages(), ElementsAre(testing::HasSubstr(lost.GetFileName())));
    }
    // Checked after all four failures, so neither a write error nor a read error may leave a model
    // behind, with or without reduction.
    EXPECT_FALSE(model.settings.outputs[0].Exists());
    std::vector<MStlFacet> facets;
    EXPECT_FALSE(CalculateMaskSurface(*model.masks, kMask, model.project, model.settings, facets));
    // A failure must not hand over the facets found before the damaged slice.
    EXPECT_TRUE(facets.empty());
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::HasSubstr(lost.GetFileName())));
}

TEST(ModelQuality, KeepsItsPresetsInTheConfigurationFile)
{
    const std::string path = ProgramFilePath(kConfigurationFileName, FileAccess::Write);
    // Only TRUE in capitals counts as true, so "true" switches the reduction off although it was
    // set before loading. The empty xyResolution must not be read as 0.
    WriteText(path, "[MediumQuality]\nUseReduction=true\nUseMaximum=TRUE\nxyResolution=\nzResolution=3\n");
    MModelQuality medium(QualityPreset::Medium);
    medium.useReduction = true;
    ASSERT_TRUE(medium.Load());
    EXPECT_TRUE(!medium.useReduction && medium.useMaximum);
    // Presets hold resolutions as multiples of the pixel size and the slice distance: 2 * 0.3 =
    // 0.6 and 3 * 2 = 6.
    const MLyfStlParams settings = medium.MakeSettings(0.3F, 2);
    EXPECT_FLOAT_EQ(settings.xyResolution, 0.6F);
    EXPECT_FLOAT_EQ(settings.zResolution, 6);
    EXPECT_FLOAT_EQ(settings.reductionTolerance, 0.2F);

    ASSERT_TRUE(MModelQuality(QualityPreset::Low).Save());
    // The flags are written in capitals, the form that Load accepts.
    EXPECT_THAT(OpenConfiguration().GetLines("LowQuality"),
                ElementsAre("UseReduction=FALSE", "ReductionAngle=45", "ReductionBufferSize=16",
                            "ReductionIterations=15", "ReductionTolerance=1.500000", "xyResolution=3",
                            "zResolution=1", "SmoothingCnt=3", "UseMaximum=FALSE"));
    // A value outside the presets has to be refused.
    EXPECT_FALSE(MModelQuality(static_cast<QualityPreset>(3)).Save());
}

} // namespace
