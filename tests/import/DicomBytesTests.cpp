// Forms that scanners write but the DICOM tools do not, laid out byte by byte.

#include "core/io/MMemoryStream.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/dicom/MDicomReader.h"

#include <gmock/gmock.h>

using namespace std::string_literals;
using namespace testing;

namespace {

// The length that DICOM gives to values which end at a delimiter instead.
constexpr uint32_t kUndefined = 0xFFFF'FFFF;
// The zero pads the identifier to an even length; without the `s` suffix it would be lost.
const std::string kExplicit = "1.2.840.10008.1.2.1\0"s;

std::string Word(uint32_t value)
{
    // Low byte first; bits above the sixteenth are dropped, which Long relies on for its lower
    // half.
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string Long(uint32_t value)
{
    return Word(value) + Word(value >> 16);
}

std::string Tag(uint32_t tag)
{
    // The group comes before the element, each with its low byte first. Long would put the element
    // first.
    return Word(tag >> 16) + Word(tag);
}

/// Implicit when there is no type.
std::string Element(uint32_t tag, const std::string& type, const std::string& value)
{
    // Without a type the length has 32 bits, with one it has 16. Values are not padded here, so
    // callers add a blank or a zero to reach an even length.
    return Tag(tag) + (type.empty() ? Long(value.size()) : type + Word(value.size())) + value;
}

std::string LongElement(uint32_t tag, const std::string& type, const std::string& value)
{
    // Some explicit types have two reserved bytes and then a 32-bit length.
    return Tag(tag) + type + Word(0) + Long(value.size()) + value;
}

/// All that an image of 2 x 2 pixels needs besides its pixels, with a slice location of 5 unless `placement`
/// is given.
std::string Header(const std::string& syntax, bool implicit = false,
                   const std::vector<std::pair<uint32_t, std::string>>& placement = {{0x0020'1041, "5 "}})
{
    // In implicit form the type is dropped from every element, including the one that names the
    // syntax.
    const auto element = [&](uint32_t tag, const char* type, const std::string& value) {
        return Element(tag, implicit ? "" : type, value);
    };
    std::string header = "DICM" + element(0x0002'0010, "UI", syntax);
    for (const auto& [tag, value] : placement)
        header += element(tag, tag == 0x0020'0020 ? "CS" : "DS", value);
    return header + element(0x0028'0010, "US", Word(2)) + element(0x0028'0011, "US", Word(2))
           + element(0x0028'0030, "DS", "0.5\\0.5 ");
}

// Just the fourth sample can be chosen. In explicit files without an intercept, the tests expect 1
// to be read as 1025, with water at 1024.
std::string NativePixels(uint32_t last = 4)
{
    return LongElement(0x7FE0'0010, "OW", Word(1) + Word(2) + Word(3) + Word(last));
}

std::string Segment(char marker, const std::string& content)
{
    // The length counts its own two bytes. Its high byte is fixed at 0, so the content may have at
    // most 253 bytes; the longest here has 194.
    return "\xFF"s + marker + '\0' + static_cast<char>(content.size() + 2) + content;
}

/// The symbols 0, 1 and 2 have the codes 00, 01 and 10, or the other way round.
std::string TableBody(char selector, bool reversed = false)
{
    // Behind the selector come sixteen counts, one per code length: none of one bit, three of two
    // bits, then zeros. The symbols follow in the order of their codes.
    return selector + "\0\3"s + std::string(14, '\0') + (reversed ? "\2\1\0"s : "\0\1\2"s);
}

std::string HuffmanTable(char selector, bool reversed = false)
{
    // The upper half of the selector is 0 for DC or lossless tables and 1 for AC tables; the lower
    // half is the table's identifier.
    return Segment('\xC4', TableBody(selector, reversed));
}

std::string Frame(char marker, char quantisation = 0)
{
    // The size is 2 x 2, as in Header. `quantisation` is the identifier of the table that the
    // component uses.
    return Segment(marker, "\x0C\0\2\0\2\1\1\x11"s + quantisation);
}

std::string Scan(char tables, char predictor, char pointTransform)
{
    // The upper half of `tables` names the DC table, so 0x10 asks for table 1 and 0x20 for table
    // 2.
    return Segment('\xDA', "\1\1"s + tables + predictor + '\0' + pointTransform);
}

std::string JpegFile(const std::string& intercept, const std::string& segments)
{
    // The comment holds what looks like the end of the image.
    const std::string jpeg = "\xFF\xD8" + Segment('\xFE', "\xFF\xD9") + segments + "\xFF\xD9";
    // The pixel data has no length of its own: an empty offset table and the image follow as
    // items, then a delimiter closes the sequence. An empty intercept leaves that element out.
    return Header("1.2.840.10008.1.2.4.70") + (intercept.empty() ? "" : Element(0x0028'1052, "DS", intercept))
           + Tag(0x7FE0'0010) + "OB" + Word(0) + Long(kUndefined) + Element(0xFFFE'E000, "", Long(0))
           + Element(0xFFFE'E000, "", jpeg) + Element(0xFFFE'E0DD, "", "");
}

/// Nothing when the file is refused.
std::optional<MImageInfo> Identify(const std::string& file)
{
    const Bytes bytes(file.begin(), file.end());
    MMemoryStream stream(bytes);
    MDicomReader reader;
    reader.AttachStream(&stream);
    return reader.Identify() ? std::optional(reader.GetImageInfo()) : std::nullopt;
}

/// Empty when the file is refused or its image fails.
std::vector<uint16_t> Read(const std::string& file)
{
    const Bytes bytes(file.begin(), file.end());
    MMemoryStream stream(bytes);
    MDicomReader reader;
    reader.AttachStream(&stream);
    if (!reader.Identify())
        return {};
    // Identify has to succeed first, because the buffer gets its size from what it found.
    MImageBuffer16 image(reader.GetImageInfo().height, reader.GetImageInfo().width);
    return reader.ReadImage(image) ? image.Detach() : std::vector<uint16_t>();
}

TEST(DicomBytes, ElementsInsideOtherValuesAreNotTheImages)
{
    const auto expected = ElementsAre(1025, 1026, 1027, 1028);
    // These types have the long form. A reader that looked for a 16-bit length would find the
    // reserved zero and lose its place. If the value were searched, its element would set the
    // number of rows to 1.
    for (const char* type : {"OD", "OF", "OL", "OV", "SV", "UC", "UR", "UV"})
        EXPECT_THAT(Read(Header(kExplicit)
                         + LongElement(0x0029'1000, type, Element(0x0028'0010, "US", Word(1)))
                         + NativePixels()),
                    expected)
            << type;

    // An unknown value of undefined length holds implicit elements, even in an explicit file. The
    // reader must get past both delimiters without taking the inner row count.
    const std::string unknown = Tag(0x0029'1000) + "UN" + Word(0) + Long(kUndefined) + Tag(0xFFFE'E000)
                                + Long(kUndefined) + Element(0x0028'0010, "", Word(1))
                                + Element(0xFFFE'E00D, "", "") + Element(0xFFFE'E0DD, "", "");
    EXPECT_THAT(Read(Header(kExplicit) + unknown + NativePixels()), expected);
}

TEST(DicomBytes, ThePlaceOfASliceComesFromItsOrientationAndPosition)
{
    constexpr uint32_t kNamed = 0x0020'0020;
    constexpr uint32_t kCorner = 0x0020'0032;
    constexpr uint32_t kCosines = 0x0020'0037;
    constexpr uint32_t kLocation = 0x0020'1041;
    struct Case {
        std::vector<std::pair<uint32_t, std::string>> placement;
        bool implicit;
        // The orientation and the slice position, or nothing when the file has to be refused.
        std::optional<std::pair<std::string, float>> expected;
    };
    // Patient Orientation names the sides towards which the axes point; the code names those they start from.
    const Case cases[] = {
        {{{kNamed, "L\\P "}, {kLocation, "5 "}}, false, {{"RAX", 5}}},
        {{{kNamed, " A/F"}, {kLocation, "5 "}}, false, {{"PTX", 5}}},
        {{{kNamed, "H "}, {kLocation, "5 "}}, false, {{"BXX", 5}}},
        {{{kCorner, "-120\\-110\\37.5"}}, false, std::nullopt},
        {{{kCorner, "-120\\-110\\37.5"}, {kCosines, "1\\0\\0\\0\\1\\0 "}}, false, {{"RAB", 37.5F}}},
        {{{kLocation, "5 "}, {kCorner, "1\\2 "}, {kCosines, "1\\0\\0\\0\\1\\0 "}}, false, std::nullopt},
        {{{kLocation, "5 "}, {kCorner, "1\\2 "}, {kCosines, "1\\0\\0\\0\\1\\0 "}}, true, {{"RAX", 5}}},
    };
    // L\P names where the axes point, so they start from R and A: RAX. A corner without cosines
    // does not place a slice. With standard cosines, the corner's z of 37.5 is the position. A
    // corner of two numbers is refused in the explicit file, while the implicit one falls back on
    // its slice location.
    for (const Case& test : cases) {
        const std::string syntax = test.implicit ? "1.2.840.10008.1.2\0"s : kExplicit;
        const std::optional<MImageInfo> info =
            Identify(Header(syntax, test.implicit, test.placement) + NativePixels());
        ASSERT_EQ(info.has_value(), test.expected.has_value()) << PrintToString(test.placement);
        if (info) {
            EXPECT_EQ(info->orientation, test.expected->first) << PrintToString(test.placement);
            EXPECT_FLOAT_EQ(info->slicePosition, test.expected->second) << PrintToString(test.placement);
        }
    }
}

TEST(DicomBytes, TheImplicitSyntaxFollowsAnExplicitMetaGroup)
{
    // Header would make the first group implicit as well, so this file is put together here.
    const std::string header = "DICM" + Element(0x0002'0010, "UI", "1.2.840.10008.1.2\0"s)
                               + Element(0x0020'1041, "", "5 ") + Element(0x0028'0010, "", Word(2))
                               + Element(0x0028'0011, "", Word(2)) + Element(0x0028'0030, "", "0.5 ")
                               + Element(0x0028'1052, "", "-1024 ");
    // Signed samples with the intercept that cancels the offset of water: what lies below air is air.
    EXPECT_THAT(
        Read(header + Element(0x7FE0'0010, "", Word(0) + Word(1024) + Word(65536 - 2000) + Word(3000))),
        ElementsAre(0, 1024, 0, 3000));
}

TEST(DicomBytes, TheHeaderEndsWhereThePixelsBegin)
{
    const std::string header = Header(kExplicit);
    // Both iterators must come from the same string, so the file gets a name inside the lambda.
    const Bytes bytes = [&] {
        const std::string file = header + NativePixels();
        return Bytes(file.begin(), file.end());
    }();
    MMemoryStream stream(bytes);
    MDicomReader reader;
    reader.AttachStream(&stream);
    ASSERT_TRUE(reader.Identify());
    // Behind the tag, the type, two reserved bytes and the length of the pixel data.
    const auto pixels = static_cast<int64_t>(header.size() + 12);
    EXPECT_EQ(reader.GetSettings().dataOffset, pixels);
    EXPECT_EQ(reader.GetSettings().headerSize, pixels);
}

TEST(DicomBytes, ThePrivateSyntaxHasBigEndianPixels)
{
    // The header stays little-endian; just the samples have their high byte first. The third is
    // 256 and gives 1280, the last is -1 and gives 1023.
    EXPECT_THAT(Read(Header("1.2.840.113619.5.2", true) + Element(0x7FE0'0010, "", "\0\1\0\2\1\0\xFF\xFF"s)),
                ElementsAre(1025, 1026, 1280, 1023));
}

TEST(DicomBytes, PaddingBeyondTheStoredBitsIsAir)
{
    const std::string format =
        Element(0x0028'0101, "US", Word(12)) + Element(0x0028'0120, "SS", Word(0x8000));
    // The padding value needs the sixteenth bit, but 12 bits are stored. Cut to these it would be
    // 0, so it must be compared before that.
    EXPECT_THAT(Read(Header(kExplicit) + format + NativePixels(0x8000)), ElementsAre(1025, 1026, 1027, 0));
    // A genuine 0 is water and must not be taken for padding.
    EXPECT_THAT(Read(Header(kExplicit) + format + NativePixels(0)), ElementsAre(1025, 1026, 1027, 1024));
}

TEST(DicomBytes, LosslessJpegFollowsItsScanHeader)
{
    const std::string start = Frame('\xC3') + HuffmanTable(0);
    const std::string differences =
        "\x74\x8F"; // +1, +2, -1, 0 with the first table; +1, 0, 0, -1 with the other
    // The first pixel starts from 2048, the middle of 12 bits, the next from its left neighbour
    // and the second row from the pixel above: 2048 + 1, 2049 + 2, 2049 - 1, 2048 + 0.
    const auto first = ElementsAre(2049, 2051, 2048, 2048);
    const auto other = ElementsAre(2049, 2049, 2049, 2048);
    EXPECT_THAT(Read(JpegFile("-1024 ", start + Scan(0, 1, 0) + differences)), first);
    // A point transform of 1 halves the start to 1024 and doubles each result: 1025 gives 2050 and
    // 1027 gives 2054.
    EXPECT_THAT(Read(JpegFile("-1024 ", start + Scan(0, 1, 1) + differences)),
                ElementsAre(2050, 2054, 2048, 2048));
    EXPECT_THAT(Read(JpegFile("-28768", start + Scan(0x10, 1, 0) + differences)),
                ElementsAre(1025, 1023, 1024, 1024))
        << "alternate form";

    // The scan takes a table by its identifier, wherever it was defined.
    EXPECT_THAT(Read(JpegFile("-1024 ", start + HuffmanTable(1, true) + Scan(0x10, 1, 0) + differences)),
                other);
    EXPECT_THAT(Read(JpegFile("-1024 ", Frame('\xC3') + Segment('\xC4', TableBody(0) + TableBody(1, true))
                                            + Scan(0x10, 1, 0) + differences)),
                other)
        << "two tables in one segment";
    // The later definition of table 0 replaces the earlier one, so the same bits are read with
    // reversed symbols.
    EXPECT_THAT(Read(JpegFile("-1024 ", start + HuffmanTable(1, true) + HuffmanTable(0, true) + Scan(0, 1, 0)
                                            + differences)),
                other)
        << "a table defined again";

    EXPECT_THAT(Read(JpegFile("", start + HuffmanTable(1) + Scan(0x20, 1, 0) + differences)), IsEmpty())
        << "a table that is not there";
    // One byte holds the first two differences and a single bit of the third.
    EXPECT_THAT(Read(JpegFile("", start + Scan(0, 1, 0) + "\x74")), IsEmpty()) << "too few differences";
    EXPECT_THAT(Read(JpegFile("", start + Scan(0, 2, 0) + differences)), IsEmpty()) << "another predictor";
    EXPECT_THAT(Read(JpegFile("", start + Scan(0, 1, 0) + "\x75\xFF\xD0\x47")), IsEmpty()) << "restart";
    EXPECT_THAT(Read(JpegFile("", HuffmanTable(0) + Scan(0, 1, 0) + differences)), IsEmpty()) << "no frame";
    // The frame has a width of 3 where the DICOM header says 2.
    EXPECT_THAT(Read(JpegFile("", Segment('\xC3', "\x0C\0\2\0\3\1\1\x11\0"s) + HuffmanTable(0) + Scan(0, 1, 0)
                                      + differences)),
                IsEmpty())
        << "another size";
    EXPECT_THAT(Read(JpegFile("", start + "\xFF\xD9" + Scan(0, 1, 0) + differences)), IsEmpty())
        << "the end before the scan";
}

TEST(DicomBytes, LossyJpegTakesTheQuantisationTableThatItsFrameSelects)
{
    // A DC difference of +3 and no AC coefficients: 2048 + 3 x the first quantisation value / 8.
    const std::string block = HuffmanTable(0) + HuffmanTable(0x10) + Scan(0, 0, 0) + "\xB3";
    // A table of bytes with the identifier 0. Its first value is 8, so the difference of 3 adds 3
    // x 8 / 8 = 3.
    const std::string bytes = '\0' + "\x08"s + std::string(63, 1);
    std::string words = "\x11\x01\x00"s;
    // The first of the 64 values, 256, is already there; it makes the difference worth 3 x 256 / 8
    // = 96, hence 2144.
    for (int index = 1; index < 64; ++index)
        words += "\0\1"s;
    // With no AC coefficients the block is flat, so all four pixels get the same value.
    EXPECT_THAT(Read(JpegFile("", Segment('\xDB', bytes) + Frame('\xC1') + block)),
                ElementsAre(2051, 2051, 2051, 2051));
    EXPECT_THAT(Read(JpegFile("", Segment('\xDB', bytes + words) + Frame('\xC1', 1) + block)),
                ElementsAre(2144, 2144, 2144, 2144))
        << "two tables in one segment, the second of 16-bit values";
    // The frame asks for table 1 while just table 0 is defined.
    EXPECT_THAT(Read(JpegFile("", Segment('\xDB', bytes) + Frame('\xC1', 1) + block)), IsEmpty())
        << "a table that is not there";
    EXPECT_THAT(
        Read(JpegFile("", Segment('\xDB', bytes) + Frame('\xC1') + HuffmanTable(0) + Scan(0, 0, 0) + "\xB3")),
        IsEmpty())
        << "no AC table";
}

} // namespace
