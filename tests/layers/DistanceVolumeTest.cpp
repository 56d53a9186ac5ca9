/*
 * Checks how a volume of distances is stored in a 3dd file and read back, from whole files down to
 * single damaged bytes. Speck is a tiny volume and SpeckBytes the exact file expected for it;
 * Replaced alters some of those bytes, and OpenBytes puts the result on disk for M3ddFile to open.
 * Larger volumes are made from functions that give a grey value for each point. TakeMessages
 * empties the message list, so messages have to be collected in the order they arise.
 */
#include "contours/tracing/ImaContours.h"
#include "contours/tracing/ImaDistances.h"
#include "layers/support/TestVolume.h"
#include "platform/FileSystem.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

/// One slice of 4 x 3 pixels, in which only pixel (1, 1) is inside.
TestVolume Speck()
{
    return {.header = {.size = {4, 3, 1}, .pixelSize = 1, .orientation = "RPB", .patientName = "Doe"},
            .firstPosition = -1.5F,
            .grey = [](Vec3d point) { return point.x == 1 ? 5000 : 1249; }};
}

// Built by hand so that a change in the writer shows up. Other tests patch these bytes, so the
// padding has to match what they search for, such as the four blanks before the 4 of X_SIZE.
std::string SpeckBytes()
{
    std::string bytes =
        "FILE_TYPE\tKESTRELVANE_3D\r\nVERSION\t   1.320\r\nHEADER_SIZE\t  512\r\n"
        "X_SIZE\t    4\r\nY_SIZE\t    3\r\nZ_SIZE\t    1\r\nPIXEL_SIZE\t   1.000\r\n"
        "GANTRY_TILT\t   0.000\r\nORIENTATION\tRPB\r\nRIGHT_HANDED\t  0\r\nPATIENT_NAME\tDoe\r\n"
        "INSTITUTE\t\r\nLABEL_POS\t256\r\nHEADER_END\r\n";
    // Growing a string adds zero bytes. The header text is padded to 256, where LABEL_POS puts the
    // label block, and that block to 512, the HEADER_SIZE.
    bytes.resize(256);
    bytes += "VERSION 1.20\nFILE_TYPE KESTRELVANE_LABEL_FILE\n\x10";
    bytes.resize(512);
    return bytes + "\0\1\0\2\0\1\0\1\0\0\0\0"s // data box
           + "\x10\2\0\0"s                     // slice table
           + "\x10\xB6\xFD\xFF"s               // height
           + "\1\1\1"s                         // run counts
           + "\x10\1\xE8"s + "\x30\0\xE8\x4B\x80"s + "\x10\1\xE8"s + "\x50\0\0\0"s;
}

// Changes the first match only. The text has to occur, as replace throws for the position that
// find gives otherwise.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to)
{
    return bytes.replace(bytes.find(from), from.size(), to);
}

bool OpenBytes(M3ddFile& file, const std::string& bytes)
{
    WriteText(TempPath("given.3dd"), bytes);
    return file.Open(TempPath("given.3dd"));
}

TEST(DistanceVolume, HasTheStoredLayout)
{
    ASSERT_TRUE(Speck().Write(TempPath("a.3dd")));
    EXPECT_EQ(ReadText(TempPath("a.3dd")), SpeckBytes());

    M3ddFile file;
    MImageBuffer32 image;
    ASSERT_TRUE(OpenBytes(file, SpeckBytes()));
    EXPECT_EQ(file.GetHeader().patientName, "Doe");
    EXPECT_EQ(file.GetDataBox(), (Box3i{{1, 1, 0}, {2, 1, 0}}));
    EXPECT_EQ(file.ReadSlice(image, 0), -1.5F);
    // The marker of a zero distance is 0 again, and what follows it is outside.
    EXPECT_THAT(std::vector(image.GetRow(1).begin(), image.GetRow(1).end()), ElementsAre(-24, 75, 0, -100));
}

TEST(DistanceVolume, GivesBackASphere)
{
    constexpr Vec3d kCentre{24.2, 22.6, 0.4};
    const TestVolume sphere{.header = {.size = {110, 96, 2}, .pixelSize = 0.5F},
                            .grey = [&](Vec3d point) { return 1250 + 400 * (20 - Length(point - kCentre)); }};
    ASSERT_TRUE(sphere.Write(TempPath("a.3dd")));
    M3ddFile file;
    MImageBuffer32 slices[2];
    ASSERT_TRUE(file.Open(TempPath("a.3dd")) && file.ReadSlice(slices[1], 1) && file.ReadSlice(slices[0], 0));
    // Distances are in hundredths of a pixel. This pixel lies at (24, 22.5) mm, about 19.5 mm or
    // 39 pixels inside the surface. The next one is at x = 54 mm, 9.8 mm or 19.6 pixels outside.
    EXPECT_NEAR(slices[0].At(48, 45), 4000, 200);
    EXPECT_NEAR(slices[0].At(108, 45), -1960, 50);

    // Heights are in 1/10000 mm. A layer at 4000 passes through the centre's z of 0.4, so its
    // contour must have the full radius of 20 mm.
    slices[1].SetHeight(10000);
    MImageBuffer16 equator;
    equator.SetHeight(4000);
    ImaInterpolateLayers(slices[0], slices[1], equator);
    MSliceLayer layer;
    ASSERT_EQ(ImaFindContours(layer, equator, kLayerLevel, 0.5F), 1);
    for (const Vec2i point : layer.contours.GetLoops()[0].points)
        ASSERT_NEAR(Length(point.As<double>() / 1e4 - kCentre.XY()), 20, 0.25);
}

TEST(DistanceVolume, KeepsTheEdgesOfAnEditedMaskStraight)
{
    // Outside an edited mask the grey values are just below the level, so their distances are all 0.
    const auto inside = [](double x, double y) { return x >= 5 && x <= 30 && y >= 7 && y <= 20; };
    const TestVolume square{.header = {.size = {40, 30, 1}, .pixelSize = 1},
                            .grey = [&](Vec3d point) { return inside(point.x, point.y) ? 2500 : 1249; }};
    ASSERT_TRUE(square.Write(TempPath("a.3dd")));
    M3ddFile file;
    MImageBuffer32 image;
    ASSERT_TRUE(file.Open(TempPath("a.3dd")) && file.ReadSlice(image, 0));
    for (int i = 0; i < 40 * 30; ++i)
        ASSERT_EQ(image.GetData()[i] > 0, inside(i % 40, i / 40)) << i;
    // The or of two values is 0 only if both are, where a sum could cancel out.
    for (int x = 5; x <= 30; ++x)
        EXPECT_EQ(image.At(x, 6) | image.At(x, 21), 0) << x;
    for (int y = 7; y <= 20; ++y)
        EXPECT_EQ(image.At(4, y) | image.At(31, y), 0) << y;
}

TEST(DistanceVolume, ReadsSkippedSlicesAsEmptyAndReportsMissingOnes)
{
    M3ddFile file;
    file.SetHeader({.size = {4, 3, 4}, .pixelSize = 1});
    // Three of the four slices in the header are stored, the first and the third as skipped ones
    // without an image.
    ASSERT_TRUE(file.Create(TempPath("a.3dd")) && file.WriteSlice({}, 1, 2, 7, true)
                && file.WriteSlice(Speck().MakeImage(0), 1250, kOpenBand, 8)
                && file.WriteSlice({}, 1, 2, 9, true) && file.Close() && file.Open(TempPath("a.3dd")));
    MImageBuffer32 image;
    // One image serves all the reads, so slice 2 also shows that the 75 left by slice 1 is
    // overwritten.
    for (const int slice : {0, 1, 2}) {
        EXPECT_EQ(file.ReadSlice(image, slice), 7 + slice);
        EXPECT_EQ(image.At(1, 1), slice == 1 ? 75 : -kFarDistance);
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(file.ReadSlice(image, 3) || file.ReadSliceHeight(4));
    EXPECT_THAT(TakeMessages(), ElementsAre("End of the 3dd file", "End of the 3dd file"));
}

TEST(DistanceVolume, FollowsTheVersionRules)
{
    const std::string box = "\0\1\0\2\0\1\0\1\0\0\0\0"s;
    const std::string swappedBox = "\1\0\2\0\1\0\1\0\0\0\0\0"s;
    const std::string otherType = Replaced(SpeckBytes(), "VANE_3D", "VANE_XX");
    // A box of version 1.100 is understood in either byte order. At 1.190 the swapped bytes are
    // taken as they stand, so 1 becomes 256 and 2 becomes 512. Version 1.080 gets the whole size
    // as its box, though box bytes are present.
    const std::pair<std::string, Box3i> readable[] = {
        {Replaced(otherType, "1.320", "1.250"), {{1, 1, 0}, {2, 1, 0}}},
        {Replaced(otherType, "1.320", "1.100"), {{1, 1, 0}, {2, 1, 0}}},
        {Replaced(Replaced(otherType, "1.320", "1.100"), box, swappedBox), {{1, 1, 0}, {2, 1, 0}}},
        {Replaced(Replaced(otherType, "1.320", "1.190"), box, swappedBox), {{256, 256, 0}, {512, 256, 0}}},
        {Replaced(otherType, "1.320", "1.080"), {{0, 0, 0}, {4, 3, 1}}}};
    M3ddFile file;
    for (const auto& [bytes, dataBox] : readable) {
        ASSERT_TRUE(OpenBytes(file, bytes));
        EXPECT_EQ(file.GetDataBox(), dataBox);
    }
    // The 515 bytes end three bytes into the data box. The sizes of 65535 are as wide as the text
    // they replace, so only the claimed size disagrees with the file's length.
    const std::pair<std::string, std::string> refused[] = {
        {Replaced(SpeckBytes(), "1.320", "2.000"), "Incompatible file version : 2.00 (current 1.32)\n"},
        {otherType, "Incompatible file version : 1.32 (current 1.32)\n"},
        {"", "Incompatible file version : 0.00 (current 1.32)\n"},
        {SpeckBytes().substr(0, 515),
         "Unable to open 3D File\nThe file is damaged: " + TempPath("given.3dd")},
        {Replaced(Replaced(SpeckBytes(), "    4", "65535"), "    3", "65535"),
         "Unable to open 3D File\nThe file is damaged: " + TempPath("given.3dd")}};
    for (const auto& [bytes, message] : refused) {
        EXPECT_FALSE(OpenBytes(file, bytes) || file.IsOpen());
        EXPECT_THAT(TakeMessages(), ElementsAre(message));
    }
}

TEST(DistanceVolume, RefusesADamagedSlice)
{
    const std::string good = SpeckBytes();
    // Two changed bytes and a cut through the last row. Opening still succeeds, since the rows are
    // checked when the slice is read.
    for (const std::string& bytes :
         {Replaced(good, "\x50\0\0\0"s, "\x51\0\0\0"s), Replaced(good, "\x30\0\xE8"s, "\x30\2\xE8"s),
          good.substr(0, good.size() - 6)}) {
        M3ddFile file;
        MImageBuffer32 image;
        ASSERT_TRUE(OpenBytes(file, bytes));
        EXPECT_FALSE(file.ReadSlice(image, 0));
        EXPECT_THAT(TakeMessages(), ElementsAre("Checksum error in uncompressing images"));
    }
}

TEST(DistanceVolume, LeavesNoFileWhenASliceCannotBeStored)
{
    TestVolume volume{.header = {.size = {4200, 3, 1}, .pixelSize = 1}};
    // Columns 1, 9, 17 and so on up to 4193 are bright, which makes 525 separate stretches in a
    // row.
    volume.grey = [](Vec3d point) { return std::fmod(point.x, 8) == 1 ? 2000 : 0; };
    EXPECT_FALSE(volume.Write(TempPath("a.3dd")));
    EXPECT_THAT(TakeMessages(), ElementsAre("IMA-Error : number entries too high in compression"));
    volume.grey = [](Vec3d point) { return point.x == 4150 ? 2000 : 0; };
    EXPECT_FALSE(volume.Write(TempPath("a.3dd")));
    {
        // The header and label block fit into 520 bytes but the data box after them does not, so
        // writing breaks off midway.
        const FileSizeLimit limit(520);
        EXPECT_FALSE(Speck().Write(TempPath("a.3dd")));
    }
    EXPECT_THAT(ListFolder(TempPath()), IsEmpty());
    EXPECT_FALSE(Speck().Write(TempPath("missing/a.3dd")));
    // Only the last failure is listed, so the two before it added no message.
    EXPECT_THAT(TakeMessages(), ElementsAre("Unable to open 3D File.\nNo such file or directory: "
                                            + TempPath("missing/a.3dd")));
}

} // namespace
