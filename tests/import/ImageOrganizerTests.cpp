/*
 * Checks how MImageOrganizer lists the converted images of a project and of one scanned folder,
 * and how Apply carries a changed choice into the project. The tests mostly follow one path: build
 * an organizer from a project, scan a folder, find entries by name and position, add or remove
 * them by index, then compare the project's positions, file names or file bytes after Apply. The
 * fixture supplies a project and a folder that overlap at position 1, while the last test builds a
 * project of its own.
 */
#include "core/support/OlderHeaderText.h"
#include "import/MImageOrganizer.h"
#include "project/MProject.h"
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

// One entry reduced to what the tests compare. The name alone would not tell entries apart,
// because both folders use the same file names: Image001.img lies at 1 in the project and at 5 in
// the other folder.
struct Listed {
    std::string name;
    float position;
    bool inProject;
    bool operator==(const Listed&) const = default;
};

// GoogleTest finds this overload through the namespace of Listed and uses it to print entries
// readably when a comparison fails.
void PrintTo(const Listed& entry, std::ostream* stream)
{
    *stream << entry.name << " at " << entry.position << (entry.inProject ? " (in project)" : "");
}

std::vector<Listed> ListOf(const MImageOrganizer& organizer)
{
    std::vector<Listed> listed;
    for (const MImageFileEntry& entry : organizer.GetEntries())
        listed.push_back({entry.path.GetFileName(), entry.info.slicePosition, entry.inProject});
    return listed;
}

/// The index of the entry with that name and position.
int Find(const MImageOrganizer& organizer, const std::string& name, float position)
{
    const std::vector<MImageFileEntry>& entries = organizer.GetEntries();
    for (int index = 0; index < std::ssize(entries); ++index) {
        // The position is compared exactly, so a caller has to pass the same float that was read
        // from the image header.
        if (entries[index].path.GetFileName() == name && entries[index].info.slicePosition == position)
            return index;
    }
    // A miss fails the test without stopping it. The caller goes on with index 0, which needs a
    // list that is not empty.
    ADD_FAILURE() << name << " at " << position << " is not listed";
    return 0;
}

class ImageOrganizer : public Test {
protected:
    ImageOrganizer()
    {
        TestScan scan;
        scan.positions = {0, 1, 2};
        projectPath = WriteTestProject(scan);
        EXPECT_TRUE(project.Read(projectPath) && project.ReadImages());

        // The same scan at 1 and 5, and at 7 an image of someone else.
        scan.positions = {1, 5, 7};
        const std::vector<MPathName> others = scan.WriteImageFiles(TempPath("other"));
        scan.patientName = "Someone^Else";
        // The third image of a full set under another patient name overwrites the one at 7. The
        // folder then holds two images that match the project, at 1 and 5, and one that differs in
        // its patient.
        EXPECT_TRUE(others[2].CopyFileFrom(scan.WriteImageFiles(TempPath("else"))[2]));
        WriteBytes(MPathName(TempPath("other/notes.txt")), Bytes{'n', 'o'});
    }

    MPathName projectPath;
    MProject project;
    const MPathName other = MPathName::Directory(TempPath("other"));
};

TEST_F(ImageOrganizer, ListsOnlyConvertedImagesAndHidesTheIncompatibleOnesWhenAsked)
{
    MImageOrganizer organizer(project);
    const std::vector<Listed> own{
        {"Image000.img", 0, true}, {"Image001.img", 1, true}, {"Image002.img", 2, true}};
    EXPECT_EQ(ListOf(organizer), own);

    // With true, the image at 7 is left out; the same scan with false lists it too.
    organizer.ScanFolder(other, true);
    std::vector<Listed> expected = own;
    expected.insert(expected.end(), {{"Image000.img", 1, false}, {"Image001.img", 5, false}});
    EXPECT_THAT(ListOf(organizer), UnorderedElementsAreArray(expected));

    organizer.ScanFolder(other, false);
    expected.push_back({"Image002.img", 7, false});
    EXPECT_THAT(ListOf(organizer), UnorderedElementsAreArray(expected));
    EXPECT_FALSE(organizer.IsCompatible(organizer.GetEntries()[Find(organizer, "Image002.img", 7)].info));

    // The project's own folder adds nothing that is listed already, and another folder replaces the last.
    organizer.ScanFolder(MPathName::Directory(projectPath.GetDirectory()), false);
    EXPECT_EQ(ListOf(organizer), own);
}

TEST_F(ImageOrganizer, AnAddedImageTakesThePlaceOfTheOneAtItsPosition)
{
    MImageOrganizer organizer(project);
    organizer.ScanFolder(other, true);
    organizer.AddToProject(Find(organizer, "Image000.img", 1));
    organizer.AddToProject(Find(organizer, "Image001.img", 5));
    // Adding the outside image at 1 has taken the project's own image at 1 out, without a call to
    // RemoveFromProject.
    EXPECT_FALSE(organizer.GetEntries()[Find(organizer, "Image001.img", 1)].inProject);

    ASSERT_TRUE(organizer.Apply(project));
    EXPECT_THAT(project.GetSlicePositions(), ElementsAre(0, 1, 2, 5));
    // The image added at 5 was called Image001.img in its folder, but it does not bring that name
    // into the project.
    EXPECT_THAT(project.GetImageFiles(), Not(Contains("Image001.img")));
    EXPECT_EQ(ReadBytes(project.GetImagePath(1)), ReadBytes(other.WithFileName("Image000.img")));
    EXPECT_EQ(ReadBytes(project.GetImagePath(3)), ReadBytes(other.WithFileName("Image001.img")));
}

TEST_F(ImageOrganizer, WhatIsTakenOutAndPutBackLeavesTheProjectAsItWas)
{
    MImageOrganizer organizer(project);
    organizer.ScanFolder(other, true);
    // Both indices are used again after entries were added and removed, so the test relies on
    // these calls leaving the order of the entries alone.
    const int own = Find(organizer, "Image001.img", 1);
    const int outside = Find(organizer, "Image000.img", 1);
    organizer.RemoveFromProject(own);
    organizer.AddToProject(outside);
    // This puts the project's own image back at 1 and displaces the outside one, so Apply has
    // nothing to change.
    organizer.AddToProject(own);
    organizer.RemoveFromProject(Find(organizer, "Image002.img", 2));
    organizer.AddToProject(Find(organizer, "Image002.img", 2));

    const MTextArray before = project.GetImageFiles();
    ASSERT_TRUE(organizer.Apply(project));
    EXPECT_EQ(project.GetImageFiles(), before);
    EXPECT_THAT(project.GetSlicePositions(), ElementsAre(0, 1, 2));
}

TEST_F(ImageOrganizer, ANewProjectTakesAnyImage)
{
    MProject empty;
    empty.SetPath(MPathName(TempPath("new/New.vpj")));
    MImageOrganizer organizer(empty);
    organizer.ScanFolder(other, true);
    // Incompatible images are to be hidden here, yet all three are listed, even the other
    // patient's: a project without images has nothing to compare them with.
    EXPECT_THAT(ListOf(organizer), SizeIs(3));
    for (const MImageFileEntry& entry : organizer.GetEntries())
        EXPECT_TRUE(organizer.IsCompatible(entry.info));
}

TEST_F(ImageOrganizer, WithoutAReadableFirstImageNothingIsCompatible)
{
    // The file is spoilt after the fixture has read the project and before the organizer is built.
    // The organizer then drops this image from its list and has no reference for the folder's
    // images, so none of those appear.
    WriteBytes(project.GetImagePath(0), Bytes{1, 2, 3});
    MImageOrganizer organizer(project);
    organizer.ScanFolder(other, true);
    EXPECT_EQ(ListOf(organizer), (std::vector<Listed>{{"Image001.img", 1, true}, {"Image002.img", 2, true}}));
}

TEST(ImageOrganizerOfMixedBuilds, ListsAndPlacesImagesOfAnEarlierBuildWithThoseOfNow)
{
    // Earlier builds wrote this pixel size, tilt and these positions with three decimals.
    TestScan scan;
    scan.pixelSize = 0.48828125F;
    scan.gantryTilt = -7.0625F;
    scan.positions = {10.1111F, 10.7778F, 11.4444F};
    MProject project;
    ASSERT_TRUE(project.Read(WriteTestProject(scan)) && project.ReadImages());
    const MPathName older = MPathName::Directory(TempPath("older"));
    for (const MPathName& image : scan.WriteImageFiles(older.GetFullPath()))
        ASSERT_NO_FATAL_FAILURE(WriteWithThreeDecimals(image));

    MImageOrganizer organizer(project);
    organizer.ScanFolder(older, true);
    EXPECT_THAT(ListOf(organizer), Contains(Listed{"Image001.img", 10.778F, false}));
    // Three images of the project and three older ones: the rounded pixel size and tilt do not
    // make the older ones incompatible.
    EXPECT_THAT(ListOf(organizer), SizeIs(6));
    // 10.7778 was written as 10.778. The two differ by about 0.0002 and still count as one
    // position, so the older image replaces the project's second one instead of becoming a fourth.
    organizer.AddToProject(Find(organizer, "Image001.img", 10.778F));
    ASSERT_TRUE(organizer.Apply(project));
    EXPECT_THAT(project.GetSlicePositions(), ElementsAre(10.1111F, 10.778F, 11.4444F));
    EXPECT_EQ(ReadBytes(project.GetImagePath(1)), ReadBytes(older.WithFileName("Image001.img")));
}

} // namespace
