/*
 * Checks the image file from both sides: the exact bytes of header and body, agreement with a
 * separate Python decoder, refusal of damaged files and a write that runs out of room. MImageFile
 * holds the header fields and puts them before the body as text, while the image buffer supplies
 * the pixels, plain or packed.
 */
#include "imaging/files/MImageFile.h"
#include "imaging/support/TestScan.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <random>

namespace {

bool CanLoad(const std::string& content)
{
    // Each call overwrites the same file, so no case sees the content of another.
    WriteText(TempPath("changed.img"), content);
    MCompressedImage image;
    return MImageFile().Load(TempPath("changed.img"), image);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // If `from` is not found, replace throws std::out_of_range, so a case that no longer matches
    // the header ends the test instead of passing unchanged.
    return text.replace(text.find(from), from.size(), to);
}

} // namespace

TEST(ImageFile, HasTheStoredLayout)
{
    MCompressedImage image;
    image.Attach({0x0102, 3}, 1, 2);
    MImageFile file;
    file.SetInfo({2, 1, 0.48828125F, "RAB", "Doe^John", -12.5F, 100.25F});
    file.SetValueRange({0, 4095});
    ASSERT_TRUE(file.Save(TempPath("a.img"), image));

    // VALUE_RANGE holds both limits in one number, the upper one in the high 16 bits: 4095 * 65536
    // + 0 = 268369920.
    std::string expected = "FILE_TYPE\tKESTRELVANE_IMAGE_FILE\r\nVERSION\t   1.300\r\nHEADER_SIZE\t  512\r\n"
                           "PIXEL_TYPE\tUS\r\nX_SIZE\t    2\r\nY_SIZE\t    1\r\nCOMPRESSION_TYPE\t    0\r\n"
                           "VALUE_RANGE\t268369920\r\nPIXEL_SIZE\t0.48828125\r\nGANTRY_TILT\t -12.500\r\n"
                           "SLICE_POS\t 100.250\r\nPATIENT_NAME\tDoe^John\r\nPATIENT_ORIENTATION\tRAB\r\n"
                           "HEADER_END\r\n";
    // Zero bytes fill the header up to the size it states. The pixels follow low byte first, so
    // 0x0102 is 2, 1.
    expected.resize(512);
    EXPECT_EQ(ReadText(TempPath("a.img")), expected + std::string("\2\1\3\0", 4));

    MImageFile reader;
    MImageBuffer16 plain;
    ASSERT_TRUE(reader.Load(TempPath("a.img"), plain));
    EXPECT_EQ(plain.At(0, 0), 0x0102);
    EXPECT_EQ(reader.GetValueRange(), (MGreyRange{0, 4095}));
    // The slice position does not count as a difference, 100.25 against 0, but a change of case in
    // the name does.
    EXPECT_FALSE(reader.GetInfo().Differs({2, 1, 0.48828125F, "RAB", "Doe^John", -12.5F, 0}));
    EXPECT_TRUE(reader.GetInfo().Differs({2, 1, 0.48828125F, "RAB", "DOE^JOHN", -12.5F, 0}));
}

TEST(ImageFile, AnIndependentDecoderReturnsAPackedImageExactly)
{
    constexpr int kColumns = 301;
    constexpr int kRows = 40;
    // The fixed seed and the plain remainders give the same image on each run.
    std::mt19937 random(7);
    std::vector<uint16_t> pixels(kColumns * kRows);
    int value = 1000;
    for (uint16_t& pixel : pixels) {
        // Steps of -140 to 140 go past the 127 that fits a one-byte difference, so the rows mix
        // runs with whole values. About one pixel in 50 jumps anywhere.
        const int step = static_cast<int>(random() % 281) - 140;
        value = random() % 50 == 0 ? random() % 4096 : std::clamp(value + step, 0, 4095);
        // Clearing what lies below 600 here, the same threshold Compress gets, leaves packing
        // nothing to lose. The result can then be compared exactly, and the zeros put gaps into
        // the rows.
        pixel = value < 600 ? 0 : value;
    }
    MCompressedImage image;
    image.Attach(pixels, kRows, kColumns);
    ASSERT_TRUE(image.Compress(600, 4095));
    ASSERT_TRUE(MImageFile().Save(TempPath("a.img"), image));

    const ToolResult result =
        RunPython("tests/imaging/read_image_file.py", {TempPath("a.img"), TempPath("a.raw")});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(ReadText(TempPath("a.raw")),
              std::string(reinterpret_cast<char*>(pixels.data()), pixels.size() * 2));

    MCompressedImage loaded;
    ASSERT_TRUE(MImageFile().Load(TempPath("a.img"), loaded) && loaded.Decompress());
    EXPECT_EQ(loaded.Detach(), pixels);
}

TEST(ImageFile, RefusesDamagedFiles)
{
    for (const bool packed : {false, true}) {
        const TestScan scan{.positions = {0}, .packed = packed};
        const std::string good = ReadText(scan.WriteImageFiles(TempPath())[0]);
        // Each replacement below has the length of what it replaces, so one field changes while
        // the body stays where the header says.
        const std::string compression = packed ? "TYPE\t    1" : "TYPE\t    0";
        EXPECT_TRUE(CanLoad(good));
        // Another version number does not count as damage.
        EXPECT_TRUE(CanLoad(Replaced(good, "1.300", "1.400")));
        EXPECT_FALSE(CanLoad(good.substr(0, good.size() - 1)));
        EXPECT_FALSE(CanLoad(Replaced(good, compression, "TYPE\t    2")));
        EXPECT_FALSE(CanLoad(Replaced(good, "\tUS", "\tUB")));
        EXPECT_FALSE(CanLoad(Replaced(good, "IMAGE_FILE", "OTHER_FILE")));
        // The header now promises 65535 columns where the body has 48.
        EXPECT_FALSE(CanLoad(Replaced(good, "X_SIZE\t   48", "X_SIZE\t65535")));
    }
}

TEST(ImageFile, AFullDiskFailsTheSaveAndLeavesNoFile)
{
    const MCompressedImage image = TestScan{.packed = false}.MakeImage(0);
    // The limit of 1000 bytes falls after the 512-byte header, among the pixels, so the save fails
    // partway and has to remove what it wrote. It must come after the image and stay in scope
    // during the save.
    const FileSizeLimit limit(1000);
    EXPECT_FALSE(MImageFile().Save(TempPath("a.img"), image));
    EXPECT_FALSE(MPathName(TempPath("a.img")).Exists());
}

TEST(ImageFile, ProjectSlicesComeInTheRowOrderOfTheVolume)
{
    for (const bool packed : {false, true}) {
        // The grey value spells out its place, x + 100 y. With five rows, 407 in row 0 means y = 4
        // and 107 in row 3 means y = 1, so the rows run from the highest y down.
        const TestScan scan{
            .rows = 5, .pixelSize = 1, .positions = {2, 3.5F}, .packed = packed, .grey = [](Vec3d point) {
                return point.x + 100 * point.y;
            }};
        const MPeloryProjectInfo info = scan.MakeProjectInfo(TempPath());
        MImageBuffer16 image;
        // Loading returns the position of the slice, and nothing for an index past the last one.
        EXPECT_EQ(info.LoadSliceImage(1, image), 3.5F);
        EXPECT_EQ(image.At(7, 0), 407);
        EXPECT_EQ(image.At(7, 3), 107);
        EXPECT_FALSE(info.LoadSliceImage(2, image));
    }
}

TEST(ImageFile, WritesValuesOfAnotherSizeInTheHeadersPixelType)
{
    MImageBuffer16 image;
    image.Attach({0, 200, 300, 65535}, 1, 4);
    struct Case {
        const char* type;
        std::string body;
    };
    const auto bytes = [](auto... values) {
        std::string text;
        for (const auto value : {values...})
            text.append(reinterpret_cast<const char*>(&value), sizeof value);
        return text;
    };
    // Narrow types saturate: in UB, 200 is octal 310 and the larger values become 255, while
    // signed B stops at 127. The empty body marks C as a type that WriteImage must refuse.
    for (const Case& test :
         {Case{"UB", std::string("\0\310\377\377", 4)}, Case{"B", std::string("\0\177\177\177", 4)},
          Case{"UL", bytes(0U, 200U, 300U, 65535U)}, Case{"L", bytes(0, 200, 300, 65535)},
          Case{"F", bytes(0.0F, 200.0F, 300.0F, 65535.0F)}, Case{"C", {}}}) {
        SCOPED_TRACE(test.type);
        MImageFile file;
        // The fields are set by hand because the header's type, not that of the buffer, decides
        // how the pixels are stored.
        file.Field(ImageField::PixelType).SetString(test.type);
        file.Field(ImageField::XSize).SetLong(4);
        file.Field(ImageField::YSize).SetLong(1);
        file.Field(ImageField::CompressionType).SetUShort(0);
        ASSERT_TRUE(file.OpenWrite(TempPath("a.img")) && file.WriteHeader());
        const bool written = file.WriteImage(image);
        EXPECT_EQ(written, !test.body.empty());
        if (!written)
            continue;
        const auto headerSize = static_cast<size_t>(file.GetHeaderSize());
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(ReadText(TempPath("a.img")).substr(headerSize), test.body);
    }
}
