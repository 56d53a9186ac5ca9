/*
 * Writes small scans to disk in the old project form, opens them through OpenTestProject and
 * checks the converted document, the files left behind and the messages shown. Answers are queued
 * in the sandbox before an open, and TakeMessages afterwards yields what was shown.
 */
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

/// Three slices of solid bone.
TestScan MakeScan()
{
    TestScan scan;
    scan.positions = {0, 0.5, 1};
    scan.grey = [](Vec3d) { return TestScan::kBoneGrey; };
    return scan;
}

TEST(OldProject, ItsMasksAreThresholdedAgain)
{
    // Mask 1, shared with mask 3, with its middle slice skipped; then an entry without a mask.
    const std::string masks = "2\r\n10 2 1 3\r\n0 3000\r\n1 1300\r\n0 1300\r\n0 0 2 1\r\n0 5 6\r\n";
    const MPathName oldPath = WriteOldTestProject(MakeScan(), TempPath("old"), masks);
    const auto document = OpenTestProject(oldPath);
    ASSERT_TRUE(document);

    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("needs to be converted")));
    EXPECT_EQ(document->GetPathName(), oldPath.WithExtension(".vpj"));
    EXPECT_EQ(document->GetProject().GetPatientName(), "Doe John Henry");
    EXPECT_EQ(document->GetProject().GetScanGeometry()->orientation, MOrientationCode("RAB"));

    const MMaskVolume& volume = document->GetMasks();
    // The lower bound comes from the entry's 1300, and the upper bound is 4095.
    EXPECT_EQ(volume.GetMask(1).thresholds[0], (MThresholds{1300, 4095}));
    EXPECT_EQ(volume.GetMask(3).thresholds[0], (MThresholds{1300, 4095}));
    EXPECT_EQ(volume.UsedBits(), 2U);
    // The argument is a set of mask bits, so 2 selects mask 1: two filled slices of 48 x 32 give
    // 3072 voxels.
    EXPECT_EQ(volume.CountVoxels(2), 2 * 48 * 32);
    EXPECT_EQ(volume.BitsAt({5, 5, 1}), 0U);
}

TEST(OldProject, ConvertingAgainKeepsTheEarlierConversion)
{
    const MPathName oldPath = WriteOldTestProject(MakeScan(), TempPath("old"), "1 1 1 1 1 0 1250");
    {
        // The inner scope destroys the first document before the project is opened again.
        const auto first = OpenTestProject(oldPath);
        first->GetMasks().GetMask(0).name = "Worked on";
        ASSERT_TRUE(first->DoFileSave());
    }
    // DOE_JOHN.vpj is already taken by the saved conversion, so the new one gets a numbered name.
    EXPECT_EQ(OpenTestProject(oldPath)->GetPathName().GetFileName(), "DOE_JOHN1.vpj");
    EXPECT_EQ(OpenTestProject(oldPath.WithExtension(".vpj"))->GetMasks().GetMask(0).name, "Worked on");
}

TEST(OldProject, AsksBeforeGoingOnAndSaysWhatIsMissing)
{
    const MPathName oldPath = WriteOldTestProject(MakeScan(), TempPath("old"));
    // The first open uses up the first No; the second takes Yes, goes on to the missing masks file
    // and stops at the last No.
    Sandbox::Current().answers = {Answer::No, Answer::Yes, Answer::No};
    EXPECT_FALSE(OpenTestProject(oldPath));
    EXPECT_FALSE(OpenTestProject(oldPath));
    EXPECT_THAT(TakeMessages().back(), HasSubstr("DOE_JOHN.seg does no longer exist"));
    // Declining at either question leaves no converted project behind.
    EXPECT_FALSE(oldPath.WithExtension(".vpj").Exists());

    EXPECT_EQ(OpenTestProject(oldPath)->GetMasks().CountVoxels(1), 3 * 48 * 32);

    WriteText(oldPath, "48 32 0");
    EXPECT_FALSE(OpenTestProject(oldPath));
    EXPECT_THAT(TakeMessages().back(), HasSubstr("DOE_JOHN.PEL cannot be opened"));
    // DOE_JOHN.PEL is still unusable here, so the last message also shows that a missing
    // ct_mod.inf is reported in its place.
    oldPath.WithFileName("CT_MOD.INF").Remove();
    EXPECT_FALSE(OpenTestProject(oldPath));
    EXPECT_THAT(TakeMessages().back(), HasSubstr("ct_mod.inf cannot be opened"));
}

} // namespace
