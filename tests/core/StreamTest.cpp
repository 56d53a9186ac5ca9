/*
 * Checks the streams byte by byte: the byte order of numbers, the stored form of texts and
 * colours, limits on counts and positions, the open modes of files, and the search for text.
 * Memory streams are compared with hand-written bytes and then read back from position 0. File
 * streams are closed before their file is read again, so that what was written is on the disk.
 */
#include "core/IVColor.h"
#include "core/geometry/Vec.h"
#include "core/text/MText.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

TEST(Stream, StoresFieldsInTheByteOrderOfTheFile)
{
    // Flag value 5 swaps within 16-bit words but keeps the high word first: 0x01020304 becomes 2,
    // 1, 4, 3. The two named orders swap everything or nothing.
    const struct {
        uint8_t flags;
        Bytes expected;
    } cases[] = {
        {MByteOrder::kLittleEndian, {2, 1, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {MByteOrder::kBigEndian, {1, 2, 1, 2, 3, 4, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {5, {2, 1, 2, 1, 4, 3, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0}},
    };
    for (const auto& [flags, expected] : cases) {
        MMemoryStream stream;
        stream.SetFileByteOrder(flags);
        ASSERT_TRUE(stream.WriteValues(int16_t{0x0102}, int32_t{0x01020304}, 1.0));
        EXPECT_EQ(stream.CopyBytes(), expected);

        std::tuple<int16_t, int32_t, double> values;
        stream.Seek(0);
        ASSERT_TRUE(std::apply([&](auto&... value) { return stream.ReadValues(value...); }, values));
        EXPECT_EQ(values, std::tuple(0x0102, 0x01020304, 1.0));
    }
}

TEST(Stream, StoresTextsAndColours)
{
    MMemoryStream stream;
    // A text is a 16-bit byte count and its bytes. "Jö€" fits Windows code page 1252 and takes one
    // byte a character; "Ж" does not and is stored as the UTF-8 bytes D0 96. Nothing else marks
    // the form, so the reader has to tell the two apart from the bytes.
    ASSERT_TRUE(stream.WriteValues(MText("Jö€"), MText("Ж"), MText(), IVColor(ColorRef{0x02FF8000})));
    EXPECT_THAT(stream.CopyBytes(),
                ElementsAre(3, 0, 'J', 0xF6, 0x80, 2, 0, 0xD0, 0x96, 0, 0, 0, 0x80, 0xFF, 3));

    MText texts[3];
    IVColor color;
    stream.Seek(0);
    ASSERT_TRUE(stream.ReadValues(texts[0], texts[1], texts[2], color));
    EXPECT_THAT(texts, ElementsAre("Jö€", "Ж", ""));
    EXPECT_EQ(color.GetColorRef(), 0x02FF8000U);
    EXPECT_FALSE(stream.ReadValues(color));
}

TEST(Stream, DoesNotTrustCounts)
{
    const Bytes bytes(30);
    MMemoryStream stream(bytes);
    // A Vec3f takes 12 bytes: two need 24 of the 30, and three would need 36.
    EXPECT_TRUE(stream.HasRoomFor(2, sizeof(Vec3f)));
    EXPECT_FALSE(stream.HasRoomFor(3, sizeof(Vec3f)) || stream.HasRoomFor(-1, 1));
    std::vector<Vec3f> points;
    // The count must be checked against the bytes that are left before memory is taken for it;
    // this one would ask for 12 TiB.
    EXPECT_FALSE(stream.ReadRecordArray(points, int64_t{1} << 40));
    EXPECT_FALSE(stream.Seek(31));
}

TEST(Stream, FixedBufferCutsWritesAndSaysSo)
{
    std::array<uint8_t, 5> buffer{};
    MMemoryStream stream;
    stream.OpenWriteBuffer(buffer);
    const int16_t values[] = {1, 2, 3};
    // Two shorts fill four of the five bytes. The third is not written in part, and Close reports
    // the loss.
    EXPECT_EQ(stream.WriteShorts(values, 3), 2U);
    EXPECT_FALSE(stream.Close());
}

TEST(Stream, OpensInPlaceWithoutLosingWhatIsThere)
{
    // ReadWrite starts at the beginning and overwrites only as many bytes as it writes, so "old
    // content" becomes "new content". Write empties the file first.
    const struct {
        FileMode mode;
        const char* before;
        const char* after;
    } cases[] = {
        {FileMode::ReadWrite, nullptr, "new"},
        {FileMode::ReadWrite, "old content", "new content"},
        {FileMode::Append, "old", "oldnew"},
        {FileMode::Write, "old content", "new"},
    };
    for (const auto& [mode, before, after] : cases) {
        const MPathName path = TempPath("in place");
        // A file left by the previous row would spoil the case without a file.
        path.Remove();
        if (before)
            WriteText(path, before);
        MFileStream stream;
        ASSERT_TRUE(stream.Open(path, mode));
        EXPECT_EQ(stream.CanRead(), mode != FileMode::Write && mode != FileMode::Append);
        EXPECT_EQ(stream.CanWrite(), mode != FileMode::Append);
        ASSERT_TRUE(stream.WriteString("new") && stream.Close());
        EXPECT_EQ(ReadText(path), after);
    }
}

TEST(Stream, ScansText)
{
    WriteText(TempPath("text"), "$$$Header;tail");
    MFileStream stream;
    ASSERT_TRUE(stream.OpenRead(TempPath("text")));
    // The failed search must leave the position where it was, since "$$Head" begins at the second
    // byte. The next search also has to step back by one character when the third "$" does not
    // match the "h".
    EXPECT_FALSE(stream.FindText("$$", 2));
    EXPECT_TRUE(stream.FindText("$$head", -1, false));

    std::string text;
    EXPECT_EQ(stream.ReadUntil(text, ";", 80), 2);
    EXPECT_EQ(text, "er");
    // No separator follows "tail", so the call fails and the position returns to 10, just behind
    // the semicolon.
    EXPECT_EQ(stream.ReadUntil(text, ";", 80), -1);
    EXPECT_EQ(stream.Tell(), 10);
}

TEST(Stream, ReadUntilStopsAtItsMaximumWithoutLosingTheNextByte)
{
    WriteText(TempPath("text"), "abc;defg");
    MFileStream stream;
    ASSERT_TRUE(stream.OpenRead(TempPath("text")));
    // A separator right after a full text is consumed, so "abc" ends at position 4. After "def"
    // the next byte is "g", which must stay for the next call, hence 7. Filling the maximum counts
    // as success even at the end of the file; only a read that finds nothing there gives -1.
    const struct {
        int maximum;
        int length;
        std::string text;
        int64_t position;
    } steps[] = {
        {3, 3, "abc", 4},
        {3, 3, "def", 7},
        {1, 1, "g", 8},
        {1, -1, "", 8},
    };
    for (const auto& [maximum, length, expected, position] : steps) {
        std::string text;
        EXPECT_EQ(stream.ReadUntil(text, ";", maximum), length);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(stream.Tell(), position);
    }
}

} // namespace
