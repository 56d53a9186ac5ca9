/*
 * Runs the scanner image readers on small files built in memory and checks which files they
 * accept, what header data they report and which grey values they deliver. MakeCases pairs a
 * sample file of each format with its expected result, and the first three tests go through that
 * table. The later tests start from such a file, alter single bytes or elements and look at one
 * rule at a time. Identification comes before reading, because the reader takes the image size
 * from it. Status lines are collected by the fixture, which the Analyze tests at the end share.
 */
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/ImportFolder.h"
#include "import/readers/MAcrNema1Reader.h"
#include "import/readers/MAdvantageReader.h"
#include "import/readers/MAnalyzeReader.h"
#include "import/readers/MElscintReader.h"
#include "import/readers/MGe9800Reader.h"
#include "import/readers/MHiLightReader.h"
#include "import/readers/MIscReader.h"
#include "import/readers/MPhilipsReader.h"
#include "import/readers/MPickerReader.h"
#include "import/readers/MSiemensReader.h"
#include "import/readers/MToshibaXReader.h"
#include "import/readers/MYmsReader.h"
#include "import/readers/ReaderTable.h"
#include "import/support/ScannerFiles.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <functional>
#include <numeric>

using namespace testing;

namespace {

using Pixels = std::vector<uint16_t>;
using ReaderFactory = std::function<std::unique_ptr<MImageReader>()>;

// Gives a factory rather than a reader, so that a test can build a fresh one for each file and no
// state passes from one file to the next.
template <class Reader>
ReaderFactory Make()
{
    return [] { return std::make_unique<Reader>(); };
}

/// Unsigned 16-bit patterns of signed stored values.
constexpr uint16_t S(int value)
{
    // The conversion wraps modulo 65536: S(-1024) is 64512, the bit pattern 0xFC00.
    return static_cast<uint16_t>(value);
}

// What a reader must report after identification, with `grey` as the result of the reading. The
// tilt has a default because the sample files of the table share it.
struct Expected {
    int width;
    int height;
    float pixelSize;
    float slicePosition;
    std::string orientation;
    std::string patient;
    std::string institute;
    Pixels grey;
    float gantryTilt = -3;
};

// `description` serves twice: it ends the status line of the detection, and equal descriptions
// mark cases that belong to the same reader, such as the plain and the compressed GE 9800 file.
struct FormatCase {
    const char* name;
    std::string description;
    ReaderFactory make;
    Bytes file;
    Expected expected;
    /// Bytes behind the pixels.
    size_t padding = 0;
};

StoredImage Image(int width, int height, Pixels values)
{
    return {width, height, std::move(values)};
}

/// One image of each format: the grey values beside the stored ones are worked out from the formats' rules.
std::vector<FormatCase> MakeCases()
{
    // These formats add 1024 and cut off below at 0: -1024 and -2048 both give 0, and 3000 gives
    // 4024.
    const StoredImage hounsfield = Image(3, 2, {S(-1024), S(-2048), 0, 1000, 3000, 10});
    const Pixels hounsfieldGrey = {0, 0, 1024, 2024, 4024, 1034};
    // Expected back unchanged: the ACR-NEMA 1.0 case uses these stored values as its grey values,
    // with no 1024 added.
    const StoredImage plain = Image(3, 2, {0, 1024, 2024, 5, 4095, 77});
    // Small steps (1000, 1001, 938) stand beside jumps of more than a thousand (938 to 2000, 1990
    // to 5), so a compressed file has to carry both kinds.
    const StoredImage square = Image(3, 3, {1000, 1001, 938, 2000, 2010, 1990, 5, 6, 4000});
    // Stored values to which 1000 is added. -1500 is cut off at 0 in both lists below; 3500 shows
    // the difference, as Philips stops at 4095 while YMS and Picker go on to 4500.
    const StoredImage thousand = Image(3, 3, {S(-1000), S(-1500), 0, 3095, 3500, 24, 1, 2, 3});
    const Pixels thousandLimited = {0, 0, 1000, 4095, 4095, 1024, 1001, 1002, 1003};
    const Pixels thousandOffset = {0, 0, 1000, 4095, 4500, 1024, 1001, 1002, 1003};
    const StoredImage wide = Image(3, 2, {1000, 1005, 950, 3000, 20, 2000});
    // A copy, since the ACR-NEMA 2.0 case still needs the unchanged image. -4096 must end at 0
    // just as -2048 does, so the expected grey values stay the same.
    StoredImage isc = hounsfield;
    isc.values[1] = S(-4096);
    const StoredImage disc = MakeDiscImage(512, 24, 2024);

    const Expected acrNema{3, 2, 0.5F, 12.5F, "RAX", "Doe^Jane", "Clinic", hounsfieldGrey};
    Expected acrNema1 = acrNema;
    acrNema1.grey = plain.values;
    const Expected ge9800{3, 3, 0.5F, 12.5F, "XXX", "Doe^Jane", "Clinic", square.values};
    const Expected advantage{3, 2, 0.5F, 12.5F, "RAX", "Doe^Jane", "Clinic", wide.values};
    const Expected philips{3, 3, 0.5F, 12.5F, "RAB", "Doe^Jane", "Clinic", thousandLimited};
    const Expected siemens{512, 512, 500.0F / 512, 12.5F, "RAX", "Doe^Jane", "", disc.values};
    const Expected yms{3, 3, 0.5F, 12.5F, "RAX", "Doe^Jane", "Clinic", thousandOffset};
    const Expected elscint{3, 2, 0.5F, 12.5F, "LAX", "Doe Jane", "", wide.values};
    // The pixel size is a field of 250 divided by the three columns. The position has one decimal
    // only; PickerKeywords shows the rounding.
    const Expected picker{3, 3, 250.0F / 3, 12.4F, "RAX", "Doe^Jane", "Clinic", thousandOffset};

    // The last member is set for two formats. Elscint has 2 bytes behind its pixels. The Picker
    // image takes 8192 + 18 bytes, 18 more than a multiple of 512, so 494 bytes fill its last
    // block.
    return {
        {"ACR-NEMA 2.0", "a ACR-Nema V2.0 file", Make<MAcrNemaReader>(),
         MakeAcrNemaFile(MakeAcrNemaElements(hounsfield, false), AcrNemaKind::Version2), acrNema},
        {"ACR-NEMA 1.0", "a ACR-Nema V1.0 file", Make<MAcrNema1Reader>(),
         MakeAcrNemaFile(MakeAcrNemaElements(plain, true), AcrNemaKind::Version1), acrNema1},
        {"IS&C", "a Toshiba IS&C file", Make<MIscReader>(),
         MakeAcrNemaFile(MakeAcrNemaElements(isc, true), AcrNemaKind::Isc), acrNema},
        {"X Series", "a Toshiba X Series file", Make<MToshibaXReader>(), MakeToshibaXFile(isc), acrNema},
        {"GE 9800", "a GE9800 file", Make<MGe9800Reader>(), MakeGe9800File(square, false), ge9800},
        {"GE 9800 compressed", "a GE9800 file", Make<MGe9800Reader>(), MakeGe9800File(square, true), ge9800},
        {"Advantage", "a Advantage file", Make<MAdvantageReader>(), MakeAdvantageFile(wide, false),
         advantage},
        {"Advantage delta", "a Advantage file", Make<MAdvantageReader>(), MakeAdvantageFile(wide, true),
         advantage},
        {"HiLight", "an HiLight file", Make<MHiLightReader>(), MakeHiLightFile(wide, false), advantage},
        {"HiLight delta", "an HiLight file", Make<MHiLightReader>(), MakeHiLightFile(wide, true), advantage},
        {"Philips", "a Philips file", Make<MPhilipsReader>(), MakePhilipsFile(thousand, false), philips},
        {"Philips compressed", "a Philips file", Make<MPhilipsReader>(), MakePhilipsFile(thousand, true),
         philips},
        {"Siemens", "a Siemens file", Make<MSiemensReader>(), MakeSiemensFile(disc), siemens},
        {"YMS", "a YMS file", Make<MYmsReader>(), MakeYmsFile(thousand), yms},
        {"Elscint", "a Elscint file", Make<MElscintReader>(), MakeElscintFile(wide), elscint, 2},
        {"Picker", "a Picker file", [] { return std::make_unique<MPickerReader>(false); },
         MakePickerArchive({thousand}), picker, 512 - (8192 + 18) % 512},
    };
}

/// Reads the image from a stream of its own, as a conversion does after the detection.
Pixels ReadPixels(MImageReader& reader, ByteSpan file)
{
    // The reader must have identified the file before, as the size of the buffer comes from its
    // image info. A failed read gives an empty list, which the tests take as the sign of failure.
    // The stream is local and the reader outlives it, hence the detaching before the return.
    MMemoryStream stream(file);
    MImageBuffer16 image(reader.GetImageInfo().height, reader.GetImageInfo().width);
    reader.AttachStream(&stream);
    const bool read = reader.ReadImage(image);
    reader.AttachStream(nullptr);
    return read ? image.Detach() : Pixels();
}

// Leaves the results in the reader, whose info and pixels can be asked for afterwards. The bytes
// are needed only during the call, so a test may pass a temporary.
bool Identifies(MImageReader& reader, ByteSpan file)
{
    MMemoryStream stream(file);
    reader.AttachStream(&stream);
    const bool identified = reader.Identify();
    reader.AttachStream(nullptr);
    return identified;
}

// Catches the status lines in `lines` and runs the detection on files in the temporary folder.
class ScannerReaders : public Test {
protected:
    ScannerReaders()
    {
        SetStatusWindow([this](const std::string& line) { lines.push_back(line); });
    }
    // The installed function holds `this`, so it has to be replaced before the fixture is gone.
    ~ScannerReaders() override { SetStatusWindow({}); }

    // Goes through a real file, unlike Identifies, because the detection takes a path. A second
    // call with the same name overwrites the first file.
    std::vector<std::unique_ptr<MImageReader>> Detect(ByteSpan file, const std::string& name = "image")
    {
        path = TempPath(name);
        WriteBytes(path, file);
        return DetectImageFileType(path);
    }

    // Grows through the whole test and is never cleared. Tests therefore look at the last line, or
    // at the full list where they also want to rule out further lines.
    std::vector<std::string> lines;
    // The file written by the latest Detect, needed to build the expected status line.
    std::string path;
};

// Sends each sample through the complete detection, so a reader that took a file of another format
// would show up as a wrong description or a second image.
TEST_F(ScannerReaders, EachFormatIsFoundInTheChainAndGivesItsGreyValues)
{
    for (const FormatCase& format : MakeCases()) {
        SCOPED_TRACE(format.name);
        const auto images = Detect(format.file);
        ASSERT_THAT(images, SizeIs(1));
        EXPECT_EQ(lines.back(), "\"" + path + "\" is " + format.description);
        const MImageInfo& info = images[0]->GetImageInfo();
        const Expected& expected = format.expected;
        EXPECT_EQ(info.width, expected.width);
        EXPECT_EQ(info.height, expected.height);
        EXPECT_FLOAT_EQ(info.pixelSize, expected.pixelSize);
        EXPECT_NEAR(info.slicePosition, expected.slicePosition, 1e-5);
        EXPECT_FLOAT_EQ(info.gantryTilt, expected.gantryTilt);
        EXPECT_EQ(info.orientation, expected.orientation);
        EXPECT_EQ(info.patientName, expected.patient);
        EXPECT_EQ(images[0]->GetSettings().institute, expected.institute);
        // The pixels are read from the bytes in memory, not from the file on disk: a detected
        // reader has to work with whatever stream it is given.
        EXPECT_EQ(ReadPixels(*images[0], format.file), expected.grey);
    }
}

TEST_F(ScannerReaders, TruncatedPixelDataFails)
{
    // The reader identifies the complete file and then reads from the shortened one. This way the
    // failure comes from the pixel decoding and not from a header check.
    for (const FormatCase& format : MakeCases()) {
        SCOPED_TRACE(format.name);
        std::unique_ptr<MImageReader> reader = format.make();
        ASSERT_TRUE(Identifies(*reader, format.file));
        // The last pixel's byte, and then everything from the middle of the pixels on.
        for (const size_t cut : {size_t{1}, format.expected.grey.size()}) {
            // The padding goes first, since losing it alone would not touch a pixel. The second
            // cut takes as many bytes as there are pixels; at two bytes each, 6 pixels fill 12
            // bytes and 6 of them go.
            const ByteSpan truncated = ByteSpan(format.file).first(format.file.size() - format.padding - cut);
            EXPECT_THAT(ReadPixels(*reader, truncated), IsEmpty()) << cut;
        }
    }
}

// Tries each reader on the samples of the other formats directly, without the chain, so the result
// does not depend on the order in which the detection asks the readers.
TEST_F(ScannerReaders, NoReaderTakesAnotherFormat)
{
    const std::vector<FormatCase> cases = MakeCases();
    for (const FormatCase& reader : cases) {
        for (const FormatCase& file : cases) {
            // Equal descriptions mean the same reader class, which has to take both files.
            if (reader.description == file.description)
                continue;
            std::unique_ptr<MImageReader> other = reader.make();
            EXPECT_FALSE(Identifies(*other, file.file)) << reader.name << " takes " << file.name;
        }
    }
}

/// The bytes with some numbers or texts put in.
MOrderedLayout Patch(const Bytes& file, bool bigEndian)
{
    // Works on a copy, so one file can be the base of several variants. `bigEndian` sets the byte
    // order of the numbers put in later, not of those already there. The calls can be chained and
    // `bytes` holds the result. Several tests write at or behind the end and count on the layout
    // growing.
    MOrderedLayout layout(bigEndian);
    layout.bytes = file;
    return layout;
}

std::vector<AcrNemaElement> Without(std::vector<AcrNemaElement> elements, uint16_t group, uint16_t element)
{
    // Removes each element with this tag. A tag that is not in the list leaves it as it was.
    std::erase_if(elements, [&](const AcrNemaElement& entry) {
        return entry.group == group && entry.element == element;
    });
    return elements;
}

std::vector<AcrNemaElement> With(std::vector<AcrNemaElement> elements, std::vector<AcrNemaElement> added)
{
    // The list must not be empty, as the insertion point is one before its end. Sorting restores
    // the ascending order of group and element that ACR-NEMA asks for; being stable, it keeps
    // elements with equal tags in the order in which they stood.
    elements.insert(elements.end() - 1, added.begin(), added.end());
    std::stable_sort(elements.begin(), elements.end(), [](const AcrNemaElement& a, const AcrNemaElement& b) {
        return std::pair(a.group, a.element) < std::pair(b.group, b.element);
    });
    return elements;
}

// Each case changes one or two elements of an accepted file. A taken file must give its position,
// orientation, pixel size and pixels, and a refused one must be refused without a word.
TEST_F(ScannerReaders, AcrNemaElementsDecideWhatIsTaken)
{
    const StoredImage image = Image(3, 2, {0, 1, 2, 3, 4, 5});
    const std::vector<AcrNemaElement> plain = MakeAcrNemaElements(image, false);
    // The slice position is taken out of its usual element and offered only in the private element
    // 0019,100C. That one counts for a Philips file of version 1.0 alone: with version 2.0 or
    // another maker's name the file has no position and is refused.
    const auto philips = With(Without(plain, 0x0020, 0x0050), {{0x0008, 0x0070, TextValue("Philips Medical")},
                                                               {0x0019, 0x100C, TextValue("-7.5")}});
    std::vector<AcrNemaElement> version1 = philips;
    // Relies on the version text being the first element of the sorted list.
    version1[0].value = TextValue("ACR-NEMA 1.0");
    std::vector<AcrNemaElement> otherMaker =
        With(Without(version1, 0x0008, 0x0070), {{0x0008, 0x0070, TextValue("Other")}});
    // Without position and orientation in their usual elements, both come from the direction and
    // position vectors. The third number of the position, -42.5, becomes the slice position, and
    // the directions give LAB.
    const auto oriented =
        With(Without(Without(plain, 0x0020, 0x0050), 0x0020, 0x0020),
             {{0x0020, 0x0037, TextValue("-1\\0\\0\\0\\1\\0")}, {0x0020, 0x0032, TextValue("5\\6\\-42.5")}});
    // Just long enough for the four bytes at 1802. The usual pixel size element is removed, so the
    // expected 500 / 512 = 0.9765625 can only come from this block.
    Bytes siemensHeader(1806);
    std::copy_n(Bytes{0x7A, 0x40, 0x00, 0x00}.begin(), 4, siemensHeader.begin() + 1802);
    const auto siemens = With(Without(plain, 0x0028, 0x0030),
                              {{0x7003, 0x0010, TextValue("SIEMENS MED")}, {0x7003, 0x1010, siemensHeader}});
    std::vector<AcrNemaElement> wideColumns = plain;
    // Relies on Columns being the ninth element. The value is still 3, but in four bytes instead
    // of two.
    wideColumns[8].value = {3, 0, 0, 0};
    Bytes negativeLength = MakeAcrNemaFile(plain, AcrNemaKind::Version2);
    // 0xFFFFFFFF is -1 as a signed length. The patched copy is swapped back into the variable,
    // because Patch leaves its argument alone.
    Patch(negativeLength, false).Long(24, 0xFFFFFFFF).bytes.swap(negativeLength);

    // The defaults are the values of the plain file, so a case names only what differs. For
    // refused files they are not looked at.
    struct Case {
        const char* name;
        Bytes file;
        bool taken;
        float slicePosition = 12.5F;
        std::string orientation = "RAX";
        float pixelSize = 0.5F;
    };
    const Case cases[] = {
        {"plain", MakeAcrNemaFile(plain, AcrNemaKind::Version2), true},
        {"negative length", negativeLength, false},
        {"Columns of 4 bytes", MakeAcrNemaFile(wideColumns, AcrNemaKind::Version2), false},
        {"no name", MakeAcrNemaFile(Without(plain, 0x0010, 0x0010), AcrNemaKind::Version2), false},
        {"Philips 1.0", MakeAcrNemaFile(version1, AcrNemaKind::Version2), true, -7.5F},
        {"Philips 2.0", MakeAcrNemaFile(philips, AcrNemaKind::Version2), false},
        {"other maker", MakeAcrNemaFile(otherMaker, AcrNemaKind::Version2), false},
        {"image orientation", MakeAcrNemaFile(oriented, AcrNemaKind::Version2), true, -42.5F, "LAB"},
        {"Siemens pixel size", MakeAcrNemaFile(siemens, AcrNemaKind::Version2), true, 12.5F, "RAX",
         500.0F / 512},
    };
    for (const Case& test : cases) {
        MAcrNemaReader reader;
        ASSERT_EQ(Identifies(reader, test.file), test.taken) << test.name;
        if (!test.taken)
            continue;
        EXPECT_FLOAT_EQ(reader.GetImageInfo().slicePosition, test.slicePosition) << test.name;
        EXPECT_EQ(reader.GetImageInfo().orientation, test.orientation) << test.name;
        EXPECT_FLOAT_EQ(reader.GetImageInfo().pixelSize, test.pixelSize) << test.name;
        EXPECT_EQ(ReadPixels(reader, test.file), image.values) << test.name;
    }
    // Neither the refused nor the accepted files may leave a status line here.
    EXPECT_THAT(lines, IsEmpty());
}

// Both files pass the identification, and their reading must fail.
TEST_F(ScannerReaders, AcrNemaImagesWithoutReadablePixelsFailWithTheirLine)
{
    const StoredImage image = Image(3, 2, {0, 1, 2, 3, 4, 5});
    const std::vector<AcrNemaElement> elements = MakeAcrNemaElements(image, false);

    MAcrNemaReader missing;
    const Bytes noPixels = MakeAcrNemaFile(Without(elements, 0x7FE0, 0x0010), AcrNemaKind::Version2);
    ASSERT_TRUE(Identifies(missing, noPixels));
    // Checked before the reading, so the line has to come from the identification already.
    EXPECT_THAT(lines, ElementsAre("Not a supported Siemens image."));
    EXPECT_THAT(ReadPixels(missing, noPixels), IsEmpty());

    MAcrNemaReader compressed;
    // The compression code is the only difference from a readable file. Its trailing blank makes
    // the text an even number of characters, as ACR-NEMA requires.
    const Bytes deflated =
        MakeAcrNemaFile(With(elements, {{0x0028, 0x0060, TextValue("DEF ")}}), AcrNemaKind::Version2);
    ASSERT_TRUE(Identifies(compressed, deflated));
    EXPECT_THAT(ReadPixels(compressed, deflated), IsEmpty());
    EXPECT_EQ(lines.back(), "Compressed Siemens image - not supported !");
}

// Element 0029,1050 tells whether the pixels are compressed: 1 leads to a refusal with a line,
// while 0 is as good as no element at all, which the table's IS&C case shows.
TEST_F(ScannerReaders, IscHeaderRules)
{
    const StoredImage image = Image(3, 2, {S(-1024), 1, 2, 3, 4, 5});
    const std::vector<AcrNemaElement> elements = MakeAcrNemaElements(image, true);

    MIscReader compressed;
    EXPECT_FALSE(
        Identifies(compressed, MakeAcrNemaFile(With(elements, {{0x0029, 0x1050, ShortValue(1, true)}}),
                                               AcrNemaKind::Isc)));
    EXPECT_THAT(lines, ElementsAre("Cannot convert compressed IS&C images."));
    MIscReader uncompressed;
    EXPECT_TRUE(
        Identifies(uncompressed, MakeAcrNemaFile(With(elements, {{0x0029, 0x1050, ShortValue(0, true)}}),
                                                 AcrNemaKind::Isc)));

    // Without a pixel data element the word at byte 4 gives the header: 1500 makes 2048 bytes.
    MIscReader located;
    Bytes unlocated = MakeAcrNemaFile(Without(elements, 0x7FE0, 0x0010), AcrNemaKind::Isc);
    // A private element fills the space up to the pixels.
    const size_t filler = unlocated.size() + 8;
    MOrderedLayout file = Patch(unlocated, true);
    // The length makes the value end exactly at byte 2048. With 300 bytes of elements, the value
    // would start at 308 and be 1740 bytes long. The elements must stay below 2040 bytes, or the
    // difference would wrap.
    file.Short(filler - 8, 0x0009)
        .Short(filler - 6, 0x0010)
        .Long(filler - 4, static_cast<uint32_t>(2048 - filler));
    // The stored values show both ends: -1100 is cut off at 0, while 4000 gives 5024, so there is
    // no upper limit at 4095.
    file.Short(4, 1500).Shorts(2048, {S(-1100), 0, 100, 4000, 5, 6});
    ASSERT_TRUE(Identifies(located, file.bytes));
    EXPECT_EQ(located.GetSettings().dataOffset, 2048);
    EXPECT_THAT(ReadPixels(located, file.bytes), ElementsAre(0, 1024, 1124, 5024, 1029, 1030));
}

TEST_F(ScannerReaders, GeRowsAndDeltaCodes)
{
    const StoredImage counting = Image(4, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // One number for each row, half the width that is stored around the middle. 0 leaves row 0
    // empty, 2 fills all four columns, and 1 keeps columns 1 and 2, the values 10 and 11. Pixels
    // outside become 0.
    const Bytes packed = MakeGe9800File(counting, true, {0, 2, 1, 2});
    MGe9800Reader ge9800;
    ASSERT_TRUE(Identifies(ge9800, packed));
    EXPECT_THAT(ReadPixels(ge9800, packed),
                ElementsAre(0, 0, 0, 0, 5, 6, 7, 8, 0, 10, 11, 0, 13, 14, 15, 16));
    MGe9800Reader widerRun;
    // Half a width of 3 means six values in a row of four. The header is still accepted; the
    // reading has to refuse it instead of writing beside the row.
    const Bytes tooWide = MakeGe9800File(counting, true, {0, 3, 1, 2});
    ASSERT_TRUE(Identifies(widerRun, tooWide));
    EXPECT_THAT(ReadPixels(widerRun, tooWide), IsEmpty());

    // 256, then -1 twice as a short and a long difference, then a new value.
    const StoredImage row = Image(4, 1, {0, 0, 0, 0});
    MOrderedLayout delta = Patch(MakeAdvantageFile(row, true), true);
    // Keeps the header and drops the encoded pixels, so the codes put in next are the whole pixel
    // data.
    delta.bytes.resize(4096);
    // 0xC0 announces a full value in two bytes, 0x0100 = 256. 0x7F is -1 in 7 bits and gives 255.
    // 0xBFFF has the leading bits 10 and -1 in the other 14, giving 254. The last three bytes set
    // 0x0FFF = 4095.
    delta.Raw(4096, {0xC0, 0x01, 0x00, 0x7F, 0xBF, 0xFF, 0xC0, 0x0F, 0xFF});
    MAdvantageReader advantage;
    ASSERT_TRUE(Identifies(advantage, delta.bytes));
    EXPECT_THAT(ReadPixels(advantage, delta.bytes), ElementsAre(256, 255, 254, 4095));

    // Packed rows: leading zeros and stored values from the unpack table.
    MOrderedLayout unpacked = Patch(MakeAdvantageFile(Image(3, 2, {7, 8, 9, 10, 11, 12}), false), true);
    // The table lies at 3000 and is 8 bytes long: for each row, the number of leading zeros and of
    // stored values. Row 0 has 1 and 2, thus 0, 7, 8; row 1 has 0 and 3, thus 9, 10, 11. The
    // stored 12 is not used.
    unpacked.Long(20, 2).Long(64, 3000).Long(68, 8).Shorts(3000, {1, 2, 0, 3});
    ASSERT_TRUE(Identifies(advantage, unpacked.bytes));
    EXPECT_THAT(ReadPixels(advantage, unpacked.bytes), ElementsAre(0, 7, 8, 9, 10, 11));
}

// Uses one reader for all files, so each identification has to replace what the one before left
// behind.
TEST_F(ScannerReaders, AdvantageHeaderVersionsAndModalities)
{
    const StoredImage image = Image(3, 2, {1, 2, 3, 4, 5, 6});
    MAdvantageReader reader;
    EXPECT_FALSE(Identifies(reader, Patch(MakeAdvantageFile(image, false), true).Long(152, 1021).bytes));
    EXPECT_FALSE(Identifies(reader, Patch(MakeAdvantageFile(image, false), true).Short(52, 4).bytes));
    // Version 2 finds the exam header at 400 + 608 + 16 and the image header 1000 + 24 behind it.
    MOrderedLayout version2 = Patch(MakeAdvantageFile(image, false), true);
    // 400 + 608 + 16 = 1024 and 1024 + 1000 + 24 = 2048. The second sum is where the image header
    // of the sample file already lies, so its name and position stay readable through the version
    // 2 path.
    version2.Short(52, 2).Long(104, 400).Long(400, 608).Long(404, 1000).Long(408, 24).Long(412, 1022);
    ASSERT_TRUE(Identifies(reader, version2.bytes));
    EXPECT_EQ(reader.GetSettings().modality, Modality::Mr);
    // The Advantage sample in the table reports a tilt of -3; as an MR image the file has to
    // report 0.
    EXPECT_EQ(reader.GetImageInfo().gantryTilt, 0);
    EXPECT_EQ(reader.GetImageInfo().patientName, "Doe^Jane");
    EXPECT_FLOAT_EQ(reader.GetImageInfo().slicePosition, 12.5F);
    EXPECT_THAT(lines, IsEmpty());

    // A table position at the height of an axial plane says which way the slices run; a height of 0 says
    // nothing.
    for (const auto& [height, expected] : {std::pair{12.5F, "RAB"}, {-12.5F, "RAT"}, {0.0F, "RAX"}}) {
        MOrderedLayout axial = Patch(MakeAdvantageFile(image, false), true);
        // The three places are 12 bytes apart, that is three floats, so they hold the same
        // coordinate of three points. Equal heights make the plane axial.
        axial.Float(2048 + 162, height).Float(2048 + 174, height).Float(2048 + 186, height);
        ASSERT_TRUE(Identifies(reader, axial.bytes));
        EXPECT_EQ(reader.GetImageInfo().orientation, expected) << height;
    }
    MOrderedLayout oblique = Patch(MakeAdvantageFile(image, false), true);
    // One of the three heights differs, so the plane is not axial and the orientation keeps its X,
    // although two heights match the position.
    oblique.Float(2048 + 162, 12.5F).Float(2048 + 174, 12.5F).Float(2048 + 186, 14);
    ASSERT_TRUE(Identifies(reader, oblique.bytes));
    EXPECT_EQ(reader.GetImageInfo().orientation, "RAX");

    EXPECT_FALSE(Identifies(reader, Patch(MakeAdvantageFile(image, false), true).Float(2048 + 50, 0).bytes));
    EXPECT_THAT(lines, ElementsAre("Cannot process image, pixel size equals 0.0 !"));
}

// The header's data offset need not point at the first pixel; the reader has to get across the
// bytes in between.
TEST_F(ScannerReaders, HiLightFindsItsPixelsBehindAGap)
{
    const StoredImage image = Image(3, 2, {1, 2, 3, 4, 5, 6});
    for (const bool delta : {false, true}) {
        // The data offset 4188 ends in 12 modulo 16; delta data begin with a byte that sets no value.
        MOrderedLayout file = Patch(MakeHiLightFile(image, delta), true);
        // The inserted bytes end at 4192, the next multiple of 16 after 4188. Four of them
        // therefore lie between the stated offset and the data that followed byte 4175 before.
        file.bytes.insert(file.bytes.begin() + 4176, 16, 0x11);
        // The header stores the offset relative to 3180, here 1008.
        file.Long(3180 + 4, 4188 - 3180);
        MHiLightReader reader;
        ASSERT_TRUE(Identifies(reader, file.bytes)) << delta;
        EXPECT_EQ(ReadPixels(reader, file.bytes), image.values) << delta;
    }
    MOrderedLayout noValue = Patch(MakeHiLightFile(image, true), true);
    // The offset stays as it was this time, so the delta data start with filler bytes. The file is
    // still identified, and the reading must fail instead of making up a starting value.
    noValue.bytes.insert(noValue.bytes.begin() + 4176, 8, 0x11);
    MHiLightReader reader;
    ASSERT_TRUE(Identifies(reader, noValue.bytes));
    EXPECT_THAT(ReadPixels(reader, noValue.bytes), IsEmpty());
}

TEST_F(ScannerReaders, PhilipsRowsCirclesAndScanograms)
{
    // One record: columns 10 to 12 from 24 with the differences 2 and -2; every other row is empty.
    MOrderedLayout record = Patch(MakePhilipsFile(Image(16, 16, Pixels(256)), true), true);
    record.bytes.resize(1024);
    // Row 0, column 10, 3 values, the first one 24. The differences are subtracted: 24 - 2 = 22
    // and 22 - (-2) = 24. With 1000 added this makes 1024, 1022, 1024. Pixels without a record
    // stay 0, not 1000.
    record.Shorts(1024, {0, 10, 3, 24}).Raw(1032, {0x02, 0xFE, 0xFF, 0xFF});
    MPhilipsReader compressed;
    ASSERT_TRUE(Identifies(compressed, record.bytes));
    Pixels expected(256, 0);
    expected[10] = 1024;
    expected[11] = 1022;
    expected[12] = 1024;
    EXPECT_EQ(ReadPixels(compressed, record.bytes), expected);
    // Three values from column 14 would end at column 16, one past the last of the 16 columns.
    const Bytes pastTheEnd = Patch(record.bytes, true).Shorts(1024, {0, 14, 3, 24}).bytes;
    EXPECT_THAT(ReadPixels(compressed, pastTheEnd), IsEmpty());
    // Rows count from 0, so 16 is the first row outside the image.
    const Bytes rowOutside = Patch(record.bytes, true).Shorts(1024, {16, 10, 3, 24}).bytes;
    EXPECT_THAT(ReadPixels(compressed, rowOutside), IsEmpty());

    // An 8 x 8 circle stores 6, 6, 8, 8, 8, 8, 6 and 6 values in its rows.
    Pixels stored(56);
    // 1 to 56 make each pixel tell its place in the stored sequence: 6 + 6 + 4 * 8 + 6 + 6 = 56.
    std::iota(stored.begin(), stored.end(), uint16_t{1});
    MOrderedLayout circle = Patch(MakePhilipsFile(Image(8, 8, Pixels(64)), false), true);
    circle.bytes.resize(1024);
    circle.Byte(71, 20).Text(109, "C").Shorts(1024, stored);
    MPhilipsReader circular;
    ASSERT_TRUE(Identifies(circular, circle.bytes));
    const Pixels circlePixels = ReadPixels(circular, circle.bytes);
    ASSERT_THAT(circlePixels, SizeIs(64));
    EXPECT_THAT(Pixels(circlePixels.begin(), circlePixels.begin() + 8),
                ElementsAre(0, 1001, 1002, 1003, 1004, 1005, 1006, 0));
    // Rows 0 and 1 use up 12 values, so row 2 starts with the 13th and fills its whole width.
    EXPECT_THAT(Pixels(circlePixels.begin() + 16, circlePixels.begin() + 24),
                ElementsAre(1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020));
    // The last row holds 51 to 56 in columns 1 to 6, so the last stored value is at index 62 and
    // not in the corner.
    EXPECT_EQ(circlePixels[63 - 1], 1056);

    // The letter at byte 109 decides: C is a circular image, S a scanogram that is identified but
    // has no readable pixels, and X is refused at once.
    const Bytes scanogram = Patch(circle.bytes, true).Text(109, "S").bytes;
    MPhilipsReader scout;
    ASSERT_TRUE(Identifies(scout, scanogram));
    EXPECT_EQ(scout.GetSettings().modality, Modality::Unknown);
    EXPECT_THAT(ReadPixels(scout, scanogram), IsEmpty());
    EXPECT_EQ(lines.back(), "Cannot read scanographic image .");
    EXPECT_FALSE(Identifies(scout, Patch(circle.bytes, true).Text(109, "X").bytes));
}

TEST_F(ScannerReaders, PhilipsImagesFromTapeHaveALongerHeader)
{
    const StoredImage image = Image(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    MOrderedLayout file = Patch(MakePhilipsFile(image, false), true);
    file.bytes.resize(1024);
    // On tape the pixels begin at 8192 instead of 1024. The bytes between hold no pixels, so a
    // reader that used the shorter header would not find the values.
    file.Shorts(8192, image.values);
    MPhilipsReader reader;
    // The bytes do not tell the medium, so it is set before the identification.
    reader.SetOriginalMedium(MPhilipsReader::Medium::Tape);
    ASSERT_TRUE(Identifies(reader, file.bytes));
    EXPECT_THAT(ReadPixels(reader, file.bytes),
                ElementsAre(1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009));
}

TEST_F(ScannerReaders, SiemensZoomMustAgreeWithThePixelSize)
{
    const StoredImage image = MakeDiscImage(512, 0, 1);
    MSiemensReader reader;
    // The same number 2.0 is refused behind ZO but accepted behind the unknown keyword XX in the
    // next line, so the keyword has to be looked at and not just the number. -3.0 at 3300 is the
    // tilt expected of the sample; without its own keyword the file is refused.
    EXPECT_FALSE(Identifies(reader, Patch(MakeSiemensFile(image), false).Text(3200, " ZO 2.0 ").bytes));
    EXPECT_TRUE(Identifies(reader, Patch(MakeSiemensFile(image), false).Text(3200, " XX 2.0 ").bytes));
    EXPECT_FALSE(Identifies(reader, Patch(MakeSiemensFile(image), false).Text(3300, " XX -3.0").bytes));
}

TEST_F(ScannerReaders, YmsCodesAndRuns)
{
    MOrderedLayout file = Patch(MakeYmsFile(Image(4, 1, {0, 0, 0, 0})), true);
    file.bytes.resize(1536);
    // 0x0100 sets 256, 0x81 repeats it as often as the next byte says, here twice, and 0x80 adds
    // the 5 behind it. With 1000 added, the row is 1256 three times and then 1261.
    file.Raw(1536, {0x01, 0x00, 0x81, 0x02, 0x80, 0x05});
    MYmsReader reader;
    ASSERT_TRUE(Identifies(reader, file.bytes));
    EXPECT_THAT(ReadPixels(reader, file.bytes), ElementsAre(1256, 1256, 1256, 1261));
    // Byte 1539 is the length of the run. One value and four repetitions would make five pixels in
    // a row of four.
    EXPECT_THAT(ReadPixels(reader, Patch(file.bytes, true).Byte(1539, 4).bytes), IsEmpty());

    // The study block may also start at byte 256.
    MOrderedLayout shifted = Patch(file.bytes, true);
    // The block is copied to 256, and the first four bytes at 0 are blanked so that the reader
    // turns to the copy.
    shifted.Raw(256, Bytes(file.bytes.begin(), file.bytes.begin() + 256)).Text(0, "    ");
    ASSERT_TRUE(Identifies(reader, shifted.bytes));
    EXPECT_EQ(reader.GetImageInfo().patientName, "Doe^Jane");
}

TEST_F(ScannerReaders, ElscintDifferencesAndCodings)
{
    // Row 0 from column 100: 1000, then +5, then the long code 0x4001, which is -16383 in 15 bits.
    MOrderedLayout file = Patch(MakeElscintFile(Image(103, 1, Pixels(103))), false);
    file.bytes.resize(3072);
    // Column 100, first value 1000, 2 differences. The codes are taken from each word with the
    // high byte first: 0x05 is +5; 0xC0 and 0x01 have the top bit set, and their other 15 bits are
    // 0x4001, 16385 - 32768 = -16383.
    file.Short(1024, 5).Shorts(3072, {100, 1000, 2, 0x05C0, 0x0100, 0});
    MElscintReader reader;
    ASSERT_TRUE(Identifies(reader, file.bytes));
    Pixels expected(103, 0);
    expected[100] = 1000;
    expected[101] = 1005;
    // 1005 - 16383 is -15378, stored as 50158: the value wraps and is not cut off at 0.
    expected[102] = static_cast<uint16_t>(1005 - 16383);
    EXPECT_EQ(ReadPixels(reader, file.bytes), expected);
    // The word at 3076 is the number of differences. A third one would belong to column 103, but
    // the last column is 102.
    EXPECT_THAT(ReadPixels(reader, Patch(file.bytes, false).Short(3076, 3).bytes), IsEmpty());
    const Bytes otherCoding = Patch(file.bytes, false).Byte(376, 1).bytes;
    ASSERT_TRUE(Identifies(reader, otherCoding));
    EXPECT_THAT(ReadPixels(reader, otherCoding), IsEmpty());
    EXPECT_FALSE(Identifies(reader, Patch(file.bytes, true).Short(0, 0xFACE).bytes));
}

TEST_F(ScannerReaders, PickerKeywords)
{
    const Bytes archive = MakePickerArchive({Image(3, 3, Pixels(9))});
    // The archive's entry header takes 512 bytes, and the texts start 3000 bytes behind it, 64
    // bytes apart.
    const size_t values = 512 + 3000;
    MPickerReader reader(false);
    // The seventh text holds the position in hundredths, and the reader rounds to tenths: -12.35
    // becomes -12.4.
    ASSERT_TRUE(Identifies(reader, Patch(archive, true).Text(values + 6 * 64, "-1235").bytes));
    EXPECT_FLOAT_EQ(reader.GetImageInfo().slicePosition, -12.4F);
    // A 1 in the first text marks a compressed image, the only one of the refusals here that
    // leaves a line.
    EXPECT_FALSE(Identifies(reader, Patch(archive, true).Text(values, "1").bytes));
    EXPECT_THAT(lines, ElementsAre("Compressed Picker images are not (yet) supported."));
    // The keyword table starts 1000 bytes behind the entry header with 16 bytes for each entry:
    // the name first, a number at byte 8. An unknown name in the eighth entry and a number of 8000
    // in the third are both refused.
    EXPECT_FALSE(Identifies(reader, Patch(archive, true).Text(512 + 1000 + 16 * 7, "RCNFSIX").bytes));
    EXPECT_FALSE(Identifies(reader, Patch(archive, true).Short(512 + 1008 + 16 * 2, 8000).bytes));
}

TEST_F(ScannerReaders, PickerArchivesSplitIntoTheirImages)
{
    const StoredImage first = Image(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const StoredImage second = Image(2, 2, {S(-2000), 10, 20, 30});
    // Two entries that hold no image come first. Only sizes rounded to whole blocks lead to the image: the
    // second entry's name holds digits where an unrounded step would take them for a size.
    MOrderedLayout archive(true, 2048);
    // Sizes are octal: 702 is 450 bytes, which take a whole block of 512 behind the header, so the
    // next entry is at 1024.
    archive.Text(0, "README").Text(124, "00000000702");
    // An unrounded step would go to 512 + 450 = 962 and look for the size at 962 + 124 = 1086,
    // which is 1024 + 62, right at the sevens. Octal 144 is 100 bytes, again one block, and leads
    // to 2048.
    archive.Text(1024, "NOTES").Text(1024 + 62, "7777777777").Text(1024 + 124, "00000000144");
    const Bytes images = MakePickerArchive({first, second});
    archive.Raw(2048, images);

    const auto found = Detect(archive.bytes);
    ASSERT_THAT(found, SizeIs(2));
    EXPECT_EQ(lines.back(), "\"" + path + "\" is a Picker file");
    EXPECT_EQ(ReadPixels(*found[0], archive.bytes),
              Pixels({1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}));
    EXPECT_EQ(ReadPixels(*found[1], archive.bytes), Pixels({0, 1010, 1020, 1030}));

    // A single image whose keyword header starts the file.
    const Bytes single(images.begin() + 512, images.end());
    MOrderedLayout marked = Patch(single, true);
    marked.Text(0, "*** data_file :");
    const auto alone = Detect(marked.bytes, "single");
    ASSERT_THAT(alone, SizeIs(1));
    EXPECT_EQ(ReadPixels(*alone[0], marked.bytes),
              Pixels({1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009}));

    // Without their matrix keyword no image is left, and the archive is not taken.
    MOrderedLayout broken = Patch(archive.bytes, true);
    // Spoils the second keyword of both images. The first keyword header is at 2048 + 512 = 2560.
    // That image fills 8704 bytes with its padding, so the next entry is at 11264 and its keyword
    // header at 11776.
    broken.Text(2560 + 1016, "XXXXXXX").Text(11776 + 1016, "XXXXXXX");
    EXPECT_THAT(Detect(broken.bytes, "broken"), IsEmpty());
    EXPECT_EQ(lines.back(), "\"" + path + "\" is an unknown file.");
}

} // namespace

namespace {

// An Analyze volume is a pair of files, and each slice of it becomes an image with a reader of its
// own.
class AnalyzeVolumes : public ScannerReaders {
protected:
    /// Writes the header and the data file of `samples` beside it.
    std::vector<std::unique_ptr<MImageReader>> DetectVolume(const Bytes& header, const Pixels& samples)
    {
        // Samples are written in big-endian order, and before the header, because the detection
        // starts as soon as Detect has written that one.
        MOrderedLayout data(true);
        data.Shorts(0, samples);
        WriteBytes(TempPath("volume.img"), data.bytes);
        return Detect(header, "volume.hdr");
    }
};

TEST_F(AnalyzeVolumes, TheSpherePhantomKeepsItsValuesAndItsSides)
{
    // The two signs are the byte orders given to the script, and also the names of the folders it
    // writes to. The little-endian volume is used at the end, where it must be refused.
    for (const char* order : {">", "<"}) {
        const ToolResult result = RunPython("tests/import/write_analyze.py", {TempPath(order), order});
        ASSERT_EQ(result.status, 0) << result.output;
    }
    const auto images = DetectImageFileType(TempPath(">/phantom.hdr"));
    ASSERT_THAT(images, SizeIs(12));
    EXPECT_EQ(lines.back(), "\"" + TempPath(">/phantom.hdr") + "\" is an Analyze file");
    for (int slice = 0; slice < 12; ++slice) {
        const MImageInfo& info = images[static_cast<size_t>(slice)]->GetImageInfo();
        EXPECT_EQ(info.width, 40);
        EXPECT_EQ(info.orientation, "RAB");
        EXPECT_EQ(info.patientName, "Phantom");
        EXPECT_FLOAT_EQ(info.slicePosition, 12.5F + 2 * static_cast<float>(slice));
    }

    const auto projects = ImportFolder(TempPath(">"), TempPath("out"), ConversionMode::Minimal);
    ASSERT_THAT(projects, SizeIs(1));
    for (int slice = 0; slice < 12; ++slice) {
        MCompressedImage image;
        ASSERT_TRUE(MImageFile().Load(projects[0].WithFileName(Sprintf("Phantom.%03d", slice)), image))
            << slice;
        // The converted file may or may not be compressed, and the raw grey values exist only
        // after decompressing.
        ASSERT_TRUE(!image.IsCompressed() || image.Decompress());
        const Pixels pixels = image.Detach();
        ASSERT_THAT(pixels, SizeIs(40 * 40));
        // The 30 stored rows lie in the middle of the square, five rows down.
        for (int row = 0; row < 40; ++row) {
            for (int column = 0; column < 40; ++column) {
                const int y = row - 5;
                const bool stored = y >= 0 && y < 30;
                // The squared distance from the centre at column 15, stored row 12, slice 5.
                // Slices count double, hence the factor 4. With a limit of 64 the radius is 8 in
                // the middle slice, and in slice 9 only the centre is left: 4 * 16 = 64.
                const int distance =
                    (column - 15) * (column - 15) + (y - 12) * (y - 12) + 4 * (slice - 5) * (slice - 5);
                // A small block near one corner, the same in all slices and clear of the sphere. A
                // mirrored or turned image would put it elsewhere, which the symmetric sphere
                // could not show.
                const bool marker = y >= 2 && y < 4 && column >= 33 && column < 36;
                const int expected = !stored ? 0 : marker ? 3000 : distance <= 64 ? 2024 : 24;
                ASSERT_EQ(pixels[static_cast<size_t>(row * 40 + column)], expected)
                    << slice << " " << column << " " << row;
            }
        }
    }
    EXPECT_THAT(DetectImageFileType(TempPath("</phantom.hdr")), IsEmpty());
    EXPECT_EQ(lines.back(), "\"" + TempPath("</phantom.hdr") + "\" is an unknown file.");
}

TEST_F(AnalyzeVolumes, SmallerImagesAreCentredInTheSquare)
{
    // 255 x 200 becomes 256 x 256, the stored rows from row 28 and column 0.
    Pixels samples(255 * 200 * 2, 7);
    // The first two samples of the second image. -5 must be cut off at 0, and 3000 must come back
    // without any offset.
    samples[255 * 200] = S(-5);
    samples[255 * 200 + 1] = 3000;
    const auto images = DetectVolume(MakeAnalyzeHeader(255, 200, 2), samples);
    ASSERT_THAT(images, SizeIs(2));
    EXPECT_EQ(images[0]->GetImageInfo().width, 256);
    EXPECT_EQ(images[0]->GetImageInfo().height, 256);
    EXPECT_EQ(images[0]->GetImageInfo().orientation, "RPB");
    EXPECT_EQ(images[0]->GetSettings().institute, "Clinic");
    EXPECT_FLOAT_EQ(images[1]->GetImageInfo().slicePosition, 14.5F);
    MFileStream stream;
    // The attached stream is the header file, which holds no samples; the reader has to fetch them
    // from volume.img.
    ASSERT_TRUE(stream.OpenRead(TempPath("volume.hdr")));
    MImageBuffer16 image(256, 256);
    images[1]->AttachStream(&stream);
    ASSERT_TRUE(images[1]->ReadImage(image));
    // At takes the column first. Row 27 is still border, while the 0 in row 28 is the stored -5.
    EXPECT_EQ(image.At(0, 27), 0);
    EXPECT_EQ(image.At(0, 28), 0);
    EXPECT_EQ(image.At(1, 28), 3000);
    // Column 254 and row 28 + 199 = 227 are the last stored ones. The odd width leaves one spare
    // column, which falls to the right side.
    EXPECT_EQ(image.At(254, 227), 7);
    EXPECT_EQ(image.At(255, 227), 0);
    EXPECT_EQ(image.At(0, 228), 0);

    // The second image lacks its last sample.
    samples.pop_back();
    // The detection still reports both images, so the missing sample is noticed only when the
    // second one is read.
    const auto truncated = DetectVolume(MakeAnalyzeHeader(255, 200, 2), samples);
    ASSERT_THAT(truncated, SizeIs(2));
    truncated[1]->AttachStream(&stream);
    EXPECT_FALSE(truncated[1]->ReadImage(image));
}

TEST_F(AnalyzeVolumes, OnlySquarePixelsOfSixteenBitsAreTaken)
{
    const Pixels samples(4 * 4, 1);
    const Bytes header = MakeAnalyzeHeader(4, 4, 1);
    // The unchanged header is taken, so the refusals that follow come from the single field each
    // of them changes.
    EXPECT_THAT(DetectVolume(header, samples), SizeIs(1));
    // The fields are those of the Analyze header: 84 is the pixel height, which no longer equals
    // the width, 72 the bits per pixel and 46 the number of slices.
    EXPECT_THAT(DetectVolume(Patch(header, true).Float(84, 0.6F).bytes, samples), IsEmpty());
    EXPECT_THAT(DetectVolume(Patch(header, true).Short(72, 8).bytes, samples), IsEmpty());
    EXPECT_THAT(DetectVolume(Patch(header, true).Short(46, 0).bytes, samples), IsEmpty());
    // Detect is called directly afterwards, since DetectVolume would write the data file again.
    MPathName(TempPath("volume.img")).Remove();
    EXPECT_THAT(Detect(header, "volume.hdr"), IsEmpty());
    EXPECT_EQ(lines.back(), "\"" + path + "\" is an unknown file.");
}

} // namespace
