/*
 * Exports a mask to a 3dd file of distances, opens that file again and compares its header and
 * slices with the scan it came from. Load makes the project and its thresholded masks, KeepOnly
 * may replace the mask by a box, and ExportAndOpen writes and reopens the file. These steps share
 * the members of the fixture, so Load comes first, and a second Load in a test replaces the scan
 * of the first.
 */
#include "contours/tracing/ImaContours.h"
#include "contours/tracing/ImaDistances.h"
#include "layers/volume/M3ddFile.h"
#include "segmentation/support/TestMasks.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

namespace {

class DistanceExport : public testing::Test {
protected:
    void Load(const TestScan& scan, MThresholds thresholds = {TestScan::kSurfaceGrey, kMaxGreyValue})
    {
        m_project = scan.MakeProjectInfo(TempPath());
        m_masks = MakeThresholdedMasks(*m_project.volume, thresholds);
    }

    /// Makes the mask this box alone, whatever the grey values.
    void KeepOnly(const MMaskBox& box)
    {
        // Bit 1 belongs to mask 0, the one that ExportAndOpen writes. The thresholded pixels have
        // to go first, or they would remain around the box.
        m_masks->ClearBits(1);
        AddBox(*m_masks, box, 1);
    }

    bool ExportAndOpen(const M3ddOptions& options = {})
    {
        m_file.SetReadLabels(false);
        return m_masks->Export3DD(0, m_path, m_project, options) && m_file.Open(m_path);
    }

    /// Every pixel of the stored slice is inside exactly when it lies in the rectangle.
    void ExpectRectangle(int slice, Vec2i first, Vec2i last)
    {
        // A distance of exactly 0 counts as outside. A rectangle whose last corner lies before its
        // first, such as (0, 0) to (-1, -1), contains no pixel and so demands an empty slice.
        MImageBuffer32 image;
        ASSERT_TRUE(m_file.ReadSlice(image, slice));
        for (int y = 0; y < image.GetRows(); ++y) {
            for (int x = 0; x < image.GetColumns(); ++x)
                ASSERT_EQ(image.At(x, y) > 0, x >= first.x && x <= last.x && y >= first.y && y <= last.y)
                    << x << " " << y;
        }
    }

    const MPathName m_path = TempPath("mask.3dd");
    MPeloryProjectInfo m_project;
    MMaskVolumeRef m_masks;
    M3ddFile m_file;
};

} // namespace

TEST_F(DistanceExport, ASphereKeepsItsRadiusAndItsPlace)
{
    const Vec3d centre{27, 23, 21.75};
    const TestScan scan{.columns = 102,
                        .rows = 110,
                        .positions = TestScan::EvenPositions(90, 0.5F),
                        .grey = TestScan::Ball(centre, 20)};
    Load(scan);
    ASSERT_TRUE(ExportAndOpen());
    // The ball reaches from 1.75 to 41.75 in z, so it meets the slices from 2.0 to 41.5, which are
    // 80 of the 90. Stored slice 39 therefore lies at 2 + 39 * 0.5 = 21.5.
    EXPECT_EQ(m_file.GetHeader().size, (Vec3i{104, 110, 80}));
    EXPECT_EQ(m_file.GetHeader().orientation, "RPB");
    EXPECT_FALSE(m_file.GetHeader().rightHanded || m_file.GetHeader().tiltBaseZ);

    MImageBuffer32 below;
    MImageBuffer32 above;
    ASSERT_EQ(m_file.ReadSlice(below, 39), 21.5F);
    ASSERT_EQ(m_file.ReadSlice(above, 40), 22.0F);
    // The centre at 21.75 lies midway between two stored slices, so the widest section has to be
    // interpolated. Heights are set in ten-thousandths of a millimetre.
    MImageBuffer16 equator(110, 104);
    below.SetHeight(215'000);
    equator.SetHeight(217'500);
    above.SetHeight(220'000);
    ImaInterpolateLayers(below, above, equator);

    MSliceLayer layer;
    ASSERT_EQ(ImaFindContours(layer, equator, kLayerLevel, 0.5F), 1);
    // The export turns the rows over: with 110 rows of 0.5 mm, y = 23 becomes 54.5 - 23 = 31.5.
    const Vec2d centreInVolume{27, 109 * 0.5 - 23};
    for (const Vec2i point : layer.contours.GetLoops()[0].points)
        ASSERT_NEAR(Length(point.As<double>() / kUnitsPerMillimetre - centreInVolume), 20, 0.25);
}

TEST_F(DistanceExport, AnEditedMaskHasStraightEdgesInsideBoneWhateverItsThresholds)
{
    // The whole scan has one grey value, which lies within the thresholds, so the images show no
    // border and the edges can come from the mask alone. The pairs combine a lower threshold above
    // zero and one of zero with an upper one at 4095 and below it.
    const struct {
        MThresholds thresholds;
        int grey;
    } cases[] = {{{1250, 4095}, 2500}, {{1250, 3000}, 2500}, {{0, 4095}, 900}, {{0, 2000}, 900}};
    for (const auto& test : cases) {
        Load({.positions = {0, 1, 2}, .grey = [&](Vec3d) { return test.grey; }}, test.thresholds);
        KeepOnly({{5, 3, 1}, {30, 12, 1}});
        ASSERT_TRUE(ExportAndOpen());
        // Only slice 1 holds mask pixels, so it is the only one covered and becomes stored slice
        // 0.
        EXPECT_EQ(m_file.GetDataBox(), (Box3i{{5, 3, 0}, {30, 12, 0}}));
        ExpectRectangle(0, {5, 3}, {30, 12});
    }

    // Works on the last case, which is still loaded. Without the flip, row r is stored as 31 - r,
    // so rows 3 to 12 become 19 to 28.
    ASSERT_TRUE(ExportAndOpen({.flip = false}));
    EXPECT_EQ(m_file.GetHeader().orientation, "RAB");
    EXPECT_EQ(m_file.GetDataBox(), (Box3i{{5, 19, 0}, {30, 28, 0}}));
    ExpectRectangle(0, {5, 19}, {30, 28});
}

TEST_F(DistanceExport, TiltedMasksAreStoredUntiltedWithWhatUndoesTheShear)
{
    for (const float tilt : {20.0F, -20.0F}) {
        Load({.positions = {10, 25, 40}, .gantryTilt = tilt, .grey = [](Vec3d) { return 2500; }});
        KeepOnly({{5, 13, 1}, {30, 22, 1}});
        ASSERT_TRUE(ExportAndOpen());
        // The shear is measured from the top slice for a positive tilt and from the bottom one for
        // a negative tilt. The middle slice at 25 is 15 mm from either, so its rows 13 to 22 move
        // by ten to 3 to 12 in both cases.
        EXPECT_EQ(m_file.GetHeader().tiltBaseZ, tilt > 0 ? 40 : 10);
        EXPECT_EQ(m_file.GetHeader().tiltedRows, 52);
        EXPECT_EQ(m_file.ReadSliceHeight(0), 25);
        ExpectRectangle(0, {5, 3}, {30, 12});
        // The export must leave the masks themselves in their tilted state.
        EXPECT_EQ(m_masks->GetTiltState(), TiltStateFor(tilt));
    }
}

TEST_F(DistanceExport, TheMasksOwnLabelsWidenTheSliceRange)
{
    Load({.positions = TestScan::EvenPositions(10, 1), .grey = [](Vec3d) { return 2500; }});
    KeepOnly({{5, 3, 4}, {30, 12, 5}});
    MLabelTable labels;
    // Label A reaches below the mask, which fills slices 4 and 5, and above the top of the scan at
    // 9.
    static_cast<MLabelRecord&>(labels.UseSlot(3)) = {
        .text = "A", .lowestZ = 1.5F, .highestZ = 30, .maskNumber = 1};
    static_cast<MLabelRecord&>(labels.UseSlot(4)) = {
        .text = "B", .lowestZ = 0, .highestZ = 1, .maskNumber = 2};

    ASSERT_TRUE(ExportAndOpen({.labels = &labels}));
    // The first slice at or above 1.5 is 2 and the last of the scan is 9, which makes 8. Label B
    // belongs to mask 2; if it counted, the range would start at 0 and have 10 slices.
    EXPECT_EQ(m_file.GetHeader().size.z, 8);
    ExpectRectangle(2, {5, 3}, {30, 12});

    ASSERT_TRUE(ExportAndOpen({.labels = &labels, .labelsOnly = true}));
    EXPECT_EQ(m_file.ReadSliceHeight(0), 2);
    // Stored slice 2 is at height 4, where the mask has pixels, yet with labels alone it has to be
    // empty.
    ExpectRectangle(2, {0, 0}, {-1, -1});
}

TEST_F(DistanceExport, AnUnreadableImageFailsTheExportAndLeavesNoFile)
{
    Load({.grey = TestScan::Ball({10, 8, 5}, 4)});
    // Spoiled only after Load, so that the export and not the thresholding meets the bad image.
    WriteText(m_project.imageFiles[12], "not an image");
    EXPECT_FALSE(m_masks->Export3DD(0, m_path, m_project));
    EXPECT_FALSE(m_masks->Export3DD(0, m_path, m_project, {.labelsOnly = true}));
    // Checked after both attempts, so neither may leave a partial file.
    EXPECT_FALSE(m_path.Exists());
}

TEST_F(DistanceExport, TheHandednessOfACodeDoesNotDependOnItsCase)
{
    // A comparison that minded the case would take "rab" for a different code and could report the
    // other handedness.
    for (const char* code : {"RAB", "rab", "rAb"}) {
        Load({.positions = {0, 1, 2}, .orientation = code});
        KeepOnly({{5, 3, 1}, {30, 12, 1}});
        ASSERT_TRUE(ExportAndOpen());
        EXPECT_EQ(m_file.GetHeader().orientation, "RPB") << code;
        EXPECT_FALSE(m_file.GetHeader().rightHanded) << code;
    }
}
