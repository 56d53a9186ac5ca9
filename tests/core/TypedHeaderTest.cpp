/*
 * Checks the text header of typed files, both as exact bytes and by reading it back. A sample file
 * with one field of each of several types is saved under TempPath and loaded by a second object,
 * so that nothing can survive in memory alone. Older and newer files are written by hand. Header
 * size, number format and field order matter because other versions read the same bytes.
 */
#include "core/io/MTypedHeaderFile.h"
#include "core/support/GermanLocale.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

using testing::HasSubstr;

namespace {

// An entry gives the type and, behind the colon, the name. A strl field also lists its labels, of
// which the header stores one in place of the number. Fields are written in this order, and those
// without a value are left out.
constexpr const char* kFields[] = {
    "string : NAME", "string : NOTE", "float : POSITION", "ushort : ROWS", "strl 3 LOW MID HIGH : LEVEL",
    "undef : BITS"};

struct SampleFile : MTypedHeaderFile {
    SampleFile()
        : MTypedHeaderFile(2.1f, "SAMPLE", "HEADER_END", kFields)
    {
    }

    bool Save() { return OpenWrite(TempPath("sample")) && WriteHeader() && Close(); }
    // The file stays open after a good load, so a test can ask where the data behind the header
    // starts.
    HeaderStatus Load() { return OpenRead(TempPath("sample")) ? ReadHeader() : HeaderStatus::Invalid; }
};

TEST(TypedHeader, IsTheSameUnderADecimalCommaLocale)
{
    const GermanLocale locale;
    SampleFile written;
    written.GetFields()["POSITION"].SetFloat(-12.5f);
    written.GetFields()["ROWS"].SetLong(7);
    // There are three labels and the index wraps round: 4 becomes 1, which is MID, and 1 is what
    // comes back.
    written.GetFields()["LEVEL"].SetShort(4);
    written.GetFields()["BITS"].SetULong(0xBEEF);
    ASSERT_TRUE(written.Save());

    std::string expected =
        "FILE_TYPE\tSAMPLE\r\nVERSION\t   2.100\r\nHEADER_SIZE\t  256\r\nPOSITION\t -12.500\r\n"
        "ROWS\t    7\r\nLEVEL\tMID\r\nBITS\tBEEF\r\nHEADER_END\r\n";
    // The header is filled with zeros up to the size that it states itself.
    expected.resize(256, '\0');
    EXPECT_EQ(ReadText(TempPath("sample")), expected);

    SampleFile read;
    ASSERT_EQ(read.Load(), HeaderStatus::Good);
    EXPECT_EQ(read.Tell(), 256);
    EXPECT_EQ(read.GetFields()["POSITION"].GetFloat(), -12.5f);
    EXPECT_EQ(read.GetFields()["LEVEL"].GetShort(), 1);
    EXPECT_EQ(read.GetFields()["BITS"].GetULong(), 0xBEEFU);
    EXPECT_FALSE(read.GetFields()["NAME"].GetString());
}

TEST(TypedHeader, FloatsReadBackAsTheFloatsThatWereSet)
{
    // Three decimals at least, so that older files read alike, and as many more as the float needs.
    const std::pair<float, const char*> cases[] = {
        {0.48828125F, "0.48828125"}, {0.0763F, "  0.0763"}, {-12.5F, " -12.500"},
        {16.2602F, " 16.2602"},      {1e-7F, "0.0000001"},  {-1234.5677F, "-1234.5677"},
    };
    // Numbers are padded to eight characters but grow beyond that where needed, and 1e-7 is
    // written without an exponent. The value must come back exactly, not just closely.
    for (const auto& [value, text] : cases) {
        SampleFile written;
        written.GetFields()["POSITION"].SetFloat(value);
        EXPECT_EQ(written.GetFields()["POSITION"].ToText(), text);
        ASSERT_TRUE(written.Save());
        EXPECT_THAT(ReadText(TempPath("sample")), HasSubstr(std::string("\r\nPOSITION\t") + text + "\r\n"));
        SampleFile read;
        ASSERT_EQ(read.Load(), HeaderStatus::Good);
        EXPECT_EQ(read.GetFields()["POSITION"].GetFloat(), value) << text;
        // What a C library's scanner makes of the text.
        EXPECT_EQ(std::strtof(text, nullptr), value) << text;
    }
}

TEST(TypedHeader, FloatsAreTheSameWhereThreeDecimalsCannotTellThemApart)
{
    // The values are compared as they look with three decimals: 0.4884 and 0.4886 differ as 0.488
    // and 0.489. The tie 0.0625 is exact in binary and prints as 0.062. A rounded -0.000 equals 0,
    // and NAN does not equal even itself.
    const std::tuple<float, float, bool> cases[] = {
        {0.48828125F, 0.488F, true}, {0.4884F, 0.4886F, false}, {12.3456F, 12.346F, true},
        {12.3454F, 12.346F, false},  {-0.0004F, 0, true},       {-0.0006F, 0, false},
        {0.0625F, 0.062F, true},     {1e30F, 1e30F, true},      {NAN, NAN, false},
    };
    for (const auto& [a, b, same] : cases) {
        EXPECT_EQ(SameToThreeDecimals(a, b), same) << a << " " << b;
        EXPECT_EQ(SameToThreeDecimals(b, a), same) << a << " " << b;
    }
    // Whatever an older file held of a value is that value, over the sizes, tilts and positions of scans.
    for (float value = -2000; value < 2000; value += 0.0137F) {
        // The loop makes about 292,000 values, so an assertion that stops at the first mismatch
        // keeps the output short.
        std::array<char, 32> older{};
        std::snprintf(older.data(), older.size(), "%8.3f", value);
        ASSERT_TRUE(SameToThreeDecimals(value, std::strtof(older.data(), nullptr))) << value << older.data();
    }
}

TEST(TypedHeader, GrowsAt240BytesOfText)
{
    // The other lines take 161 bytes, so notes of 78 and 79 characters give 239 and 240 bytes of
    // text. From 240 on the header takes another 256 bytes.
    for (const auto& [noteLength, size] : {std::pair(78, 256), std::pair(79, 256 + 256)}) {
        SampleFile file;
        file.GetFields()["NAME"].SetString(std::string(68, 'n'));
        file.GetFields()["NOTE"].SetString(std::string(noteLength, 'x'));
        file.GetFields()["ROWS"].SetUShort(1);
        ASSERT_TRUE(file.Save());
        const std::string bytes = ReadText(TempPath("sample"));
        EXPECT_EQ(bytes.find('\0'), 161U + noteLength);
        EXPECT_EQ(std::ssize(bytes), size);
    }
}

TEST(TypedHeader, ALineBreakInANameAddsNoField)
{
    SampleFile written;
    // Carriage return, line feed and tab each become a blank. Written as they are, they would
    // start a second line that the reader takes for the POSITION field.
    written.GetFields()["NAME"].SetString("Jörg\r\nPOSITION\t99");
    ASSERT_TRUE(written.Save());
    SampleFile read;
    ASSERT_EQ(read.Load(), HeaderStatus::Good);
    EXPECT_EQ(read.GetFields()["NAME"].GetString(), "Jörg  POSITION 99");
    EXPECT_FALSE(read.GetFields()["POSITION"].HasValue());
}

TEST(TypedHeader, ReadsPastLongUnknownAndDefaultLinesOfANewerFile)
{
    // Blanks instead of tabs and bare line feeds must be read as well. The long name is cut to 79
    // characters, FUTURE is skipped, DEFAULT leaves POSITION unset, and BITS stands behind the end
    // line and does not count.
    std::string newer = "FILE_TYPE SAMPLE\nVERSION 3\nHEADER_SIZE 512\nNAME " + std::string(200, 'n')
                        + "\nFUTURE 1\nPOSITION DEFAULT\nROWS 5\nHEADER_END\nBITS 1\n";
    newer.resize(512, '\0');
    WriteText(TempPath("sample"), newer + "data");
    SampleFile file;
    EXPECT_EQ(file.ReadVersion(TempPath("sample")), 3);
    ASSERT_EQ(file.Load(), HeaderStatus::Newer);
    // The data starts where HEADER_SIZE says, not where the text ends.
    EXPECT_EQ(file.Tell(), 512);
    EXPECT_EQ(file.GetFields()["NAME"].GetString(), std::string(79, 'n'));
    EXPECT_EQ(file.GetFields()["ROWS"].GetUShort(), 5);
    EXPECT_FALSE(file.GetFields()["POSITION"].HasValue() || file.GetFields()["BITS"].HasValue());

    WriteText(TempPath("sample"), "FILE_TYPE OTHER\nVERSION 1\nHEADER_SIZE 256\nHEADER_END\n");
    EXPECT_EQ(file.Load(), HeaderStatus::Invalid);
}

} // namespace
