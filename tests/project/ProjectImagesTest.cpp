/*
 * Checks how a project takes in, sorts, loads, unloads and drops its image files. Most tests write
 * a synthetic TestScan as a project folder, damage or replace some of its files, and read it
 * again. Read() takes the project file with its list, ReadImages() then fills the volume from the
 * listed files, and ReadSegmentation() needs that volume's size for the masks. What was left out
 * is seen through the recorded dialogs or the messages, and voxels are compared as plain bytes
 * through PixelsOf.
 */
#include "core/support/OlderHeaderText.h"
#include "core/text/Format.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MByteTable.h"
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>

using namespace testing;

namespace {

// Lays the slices one behind the other, a byte for each voxel, so that whole volumes can be
// compared at once. Slice n starts at n times width times rows. The width is that of the volume,
// including columns added as padding.
Bytes PixelsOf(const MImageVolume& volume)
{
    const size_t sliceSize = static_cast<size_t>(volume.GetWidth()) * volume.GetRows();
    Bytes pixels(sliceSize * volume.GetSliceCount());
    for (int slice = 0; slice < volume.GetSliceCount(); ++slice)
        volume.RenderSliceRows(slice, std::span(pixels).subspan(slice * sliceSize, sliceSize), {});
    return pixels;
}

// Takes 40 bytes off the end, so the beginning of the file still reads as before while its pixels
// are incomplete. The file has to be longer than that.
void CutShort(const MPathName& path)
{
    std::filesystem::resize_file(path.GetFullPath(), path.GetFileSize() - 40);
}

std::vector<MPathName> WriteImages(const TestScan& scan, const std::string& folder)
{
    std::filesystem::create_directories(TempPath(folder));
    return scan.WriteImageFiles(TempPath(folder));
}

TEST(ProjectImages, AreSortedByPositionAndCopiedInFromElsewhere)
{
    TestScan scan;
    // The files are numbered in this order, so Image000 lies at 3, Image001 at 1 and Image002 at
    // 2. AddImageFile returns the place in the sorted list: 0, then 0 again as 1 goes before 3,
    // then 1 as 2 goes between them.
    scan.positions = {3, 1, 2};
    const auto own = WriteImages(scan, "project");
    const auto outside = WriteImages(scan, "outside");
    MProject project;
    project.SetPath(TempPath("project/p.vpj"));
    EXPECT_EQ(project.AddImageFile(own[0], false), 0);
    EXPECT_EQ(project.AddImageFile(own[1], false), 0);
    EXPECT_EQ(project.AddImageFile(own[2], false), 1);
    EXPECT_EQ(project.GetPatientName(), scan.patientName);

    // Without replacing, a second image at position 2 is put beside the first. With true it takes
    // the place of both, which leaves three images.
    EXPECT_EQ(project.AddImageFile(outside[2], false), 1);
    EXPECT_THAT(project.GetSlicePositions(), ElementsAre(1, 2, 2, 3));
    EXPECT_EQ(project.AddImageFile(outside[2], true), 1);
    // The copy gets a free name whose number has no leading zeros, so it cannot be confused with
    // the project's own Image002.img.
    EXPECT_THAT(project.GetImageFiles(),
                ElementsAre("Image001.img", MatchesRegex("Image[1-9][0-9]*\\.img"), "Image000.img"));
    EXPECT_EQ(ReadBytes(project.GetImagePath(1)), ReadBytes(outside[2]));

    EXPECT_TRUE(project.RemoveImageFile("IMAGE001.IMG"));
    EXPECT_FALSE(project.RemoveImageFile("Image001.img"));
    EXPECT_FALSE(project.AddImageFileByName(TempPath("none.img")));
    // The file comes from another folder and has to be copied in, which fails under this limit.
    // The list must then stay as it was.
    const FileSizeLimit fullDisk(10);
    EXPECT_FALSE(project.AddImageFileByName(outside[1]));
    EXPECT_THAT(project.GetSlicePositions(), ElementsAre(2, 3));
}

TEST(ProjectImages, ThoseThatDoNotBelongAreDroppedAndShown)
{
    TestScan scan;
    // Image001 and Image002 share position 1, and the later one in the list is kept. Image003, at
    // position 2, is replaced below by an image of another patient.
    scan.positions = {0, 1, 1, 2, 3};
    const MPathName path = WriteTestProject(scan);
    scan.patientName = "Someone^Else";
    ASSERT_TRUE(path.WithFileName("Image003.img").CopyFileFrom(WriteImages(scan, "other")[3]));

    const ProjectDialogRecorder dialogs;
    MProject project;
    // Read as an open reads, under the folder's lock: the list is shown only once the lock has gone.
    ASSERT_TRUE(project.Read(path, [&] { return project.ReadImages() && dialogs.droppedImages.empty(); }));
    // The gap at 2 does not stop the images from being read.
    EXPECT_THAT(project.GetSlicePositions(), ElementsAre(0, 1, 3));
    EXPECT_THAT(dialogs.droppedImages,
                ElementsAre(FieldsAre("Image001.img", 1, MDroppedImage::Reason::SamePosition),
                            FieldsAre("Image003.img", 2, MDroppedImage::Reason::Incompatible)));
}

TEST(ProjectImages, ThoseOfAnEarlierBuildGoWithThoseOfNow)
{
    // Earlier builds wrote this pixel size, tilt and these positions with three decimals: 0.488, 12.346.
    TestScan scan;
    scan.pixelSize = 0.48828125F;
    scan.gantryTilt = 12.3456F;
    scan.positions = TestScan::EvenPositions(12, 0.6667F, 20.1111F);
    const MPathName path = WriteTestProject(scan);
    // Every second file is rewritten, so rounded and exact headers alternate in one volume.
    // Image005 stays exact, which the copy made of it below relies on.
    for (int slice = 0; slice < scan.GetSliceCount(); slice += 2)
        ASSERT_NO_FATAL_FAILURE(WriteWithThreeDecimals(path.WithFileName(Sprintf("Image%03d.img", slice))));
    // And an earlier build's file of a slice that is there already.
    MProject listing;
    ASSERT_TRUE(listing.Read(path) && listing.ReadImages());
    const MPathName older = path.WithFileName("Older005.img");
    ASSERT_TRUE(older.CopyFileFrom(path.WithFileName("Image005.img")));
    ASSERT_NO_FATAL_FAILURE(WriteWithThreeDecimals(older));
    // The list has to be written with the extra file, since the project read next goes by the list
    // and not by what the folder holds.
    ASSERT_TRUE(listing.AddImageFileByName(older) && listing.Write());

    const ProjectDialogRecorder dialogs;
    MProject project;
    ASSERT_TRUE(project.Read(path) && project.ReadImages());
    // Slice 5 lies at about 23.4446, and at 23.445 in the older file. They count as one position,
    // so one of the two is dropped and twelve remain.
    EXPECT_EQ(project.GetImageFiles().GetCount(), 12);
    EXPECT_EQ(project.GetImageVolume()->GetLogicalExtent().z, 12);
    EXPECT_THAT(dialogs.droppedImages, ElementsAre(FieldsAre("Image005.img", scan.positions[5],
                                                             MDroppedImage::Reason::SamePosition)));
}

TEST(ProjectImages, FillAVolumeOfWholeWordsWithTheFirstRowLast)
{
    for (const bool packed : {true, false}) {
        TestScan scan;
        scan.columns = 6;
        scan.rows = 2;
        scan.positions = {0, 1};
        scan.packed = packed;
        // One bright voxel in the first row of the second slice shows where rows and slices end
        // up.
        scan.grey = [](Vec3d point) { return point == Vec3d{0.5, 0, 1} ? 3000 : 100; };
        MProject project;
        ASSERT_TRUE(project.Read(WriteTestProject(scan)) && project.ReadImages());

        // Six columns are padded to 8 bytes, with 2 rows and 2 slices. The bright voxel is at 16 +
        // 8 + 1: past the first slice, past one row as the first row is stored last, and in column
        // 1. The padding stays 0, like the darkest grey.
        Bytes expected(8 * 2 * 2);
        expected[16 + 8 + 1] = 255;
        EXPECT_EQ(PixelsOf(*project.GetImageVolume()), expected);
        EXPECT_EQ(project.GetValueRange(), (MGreyRange{100, 3000}));
    }
}

TEST(ProjectImages, ATruncatedFileIsNamedAndFailsTheOpening)
{
    const MPathName path = WriteTestProject(BallScan());
    CutShort(path.WithFileName("Image007.img"));
    EXPECT_FALSE(OpenTestProject(path));
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("Image007.img cannot be opened")));
}

// A loaded project with a tilted gantry. m_pixels keeps the voxels as they are after the tilt
// tables are set up, for the tests to compare with after unloading or a failed reload.
class TiltedImages : public Test {
protected:
    void SetUp() override
    {
        m_scan.gantryTilt = -15;
        ASSERT_TRUE(m_project.Read(WriteTestProject(m_scan)) && m_project.ReadImages()
                    && m_project.ReadSegmentation());
        m_project.SetupTiltTables(m_scan.gantryTilt);
        m_pixels = PixelsOf(GetVolume());
    }
    [[nodiscard]] const MImageVolume& GetVolume() const { return *m_project.GetImageVolume(); }

    BallScan m_scan;
    MProject m_project;
    Bytes m_pixels;
};

TEST_F(TiltedImages, ComeBackAsTheyWereAfterUnloading)
{
    m_project.UnloadImages();
    EXPECT_FALSE(GetVolume().IsLoaded());
    ASSERT_TRUE(m_project.EnsureImagesLoaded());
    // The tilted volume has more rows than the files, so this fails if the images come back
    // without their tilt.
    EXPECT_GT(GetVolume().GetRows(), m_scan.rows);
    EXPECT_EQ(PixelsOf(GetVolume()), m_pixels);
    EXPECT_THAT(m_project.GetSlicePositions(), ElementsAreArray(m_scan.positions));
}

TEST_F(TiltedImages, AreReloadedThroughAnotherWindow)
{
    ASSERT_TRUE(m_project.ReloadImages({1000, 1500}));
    MGreyTable narrow;
    narrow.SetWindow(1000, 1500);
    EXPECT_EQ(PixelsOf(GetVolume()), PixelsOf(*m_scan.MakeVolume(narrow)));
    // The value range is still that of the whole scan, from air to bone, although the narrow
    // window cuts off both ends of it.
    EXPECT_EQ(m_project.GetValueRange(), (MGreyRange{TestScan::kAirGrey, TestScan::kBoneGrey}));
}

TEST_F(TiltedImages, ADamagedFileChangesNeitherWindowNorMasksNorShape)
{
    // The mask is made before the file is damaged, and its voxel count is what a failed load must
    // not change.
    m_project.ThresholdMask(128, 255, 1);
    const int64_t voxels = m_project.GetMaskVolume()->CountVoxels(1);
    const MGreyRange window = m_project.GetLoadWindow();
    CutShort(m_project.GetImagePath(9));

    EXPECT_FALSE(m_project.ReloadImages({1000, 1500}));
    EXPECT_EQ(m_project.GetLoadWindow(), window);
    EXPECT_EQ(PixelsOf(GetVolume()), m_pixels);

    m_project.UnloadImages();
    // Thresholding needs the voxels and so tries to load the images again. That fails at the
    // damaged file, and the mask keeps the result of the first threshold instead of being emptied
    // or half filled.
    m_project.ThresholdMask(200, 255, 1);
    EXPECT_TRUE(m_project.AreImagesUnloaded());
    EXPECT_EQ(m_project.GetMaskVolume()->CountVoxels(1), voxels);
    EXPECT_EQ(GetVolume().GetLogicalExtent(), m_project.GetMaskVolume()->GetLogicalExtent());
    // One message comes from the failed reload and one from the threshold.
    EXPECT_THAT(TakeMessages(), AllOf(SizeIs(2), Each(HasSubstr("Image009.img"))));
}

TEST(ProjectImages, MasksOfAnotherSizeAreNotAttached)
{
    const MPathName path = WriteSavedTestProject(BallScan());
    // Two files now have the same position, so one is dropped and the volume is a slice shorter
    // than the saved masks.
    ASSERT_TRUE(path.WithFileName("Image005.img").CopyFileFrom(path.WithFileName("Image004.img")));
    Sandbox::Current().answers = {Answer::No};
    EXPECT_FALSE(OpenTestProject(path));
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr(
                                    "Segment1.sgd was made for images of another size, and there is no sound "
                                    "backup")));

    const auto document = OpenTestProject(path);
    ASSERT_TRUE(document);
    // The new masks get a name of their own, so saving them does not overwrite the file that did
    // not fit.
    EXPECT_THAT(document->GetProject().GetSegmentationFiles().names, ElementsAre("Segment2.sgd"));
    EXPECT_EQ(document->GetMasks().GetExtent().z, document->GetProject().GetImageVolume()->GetSliceCount());
}

TEST(ProjectImages, AWorkingCopyLeavesTheOpenProjectAlone)
{
    const auto document = OpenTestProject(WriteSavedTestProject(BallScan()));
    const MProject& open = document->GetProject();
    MProject copy;
    copy.CopyImageSettingsFrom(open, true);
    // The copy has the path of the open project, so this writes over the file that the open one
    // was read from.
    ASSERT_TRUE(copy.RemoveImageFile("Image000.img") && copy.Write());
    copy.GetScanGeometry()->pixelSize = 9;
    // The geometry is reached through a pointer, so this would fail if the two projects shared it.
    EXPECT_EQ(open.GetScanGeometry()->pixelSize, 0.5);

    MProject reopened;
    ASSERT_TRUE(reopened.Read(open.GetPath()) && reopened.ReadImages() && reopened.ReadSegmentation());
    EXPECT_EQ(reopened.GetImageVolume()->GetSliceCount(), 19);
    EXPECT_EQ(reopened.GetPatientName(), open.GetPatientName());
    // With an image gone the old masks no longer fit, and the project on the disk starts with
    // masks under a new name.
    EXPECT_THAT(reopened.GetSegmentationFiles().names, ElementsAre("Segment2.sgd"));
}

} // namespace
