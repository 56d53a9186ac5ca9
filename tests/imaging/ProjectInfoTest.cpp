/*
 * Checks that a project description is stored byte for byte as expected, is read back from two
 * layouts, and is compared with the description in a plan. Describe builds the descriptions from
 * small test volumes. MismatchDialog stands in for the user: Compare hands it the differences, it
 * keeps them for the test and declines.
 */
#include "core/MServiceSlot.h"
#include "core/io/MMemoryStream.h"
#include "core/support/ChunkBytes.h"
#include "imaging/support/TestScan.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

// Each call makes its own volume, so changing the geometry of one description does not reach
// another.
MPeloryProjectInfo Describe(std::vector<float> positions)
{
    TestScan scan;
    scan.positions = std::move(positions);
    MPeloryProjectInfo info;
    info.Describe(scan.MakeVolume());
    info.patientName = "Doe";
    return info;
}

struct MismatchDialog : MPlanningMismatchDialog {
    bool ConfirmMismatch(std::span<const MPlanningDifference> differences) override
    {
        // The span belongs to the caller, so the differences are copied. Refusing makes Compare
        // return false.
        rows.assign(differences.begin(), differences.end());
        return false;
    }

    std::vector<MPlanningDifference> rows;
    // Declared last, so the dialog is entered after `rows` exists and withdrawn before `rows` is
    // destroyed.
    MServiceSlot<MPlanningMismatchDialog> slot{this};
};

TEST(ProjectInfo, IsStoredFieldByFieldAndReadWithOrWithoutTheVersion)
{
    // Joins its numbers as little-endian bytes; the fold needs at least one argument.
    const auto shorts = [](auto... numbers) { return (LittleEndian(static_cast<uint16_t>(numbers)) + ...); };
    const auto floats = [](auto... numbers) { return (LittleEndian(static_cast<float>(numbers)) + ...); };
    // The name follows its 16-bit length. Two slices without a gap give the same dimensions twice,
    // and the positions 7 and 9 come last.
    const std::string body = shorts(3) + "Doe" + shorts(0) + floats(0.5, 2, 2) + "RAB" + floats(0)
                             + LittleEndian(0) + shorts(48, 32, 2, 48, 32, 2) + floats(7, 9);
    const std::string current = ChunkBytes("PELINF", 2, 1, ChunkBytes("DATA", 1, 1, body + "\1\2\3\4"));

    MPeloryProjectInfo info = Describe({7, 9});
    info.programVersion = {1, 2, 3, 4};
    MMemoryStream written;
    ASSERT_TRUE(info.Write(written));
    EXPECT_THAT(written.CopyBytes(), ElementsAreArray(Bytes(current.begin(), current.end())));

    // The second layout has the body directly in the outer chunk and no program version, so
    // reading fills in the stored default.
    for (const std::string& stored : {current, ChunkBytes("PELINF", 1, 0, body)}) {
        const Bytes bytes(stored.begin(), stored.end());
        MMemoryStream stream(bytes);
        MPeloryProjectInfo read;
        ASSERT_TRUE(read.Read(stream));
        EXPECT_TRUE(info.Compare(read));
        EXPECT_EQ(read.programVersion,
                  stored == current ? info.programVersion : MVersionInfo::GetStoredVersion());
    }
}

TEST(ProjectInfo, ShowsEveryDifferenceFromAPlan)
{
    MPeloryProjectInfo planning = Describe({1, 2, 3, 4});
    planning.patientName = "Roe";
    planning.geometry->pixelSize = 0.25;
    planning.tiltState = TiltState::Negative;

    MismatchDialog dialog;
    EXPECT_FALSE(Describe({0, 1, 2}).Compare(planning));
    // The positions 1 and 2 are in both and are not listed. "Removed" is a slice that the plan
    // lacks, "Added" one that just the plan has.
    const std::vector<MPlanningDifference> expected{
        {"Patient Name", "Doe", "Roe"},
        {"Pixel Size", "0.500000", "0.250000"},
        {"Gantry Tilt State", "Neutral", "Negative"},
        {"Dimensions", "48 x 32 x 3", "48 x 32 x 4"},
        {"Logical Dimensions", "48 x 32 x 3", "48 x 32 x 4"},
        {"Slice at 0.000", "", "Removed"},
        {"Slice at 3.000", "", "Added"},
        {"Slice at 4.000", "", "Added"},
    };
    EXPECT_EQ(dialog.rows, expected);
}

TEST(ProjectInfo, APlanOfTheSameScanMatchesWhereItsFilesHeldThreeDecimals)
{
    // The project's images give every digit; older files held the plan's.
    MPeloryProjectInfo project = Describe({0.3333F, 0.6667F, 1.0F});
    *project.geometry = {.gantryTilt = -12.3456F, .pixelSize = 0.48828125F, .sliceDistance = 0.3259F};
    project.geometry->originalSliceDistance = 0.3333F;
    project.slicePositions = {0.3333F, 0.6667F, 1.0F};
    MPeloryProjectInfo planning = Describe({0.333F, 0.667F, 1.0F});
    *planning.geometry = {.gantryTilt = -12.346F, .pixelSize = 0.488F, .sliceDistance = 0.326F};
    planning.geometry->originalSliceDistance = 0.333F;
    planning.slicePositions = {0.333F, 0.667F, 1.0F};

    MismatchDialog dialog;
    EXPECT_TRUE(project.Compare(planning));
    EXPECT_THAT(dialog.rows, IsEmpty());

    // 0.48828125 rounds to 0.488 and 0.6667 to 0.667, so these values differ by more than lost
    // decimals. A moved slice counts as one removed and one added.
    planning.geometry->pixelSize = 0.489F;
    planning.slicePositions[1] = 0.666F;
    EXPECT_FALSE(project.Compare(planning));
    EXPECT_THAT(dialog.rows, ElementsAre(FieldsAre("Pixel Size", "0.488281", "0.489000"),
                                         FieldsAre("Slice at 0.667", "", "Removed"),
                                         FieldsAre("Slice at 0.666", "", "Added")));
}

} // namespace
