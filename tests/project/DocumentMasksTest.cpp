/*
 * Drives a document's masks through notices and checks the voxels, statistics and messages that
 * come out. The scans are a ball whose grey varies from voxel to voxel and two separate blocks
 * whose voxels are easily counted by hand. CountVoxels takes bits and not indexes, so mask 0 is
 * counted with 1 and mask 1 with 2. Messages are expected in the order in which the steps cause
 * them.
 */
#include "core/feedback/MProgressMonitor.h"
#include "project/DocumentFixture.h"
#include "scene/image/IVParImageSeg3D.h"

#include <numeric>

using namespace testing;

namespace {

class DocumentMasks : public DocumentFixture {
protected:
    /// Two blocks of bone, of 4 x 2 x 20 and 2 x 2 x 20 voxels, in the first two rows of the files.
    void OpenTwoBlocks()
    {
        TestScan scan;
        // With pixels of half a millimetre, x < 2 covers columns 0 to 3, and x >= 23 covers
        // columns 46 and 47 of 48. The first two rows of the files are the last two of the mask
        // volume, which is why the clicks aim at row 31.
        scan.grey = [](Vec3d point) { return point.y < 1 && (point.x < 2 || point.x >= 23) ? 2000 : 0; };
        Open(scan);
    }

    void Click(NoticeCode tool, Vec3f voxel, SliceKind view = SliceKind::Axial) const
    {
        Notice(tool)
            .SetParamFloat(1, voxel.x)
            .SetParamFloat(2, voxel.y)
            .SetParamFloat(3, voxel.z)
            .SetParamInt(4, static_cast<int>(view))
            .Send();
    }

    void Change(MaskChange change, int parameter) const
    {
        Notice(NoticeCode::MaskTableChanged).SetSubCode(change).SetParamInt(1, parameter).Send();
    }
};

TEST_F(DocumentMasks, AThresholdedBallSurvivesSavingAndMeasuresLikeAPlainArray)
{
    for (const float tilt : {0.0F, 20.0F, -20.0F}) {
        BallScan scan;
        scan.gantryTilt = tilt;
        // Far from any threshold, and different in every row and column.
        scan.grey = [](Vec3d point) {
            return Length(point - BallScan::kCentre) < BallScan::kRadius ? 1500 + 40 * point.x + 100 * point.y
                                                                         : 24;
        };
        std::vector<double> inside;
        // The index runs through columns, then rows, then slices: 1600 is column 16, row 1, slice
        // 1.
        for (int index = 0; index < 48 * 32 * 20; ++index) {
            const double grey =
                std::round(scan.grey(scan.PointAt(index % 48, index / 48 % 32, index / (48 * 32))));
            if (grey >= 1000)
                inside.push_back(grey);
        }
        const double count = static_cast<double>(inside.size());
        const double mean = std::accumulate(inside.begin(), inside.end(), 0.0) / count;
        double variance = 0;
        for (const double grey : inside)
            variance += (grey - mean) * (grey - mean) / count;

        Open(scan);
        // Emptying the mask first makes sure that the count below comes from the threshold alone.
        Change(MaskChange::Cleared, kCurrentMask);
        EXPECT_EQ(Masks().CountVoxels(1), 0);
        Threshold(1000);
        SaveAndReopen();
        ASSERT_TRUE(m_document->CalcMaskHistogram(kCurrentMask));
        EXPECT_EQ(Masks().CountVoxels(1), count);
        EXPECT_THAT(m_dialogs.statistics,
                    FieldsAre(count, std::ranges::min(inside), std::ranges::max(inside),
                              DoubleNear(mean, 1e-6), DoubleNear(std::sqrt(variance), 1e-6)));
    }
}

TEST_F(DocumentMasks, ARegionGrowsIntoAFreshMaskWithTheSourcesThresholds)
{
    OpenTwoBlocks();
    Threshold(900, 3000);
    m_log.notices.clear();
    Click(NoticeCode::RegionGrowSeed, {46, 31, 3});

    EXPECT_EQ(Masks().CountVoxels(2), 2 * 2 * 20);
    EXPECT_TRUE(Masks().GetMask(1).inUse);
    EXPECT_EQ(Masks().GetMask(1).thresholds[0], (MThresholds{900, 3000}));
    EXPECT_THAT(m_log.notices, ElementsAre(Pair(7, 1), Pair(7, 2), Pair(10, 0)));

    Change(MaskChange::Deleted, 1);
    EXPECT_EQ(Masks().GetTargetMask(), kNewMask);
    Masks().SetFillInMultipleLayers(false);
    Click(NoticeCode::CavityFillSeed, {20, 31, 3}, SliceKind::Coronal);
    // One coronal layer has 48 columns and 20 slices. Four columns belong to the wide block, so 44
    // are filled, 46 and 47 among them.
    EXPECT_EQ(Masks().CountVoxels(2), 44 * 20);
}

TEST_F(DocumentMasks, AFloodThatCannotRunChangesNothing)
{
    OpenTwoBlocks();
    // Slices run from 0 to 19, so 20 is just outside, and 1e20 would not even fit an int. Both
    // clicks are dropped without a message, as is the last one, which has no mask left to work on.
    Click(NoticeCode::RegionGrowSeed, {1, 31, 20});
    Click(NoticeCode::CavityFillSeed, {-5, 1e20F, 3});
    Masks().SetGrowInMultipleLayers(false);
    Click(NoticeCode::RegionGrowSeed, {1, 31, 3}, SliceKind::Sagittal);
    Masks().DeleteMask(0);
    Click(NoticeCode::CavityFillSeed, {20, 20, 3});

    EXPECT_FALSE(m_document->IsModified());
    EXPECT_EQ(Masks().UsedBits(), 0U);
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Single layer region growing")));
}

TEST_F(DocumentMasks, NewMasksNeedTheImagesAndAFreeSlot)
{
    OpenTwoBlocks();
    m_document->GetProject().UnloadImages();
    Change(MaskChange::Created, 1);
    EXPECT_FALSE(Masks().GetMask(1).inUse);

    m_document->GetProject().EnsureImagesLoaded();
    // Mask 0 holds a slot already, so the last of these kMaskCount requests finds none free. Only
    // the first passes 1 and gets the thresholded voxels; the others stay empty, which leaves
    // UsedBits at 1 + 2 = 3.
    for (int mask = 1; mask <= kMaskCount; ++mask)
        Change(MaskChange::Created, mask == 1);
    EXPECT_EQ(Masks().CountVoxels(2), 6 * 2 * 20);
    EXPECT_EQ(Masks().UsedBits(), 3U);
    EXPECT_THAT(TakeMessages(),
                ElementsAre(StartsWith("Impossible to create"), HasSubstr("no more free masks")));
}

TEST_F(DocumentMasks, RefusalsSayWhyAndEndTheirProgress)
{
    OpenTwoBlocks();
    EXPECT_FALSE(m_document->CalcMaskHistogram(5));
    // This one is refused without a message: five calls fail in this test, but four messages are
    // expected.
    EXPECT_FALSE(m_document->MaskToSurface(0, static_cast<QualityPreset>(3)));
    Masks().GetMask(0).thresholded = false;
    EXPECT_FALSE(m_document->MaskToSurface(0, QualityPreset::Low));
    m_document->GetProject().GetScanGeometry()->orientation = "RXB";
    EXPECT_FALSE(m_document->Export3dd(0, TempPath("mask.3dd"), false));

    BallScan flat;
    flat.positions = {3.5, 4};
    Open(flat);
    EXPECT_FALSE(m_document->MaskToSurface(0, QualityPreset::Low));
    EXPECT_THAT(TakeMessages(),
                ElementsAre(HasSubstr("completely empty"), HasSubstr("not yet been thresholded"),
                            HasSubstr("orientation parameters"), HasSubstr("contains 2 slice(s)")));
    EXPECT_FALSE(theProgressMonitor.IsBusy());
}

TEST_F(DocumentMasks, AnExportAsksAboutSeveralPartsAndReportsItsFailure)
{
    OpenTwoBlocks();
    const MPathName path = TempPath("mask.3dd");
    Sandbox::Current().answers = {Answer::No};
    EXPECT_FALSE(m_document->Export3dd(0, path, false));
    {
        // The limit ends with this block, so that the export after it can write again. What was
        // written before the limit struck must not stay behind as a file.
        const FileSizeLimit fullDisk(100);
        EXPECT_FALSE(m_document->Export3dd(0, path, false));
    }
    EXPECT_EQ(TakeMessages().back(), "An error occured during 3DD creation !");
    EXPECT_FALSE(path.Exists());

    EXPECT_TRUE(m_document->Export3dd(0, path, false));
    EXPECT_TRUE(m_document->Export3dd(0, TempPath("placeholder.3dd"), true));
    EXPECT_LT(MPathName(TempPath("placeholder.3dd")).GetFileSize(), path.GetFileSize());
}

} // namespace
