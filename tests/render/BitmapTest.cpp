/*
 * Checks that a bitmap stores, draws and loads its pixels as expected. The tests build small
 * bitmaps, draw them into a memory device context and compare the raw bytes, the drawn pixels or a
 * text sketch of them. Several start from the same picture with one white pixel, whose place in
 * the result shows which way up it was drawn. The file tests pass byte arrays through a memory
 * stream to the reader.
 */
#include "render/bitmap/MDib.h"
#include "render/support/BmpFiles.h"
#include "render/support/Pictures.h"
#include "support/Sandbox.h"

#include <QImage>

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Index i shows as grey level i, so a byte of 255 is white and 0 is black.
IVPaletteRef GreyPalette()
{
    IVPaletteRef palette;
    palette.New().SetRamp(0, 256, IVColor::Black, IVColor::White);
    return palette;
}

/// Three by two, with one white pixel at the start of the first row in memory.
MDib MarkedBitmap(DibKind kind, RowOrder order = RowOrder::BottomUp)
{
    MDib bitmap;
    bitmap.CreateIndexed(3, 2, GreyPalette(), kind, order);
    bitmap.GetRow(0)[0] = 255;
    return bitmap;
}

BmpResult Read(MDib& bitmap, const Bytes& file)
{
    MMemoryStream stream{ByteSpan(file)};
    return bitmap.ReadBmpFile(stream);
}

TEST(Palette, MatchesTheFirstNearestEntryAndResolvesItBack)
{
    IVPalette palette;
    // The ramp runs past the last index, 255, but keeps the steps of ten entries. Entry 255 is the
    // sixth: red is 90 - 5 * 10 = 40, and blue is 10 - 50 / 9 = 5 after truncation.
    palette.SetRamp(250, 10, {90, 0, 10}, {0, 9, 0});
    EXPECT_EQ(palette.GetEntry(255), IVColor(40, 5, 5));
    palette.SetEntry(3, {40, 5, 5});

    IVColor colour(42, 4, 5);
    // Entries 3 and 255 are now equal. The result is the squared distance, 2 * 2 + 1 * 1 = 5, and
    // the colour itself is replaced by the lower index.
    EXPECT_EQ(palette.MatchColor(colour), 5);
    EXPECT_EQ(colour, IVColor(3, 0, 0, IVColor::kPaletteIndex));
    // A colour that is already an index has nothing left to match, hence 0.
    EXPECT_EQ(palette.MatchColor(colour), 0);
    palette.ResolveColor(colour);
    EXPECT_EQ(colour, IVColor(40, 5, 5));
}

TEST(Bitmap, RowOrderAndTheSignOfTheHeightDecideWhichWayUpItShows)
{
    const auto show = [](RowOrder order, MBlitRect destination) {
        MMemoryDC dc({7, 4});
        MarkedBitmap(DibKind::Memory, order).StretchDraw(dc, destination, {0, 0, 3, 2});
        return Sketch(dc);
    };
    const auto atBottom = ElementsAre(".......", ".......", ".##....", ".##....");
    const auto atTop = ElementsAre(".##....", ".##....", ".......", ".......");
    EXPECT_THAT(show(RowOrder::BottomUp, {1, 0, 6, 4}), atBottom);
    EXPECT_THAT(show(RowOrder::TopDown, {1, 0, 6, 4}), atTop);
    // A negative height runs upwards from the given row, so this covers rows 0 to 3 upside down. A
    // negative width does the same to the left.
    EXPECT_THAT(show(RowOrder::BottomUp, {1, 3, 6, -4}), atTop);
    EXPECT_THAT(show(RowOrder::TopDown, {6, 3, -6, -4}),
                ElementsAre(".......", ".......", ".....##", ".....##"));
}

TEST(Bitmap, ShowsNeitherItsPaddingNorItsFourthByte)
{
    MDib bitmap;
    ASSERT_TRUE(bitmap.CreateIndexed(101, 1, GreyPalette()));
    // Rows are padded to a multiple of four bytes. All 104 are set to white, so any padding that
    // was drawn would push the count above 101.
    EXPECT_EQ(bitmap.GetRowLength(), 104);
    std::fill_n(bitmap.GetPixels().begin(), 104, 255);
    MMemoryDC dc({110, 1}, IVColor::Red);
    bitmap.Draw(dc);
    EXPECT_EQ(CountPixels(dc, IVColor::White), 101);

    ASSERT_TRUE(bitmap.Create(1, 1, 32));
    // The bytes are blue, green, red and a fourth that must not become the alpha of the drawn
    // pixel. The zoom of 2.9 gives two whole pixels.
    std::copy_n(Bytes{1, 2, 3, 0x48}.begin(), 4, bitmap.GetPixels().begin());
    bitmap.DrawZoomed(dc, 105, 0, 2.9f, 1);
    EXPECT_EQ(CountPixels(dc, {3, 2, 1}), 2);
    EXPECT_EQ(dc.GetImage().pixel(105, 0), 0xFF030201);
}

TEST(Bitmap, DrawingReachesThePixelsOnlyOfASection)
{
    EXPECT_EQ(MarkedBitmap(DibKind::Memory).GetDC(), nullptr);
    for (const DibKind kind : {DibKind::Section, DibKind::MemoryWithDC}) {
        MDib bitmap = MarkedBitmap(kind);
        // The nearest grey is 100. The top row on screen is the second in memory, so the pixel
        // lands in byte 4 + 2 = 6.
        bitmap.GetDC()->SetPixel({2, 0}, {100, 101, 99});
        MMemoryDC dc({2, 2});
        bitmap.StretchDraw(dc, {0, 0, 2, 2}, {1, 0, 2, 2});
        EXPECT_THAT(Sketch(dc), ElementsAre(".#", ".."));
        bitmap.ReleaseDC();
        EXPECT_THAT(bitmap.GetPixels(),
                    ElementsAre(255, 0, 0, 0, 0, 0, kind == DibKind::Section ? 100 : 0, 0));
    }
}

TEST(Bitmap, PaperIsSmoothAndTheScreenIsNot)
{
    MDib bitmap = MarkedBitmap(DibKind::Memory);
    bitmap.GetPalette()->SetEntry(255, IVColor::Red);
    bitmap.UpdateColourTable();
    MMemoryDC dc({30, 20});
    dc.SetPrinting(true);
    dc.SetDeviceCaps({.monochrome = true});
    bitmap.DrawZoomed(dc, 0, 0, 10, 10);
    // The marked pixel fills columns 0 to 9 of rows 10 to 19. Column 10 is just past its edge, so
    // a value between black and the inside shows the smoothing.
    const IVColor inside = dc.GetPixel({1, 18});
    EXPECT_TRUE(inside.red > 0 && inside.red == inside.blue);
    EXPECT_THAT(dc.GetPixel({10, 18}).red, testing::AllOf(testing::Gt(0), testing::Lt(inside.red)));

    dc.SetPrinting(false);
    bitmap.DrawZoomed(dc, 0, 0, 10, 10);
    EXPECT_EQ(CountPixels(dc, IVColor::Red), 100);
    EXPECT_EQ(CountPixels(dc, IVColor::Black), 500);
}

TEST(Bitmap, KeepsItsPixelsWhenMadeAgainAtTheSameSize)
{
    MDib bitmap;
    ASSERT_TRUE(bitmap.Create(5, 3, 32));
    bitmap.GetRow(2)[4] = 77;
    const uint8_t* const memory = bitmap.GetPixels().data();
    ASSERT_TRUE(bitmap.Create(5, 3, 32));
    // A new allocation could happen to get the same address, so the value 77 is checked as well.
    EXPECT_EQ(bitmap.GetPixels().data(), memory);
    EXPECT_EQ(bitmap.GetRow(2)[4], 77);

    ASSERT_TRUE(bitmap.Create(6, 3, 32));
    EXPECT_THAT(bitmap.GetPixels(), testing::Each(0));
}

TEST(Bitmap, RefusesImpossibleSizes)
{
    // The last size needs 2^62 bytes, far more than an int can count. A refused size also gives up
    // the old picture, unlike a failed read from a file.
    for (const MSize size : {MSize{0, 5}, {5, -1}, {1 << 30, 1 << 30}}) {
        MDib bitmap = MarkedBitmap(DibKind::Section);
        EXPECT_FALSE(bitmap.Create(size.width, size.height, 32));
        EXPECT_TRUE(bitmap.IsEmpty() && bitmap.GetPixels().empty());
    }
}

TEST(BmpFile, ReadsWhatAnotherWriterWrote)
{
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(4, 0, qRgb(200, 100, 50));
    const std::string path = TempPath("picture.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));

    MDib bitmap;
    ASSERT_EQ(Read(bitmap, ReadBytes(path)), BmpResult::Ok);
    EXPECT_EQ(bitmap.ToImage(), picture);
    ASSERT_TRUE(bitmap.LoadResource(path));
    EXPECT_EQ(bitmap.ToImage(), picture);
}

TEST(BmpFile, DecodesRunsAndDropsWhatLiesBeyondThePicture)
{
    // Two nines, then two end-of-line marks, the second of which has no effect at the start of row
    // 1. Three literal bytes and a pad byte follow, then five fours that wrap into row 2. The jump
    // of (1, 1) leads from column 2 to column 3 of row 3, where only three of the 200 fives fit.
    const Bytes runs{2, 9, 0, 0, 0, 0, 0, 3, 1, 2, 3, 0, 5, 4, 0, 2, 1, 1, 200, 5};
    MDib bitmap;
    ASSERT_EQ(Read(bitmap, MakeBmpFile(6, 4, 8, 1, runs)), BmpResult::Ok);
    EXPECT_THAT(bitmap.GetRow(0), ElementsAre(9, 9, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(bitmap.GetRow(1), ElementsAre(1, 2, 3, 4, 4, 4, 0, 0));
    EXPECT_THAT(bitmap.GetRow(2), ElementsAre(4, 4, 0, 0, 0, 0, 0, 0));
    EXPECT_THAT(bitmap.GetRow(3), ElementsAre(0, 0, 0, 5, 5, 5, 0, 0));
    EXPECT_EQ(bitmap.ToImage().pixel(0, 3), qRgb(9, 246, 7));
}

TEST(BmpFile, SaysWhyItCannotReadAFileAndKeepsThePicture)
{
    // Rows take 4 * 3 = 12 bytes, so the picture needs 48 and gets 47.
    Bytes cut = MakeBmpFile(4, 4, 24, 0, Bytes(48));
    cut.pop_back();
    const std::pair<Bytes, BmpResult> cases[] = {
        {{}, BmpResult::Failed},
        {Bytes(100, 'x'), BmpResult::NotABitmap},
        {MakeBmpFile(1, 1, 1, 0, Bytes(4)), BmpResult::UnknownDepth},
        {MakeBmpFile(1, 1, 4, 0, Bytes(4)), BmpResult::FourBits},
        {MakeBmpFile(1, 1, 16, 0, Bytes(4)), BmpResult::SixteenBits},
        {MakeBmpFile(1, 1, 32, 0, Bytes(4)), BmpResult::ThirtyTwoBits},
        {MakeBmpFile(1, 1, 8, 2, Bytes(4)), BmpResult::Failed},
        {MakeBmpFile(INT32_MAX, INT32_MIN, 8, 1, Bytes(4)), BmpResult::Failed},
        {cut, BmpResult::Failed},
    };
    for (const auto& [file, result] : cases) {
        MDib bitmap = MarkedBitmap(DibKind::Memory);
        EXPECT_EQ(Read(bitmap, file), result);
        EXPECT_EQ(bitmap.GetWidth(), 3);
    }
}

} // namespace
