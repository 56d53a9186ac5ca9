/*
 * Reads raw images by a layout that the user describes, and checks that layout, its templates and
 * the order of the files it applies to. A reader carries settings, which say where the pixels lie,
 * and a mapping, which turns samples into grey values. In the mapping, SetRange works out add and
 * scale from the lowest and highest value, and loading a template without a range goes the other
 * way. Most tests fill in a reader by hand and then read from memory or ask about the layout.
 */
#include "core/io/MMemoryStream.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/RawLayout.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MProfileFile.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

// One row of samples and the grey values it must give; the number of expected values sets the
// width of the image.
struct MappingCase {
    const char* what;
    PixelType type;
    uint8_t swapType;
    // Added before scaling: the float 7000 with add 1000 and scale 0.5 gives (7000 + 1000) * 0.5 =
    // 4000.
    double add;
    double scale;
    // Whole-number samples are inverted before add and scale, floats afterwards by taking the grey
    // value from 4095. The float 1000 thus maps to 1000 and then gives 3095.
    bool invert;
    Bytes bytes;
    std::vector<uint16_t> expected;
};

TEST(RawReader, MapsEverySampleTypeToGreyValues)
{
    using enum PixelType;
    constexpr uint8_t kLow = MByteOrder::kLittleEndian;
    // Results are held to 0 to 4095. In the first case the little-endian bytes AC 0D are 3500,
    // which with 1024 added is 4524 and ends as 4095. A signed sample is inverted as one minus
    // itself, so 100 becomes -99 and then 925. An unsigned one is taken from its highest value, so
    // the byte 0 becomes 255 and, times 16, 4080. The last case reads the bytes 1 and 0 with the
    // high byte first, as 256.
    const MappingCase cases[] = {
        {"signed short", Short, kLow, 1024, 1, false, {0x00, 0xFC, 0, 0, 0xAC, 0x0D}, {0, 1024, 4095}},
        {"signed short inverted", Short, kLow, 1024, 1, true, {100, 0}, {925}},
        {"unsigned byte", UByte, kLow, 0, 16, false, {255, 10}, {4080, 160}},
        {"unsigned byte inverted", UByte, kLow, 0, 16, true, {0}, {4080}},
        // One minus the lowest sample is one above the highest, not the lowest again.
        {"signed byte inverted", Byte, kLow, 128, 1, true, {0x80, 0x7F}, {257, 2}},
        {"big-endian signed long",
         Long,
         MByteOrder::kBigEndian,
         0,
         0.0625,
         false,
         {0, 1, 0, 0, 0, 0, 1, 0},
         {4095, 16}},
        {"unsigned long", ULong, kLow, -100, 1, false, {0xFF, 0xFF, 0xFF, 0xFF, 50, 0, 0, 0}, {4095, 0}},
        {"unsigned long inverted", ULong, kLow, -100, 1, true, {50, 0, 0, 0}, {4095}},
        {"float",
         Float,
         kLow,
         1000,
         0.5,
         false,
         {0, 0, 0x7A, 0xC4, 0, 0, 0x7A, 0x44, 0, 0xC0, 0xDA, 0x45},
         {0, 1000, 4000}},
        {"float inverted", Float, kLow, 1000, 0.5, true, {0, 0, 0x7A, 0x44}, {3095}},
        {"shorts without the byte flag", UShort, 6, 0, 1, false, {1, 0}, {256}},
    };
    for (const MappingCase& test : cases) {
        MRawReader reader;
        reader.GetSettings().pixelType = test.type;
        reader.GetSettings().image.width = static_cast<int>(test.expected.size());
        reader.GetSettings().image.height = 1;
        reader.GetMapping() = {
            .add = test.add, .scale = test.scale, .invert = test.invert, .swapType = test.swapType};
        MMemoryStream stream(test.bytes);
        reader.AttachStream(&stream);
        // Takes the rows first and then the columns.
        MImageBuffer16 image(1, reader.GetSettings().image.width);
        ASSERT_TRUE(reader.ReadImage(image)) << test.what;
        EXPECT_EQ(image.Detach(), test.expected) << test.what;
    }
}

TEST(RawReader, FindsEachImageOfAFile)
{
    MRawReader reader;
    MReaderSettings& settings = reader.GetSettings();
    settings.image.width = settings.image.height = 256;
    settings.headerSize = 512;
    settings.interHeaderSize = 64;
    settings.image.slicePosition = 10;
    settings.sliceDistance = 2.5F;
    // Images count from 0, and each takes 256 * 256 * 2 = 131072 bytes with a gap of 64 behind it.
    // Image 2 therefore starts at 512 + 2 * 131136 = 262784, and its slice lies at 10 + 2 * 2.5 =
    // 15.
    EXPECT_EQ(reader.GetDataOffset(2), 262784);
    EXPECT_EQ(reader.ForImage(2).GetSettings().dataOffset, 262784);
    EXPECT_EQ(reader.ForImage(2).GetSettings().image.slicePosition, 15);
}

TEST(RawReader, TemplatesKeepTheirKeysInOrder)
{
    MRawReader reader;
    reader.GetSettings().pixelType = PixelType::Float;
    reader.GetMapping().SetRange(-1024, 3071);
    MProfileFile profile;
    reader.SaveSettings(profile);
    // Compares the keys, their order and the written form of the numbers, so a new key or another
    // number of decimals shows up here. AddValue is written as a whole number, unlike the scale
    // and the range.
    EXPECT_THAT(profile.GetEntries("Settings"),
                ElementsAre(Pair("Compression", "0"), Pair("HeaderSize", "0"), Pair("InterHeaderSize", "0"),
                            Pair("ImageWidth", "512"), Pair("ImageHeight", "512"), Pair("NumImages", "1"),
                            Pair("TablePosition", "0.000000"), Pair("SliceDistance", "1.000000"),
                            Pair("PixelSize", "0.500000"), Pair("GantryTilt", "0.000000"),
                            Pair("PixelType", "F"), Pair("Orientation", "XXX"), Pair("Patient", "Unknown"),
                            Pair("Institute", "Unknown"), Pair("SwapType", "7"), Pair("AddValue", "1024"),
                            Pair("ScaleValue", "1.000000"), Pair("InvertValue", "No"),
                            Pair("MinValue", "-1024.000000"), Pair("MaxValue", "3071.000000")));
    MRawReader loaded;
    loaded.LoadSettings(profile);
    EXPECT_EQ(loaded.GetSettings().pixelType, PixelType::Float);
    EXPECT_EQ(loaded.GetMapping().add, 1024);
}

TEST(RawLayout, AUsersTemplatesAreTheUsersAndAnInstalledOneStays)
{
    MRawReader layout;
    layout.GetSettings().image.width = 2;
    // The installed template has width 4 and the user's copy of the same name gets width 2, so the
    // width tells which of the two was loaded.
    ASSERT_TRUE(WriteWholeFile(InstalledFilePath("Scanner.tpl"), "[Settings]\nImageWidth=4\n"));
    ASSERT_TRUE(SaveRawTemplate("Scanner", layout));
    ASSERT_TRUE(SaveRawTemplate("Mine", layout));
    // A name that exists both installed and as the user's copy is listed once.
    EXPECT_THAT(ListRawTemplates(), ElementsAre("Mine", "Scanner"));
    EXPECT_EQ(LoadRawTemplate("Scanner").GetSettings().image.width, 2);
    EXPECT_EQ(ReadWholeFile(InstalledFilePath("Scanner.tpl")), "[Settings]\nImageWidth=4\n");
    EXPECT_FALSE(IsFile(InstalledFilePath("Mine.tpl")));

    // Deleting takes the user's copy away, which shows the installed one again; that one cannot go.
    EXPECT_TRUE(DeleteRawTemplate("Scanner"));
    EXPECT_EQ(LoadRawTemplate("Scanner").GetSettings().image.width, 4);
    // Only the installed template is left now, and deleting does not touch it.
    EXPECT_FALSE(DeleteRawTemplate("Scanner"));
    EXPECT_TRUE(DeleteRawTemplate("Mine"));
    EXPECT_THAT(ListRawTemplates(), ElementsAre("Scanner"));
}

TEST(RawReader, TemplatesWithoutARangeGetOneFromTheAddAndScaleValues)
{
    struct Case {
        const char* text;
        PixelType type;
        double minimum;
        double maximum;
    };
    // The minimum is the negated add value. The maximum follows from the 4096 grey values: a scale
    // of 0.0625 spans 4096 / 0.0625 = 65536 samples, so 0 to 65535. The unsigned bytes span only
    // their own 256 values, 10 to 265. An empty MinValue counts as missing, while a given MaxValue
    // of 99 is kept. AddValue loses its fraction, so 12.7 gives -12, and an unknown pixel type is
    // read as unsigned short.
    const Case cases[] = {
        {"PixelType=S\nAddValue=1024\nScaleValue=1\n", PixelType::Short, -1024, 3071},
        {"PixelType=ub\nAddValue=-10\nMinValue=\n", PixelType::UByte, 10, 265},
        {"ScaleValue=0.0625\n", PixelType::UShort, 0, 65535},
        {"PixelType=Q\nAddValue=12.7\nMaxValue=99\n", PixelType::UShort, -12, 99},
        {"", PixelType::UShort, 0, 4095},
    };
    for (const Case& test : cases) {
        MRawReader reader;
        reader.LoadSettings(MProfileFile::FromText(std::string("[Settings]\n") + test.text));
        EXPECT_EQ(reader.GetSettings().pixelType, test.type) << test.text;
        EXPECT_EQ(reader.GetMapping().minimum, test.minimum) << test.text;
        EXPECT_EQ(reader.GetMapping().maximum, test.maximum) << test.text;
    }

    MRawReader reader;
    // 256 does not fit into the 8-bit swap type and leaves 0, and a lower-case yes does not switch
    // inversion on.
    reader.LoadSettings(MProfileFile::FromText("[Settings]\nSwapType=256\nInvertValue=yes\n"));
    EXPECT_EQ(reader.GetMapping().swapType, 0);
    EXPECT_FALSE(reader.GetMapping().invert);
}

TEST(RawLayout, TheValueRangeGivesTheAddAndScaleValues)
{
    struct Case {
        double first;
        double second;
        double add;
        double scale;
    };
    // Add is the negated minimum without its fraction, so -0.5 gives 0. Scale is 4096 divided by
    // the number of values in the range, but at most 1: 0 to 65535 gives 4096 / 65536 = 0.0625,
    // while the short range up to 100 is not stretched. The two ends may come in either order.
    const Case cases[] = {
        {0, 4095, 0, 1},
        {-1024, 3071, 1024, 1},
        {3071, -1024, 1024, 1},
        {0, 65535, 0, 0.0625},
        {-2147483648.0, 2147483647.0, 2147483648.0, 4096 / 4294967296.0},
        {-0.5, 100, 0, 1},
    };
    for (const Case& test : cases) {
        MRawMapping mapping;
        mapping.SetRange(test.first, test.second);
        EXPECT_EQ(mapping.add, test.add) << test.first << ".." << test.second;
        // The scales here are powers of two, which a double holds exactly, so they can be compared
        // without a tolerance.
        EXPECT_EQ(mapping.scale, test.scale) << test.first << ".." << test.second;
        EXPECT_EQ(mapping.minimum, std::min(test.first, test.second));
    }
}

struct ProblemCase {
    const char* what;
    // Alters the valid layout that each case starts from; left empty, it changes nothing.
    std::function<void(MRawReader&)> change;
    int64_t fileSize;
    // Empty where the layout has to pass without a problem.
    std::optional<RawField> field;
    std::string message;
};

TEST(RawLayout, TheFirstProblemIsNamed)
{
    using enum RawField;
    const auto settings = [](auto change) {
        return [change](MRawReader& layout) { change(layout.GetSettings()); };
    };
    // Sets the limits directly, because SetRange would put them in order and work out add and
    // scale as well. The values are captured by copy, as the returned function outlives this call.
    const auto range = [](PixelType type, double minimum, double maximum) {
        return [=](MRawReader& layout) {
            layout.GetSettings().pixelType = type;
            layout.GetMapping().minimum = minimum;
            layout.GetMapping().maximum = maximum;
        };
    };
    // One image takes 64 * 80 * 2 = 10240 bytes. Two with headers take 100 + 2 * 10240 + 16 =
    // 20596, as the gap lies only between images, and one byte less is too few. Floats need 4
    // bytes a pixel, hence the 20480. Where a layout has two problems, the order of the checks
    // decides: the repeated letter is named before the zero distance. The limits of a range belong
    // to the pixel type, so 256 is too much for bytes but not for shorts.
    const ProblemCase cases[] = {
        {"64 x 80 in 10240 bytes", {}, 10240, {}, ""},
        {"two images", settings([](MReaderSettings& s) { s.imageCount = 2; }), 10240, FileSize,
         "The calculated file size (out of the given parameters) is larger than the real file size."},
        {"two images with headers that fit",
         settings([](MReaderSettings& s) { s.imageCount = 2, s.headerSize = 100, s.interHeaderSize = 16; }),
         20596,
         {},
         ""},
        {"two images with headers one byte short",
         settings([](MReaderSettings& s) { s.imageCount = 2, s.headerSize = 100, s.interHeaderSize = 16; }),
         20595, FileSize,
         "The calculated file size (out of the given parameters) is larger than the real file size."},
        {"no orientation", settings([](MReaderSettings& s) { s.image.orientation = ""; }), 10240, Orientation,
         "Please provide an orientation string."},
        {"a repeated letter before a zero distance",
         settings([](MReaderSettings& s) { s.image.orientation = "RRA", s.sliceDistance = 0; }), 10240,
         Orientation, "Please provide a correct orientation string."},
        {"zero distance", settings([](MReaderSettings& s) { s.sliceDistance = 0; }), 10240, SliceDistance,
         "Please specify a slice distance value other than 0(zero)."},
        {"negative pixels", settings([](MReaderSettings& s) { s.image.pixelSize = -0.5F; }), 10240, PixelSize,
         "Please specify a pixel size value other than 0(zero)."},
        {"negative width", settings([](MReaderSettings& s) { s.image.width = -64; }), 10240, Width,
         "Please specify a horizontal image size other than 0(zero)."},
        {"no height", settings([](MReaderSettings& s) { s.image.height = 0; }), 10240, Height,
         "Please specify a vertical image size other than 0(zero)."},
        {"negative header", settings([](MReaderSettings& s) { s.headerSize = -1; }), 10240, HeaderSize,
         "Please specify header sizes of 0(zero) or more."},
        {"negative gap", settings([](MReaderSettings& s) { s.imageCount = 2, s.interHeaderSize = -1; }),
         20480, InterHeaderSize, "Please specify header sizes of 0(zero) or more."},
        {"empty range", range(PixelType::UShort, 100, 100), 10240, Range,
         "Please specify a minimum image value smaller than the maximum image value."},
        {"bytes up to 256", range(PixelType::UByte, 0, 256), 10240, Range,
         "The image value range must be between 0 and 255."},
        {"shorts from -32769", range(PixelType::Short, -32769, 0), 10240, Range,
         "The image value range must be between -32768 and 32767"},
        {"unsigned shorts up to 65535", range(PixelType::UShort, 0, 65535), 10240, {}, ""},
        {"every float",
         range(PixelType::Float, -3.4028234663852886e38, 3.4028234663852886e38),
         20480,
         {},
         ""},
        {"floats in a file of shorts", range(PixelType::Float, 0, 1), 10240, FileSize,
         "The calculated file size (out of the given parameters) is larger than the real file size."},
    };
    for (const ProblemCase& test : cases) {
        MRawReader layout;
        layout.GetSettings().image.width = 64;
        layout.GetSettings().image.height = 80;
        layout.GetSettings().image.orientation = "RAB";
        layout.GetMapping().SetRange(0, 4095);
        // Calling an empty std::function would throw.
        if (test.change)
            test.change(layout);
        const std::optional<MRawProblem> problem = FindRawProblem(layout, test.fileSize);
        ASSERT_EQ(problem.has_value(), test.field.has_value()) << test.what;
        if (problem) {
            EXPECT_EQ(problem->field, test.field) << test.what;
            EXPECT_EQ(problem->message, test.message) << test.what;
        }
    }
}

TEST(RawLayout, FilesSortByTheDigitsOfTheirNamesOrByTheirNames)
{
    const auto names = [](const std::vector<MPathName>& files) {
        std::vector<std::string> names;
        for (const MPathName& file : files)
            names.push_back(file.GetFileName());
        return names;
    };
    // The folders carry digits to show that only the file name counts: with them, /d9/img9 would
    // be 99 and sort behind /d0/img10.
    std::vector<MPathName> files{MPathName("/d0/img10"), MPathName("/d9/img9"), MPathName("/d1/img100")};
    SortRawFiles(files, FileOrder::Numerical);
    EXPECT_THAT(names(files), ElementsAre("img9", "img10", "img100"));
    SortRawFiles(files, FileOrder::Alphabetical);
    EXPECT_THAT(names(files), ElementsAre("img10", "img100", "img9"));

    // Names without digits count as 0, and equal numbers keep their order.
    files = {MPathName("/x/b"), MPathName("/x/a1.2"), MPathName("/x/c0"), MPathName("/x/12"),
             MPathName("/x/a")};
    SortRawFiles(files, FileOrder::Numerical);
    // All digits of a name are joined into one number, so a1.2 counts as 12 and ties with the file
    // named 12. It comes first because it stood before it.
    EXPECT_THAT(names(files), ElementsAre("b", "c0", "a", "a1.2", "12"));
}

} // namespace
