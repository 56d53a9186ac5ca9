/*
 * Checks the drawing rules of device contexts: which pixels lines, shapes and text cover, how
 * raster operations, clipping and mappings act on them, and how colours and sizes adapt to screen,
 * printer and preview. Most tests select a pen, brush or font into a memory context, draw, and
 * compare a sketch, the bounds or the whole image. Others draw through a borrowed painter, measure
 * on a context without a device, or read printed text back from a PDF. The print settings at the
 * end are shared state, set first and then computed from a printer's resolution.
 */
#include "render/PrintSettings.h"
#include "render/context/MDCExtension.h"
#include "render/support/Pictures.h"
#include "support/Sandbox.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

// Width 0 means one pixel, whatever the mapping.
const MPen kWhitePen(PenStyle::Solid, 0, IVColor::White);

TEST(DeviceContext, LinesAndShapesLeaveOutTheirLastPixel)
{
    MMemoryDC dc({12, 5});
    dc.SelectPen(kWhitePen);
    dc.SelectBrush(MBrush::Hollow());
    dc.MoveTo({0, 0});
    dc.LineTo({3, 0});
    // Covers (4, 4), (3, 3), (2, 3) and (1, 2), but not its end (0, 2).
    dc.DrawLine({4, 4}, {0, 2});
    // The corners are given in reverse. The rectangle still covers columns 6 to 9 and rows 0 to 3,
    // without its right and bottom edges.
    dc.Rectangle({10, 4, 6, 0});
    EXPECT_THAT(Sketch(dc),
                ElementsAre("###...####..", "......#..#..", ".#....#..#..", "..##..####..", "....#......."));
}

TEST(DeviceContext, ABorrowedPainterGivesTheSameStraightLines)
{
    const auto draw = [](MDeviceContext& dc) {
        dc.SelectPen(kWhitePen);
        dc.SelectBrush(MBrush(IVColor::Red));
        dc.DrawLine({1, 1}, {8, 1});
        dc.DrawLine({18, 9}, {18, 2});
        dc.Rectangle({3, 4, 12, 9});
    };
    MMemoryDC direct({20, 10});
    draw(direct);

    // Starting from the image of a fresh context gives both drawings the same format and
    // background, so that whole images can be compared.
    QImage image = MMemoryDC({20, 10}).GetImage();
    {
        // The painter must be gone before the image is compared, hence the inner block.
        QPainter painter(&image);
        MDeviceContext borrowed(painter);
        draw(borrowed);
    }
    EXPECT_EQ(image, direct.GetImage());
}

TEST(DeviceContext, DrawingTwiceByInversionErases)
{
    MMemoryDC dc({60, 40}, {10, 200, 90});
    const QImage before = dc.GetImage();
    const auto draw = [&dc] {
        dc.SetRasterOp(RasterOp::Not);
        dc.SelectBrush(MBrush::Hollow());
        dc.SelectPen(kWhitePen);
        dc.Polygon(std::array<MPoint, 3>{{{2, 2}, {50, 2}, {20, 35}}});
        dc.Ellipse({5, 5, 41, 30});
        dc.InvertRect({52, 30, 58, 38});
        dc.SetRasterOp(RasterOp::Xor);
        dc.SelectPen({PenStyle::Solid, 3, IVColor::Yellow});
        dc.DrawLine({0, 39}, {59, 10});
    };
    draw();
    // Not turns (10, 200, 90) into 255 minus each part. This needs its own check, because a corner
    // inverted twice by each drawing would still be restored by the second one.
    EXPECT_EQ(dc.GetPixel({50, 2}), IVColor(245, 55, 165)) << "a corner is inverted once, not by both sides";
    EXPECT_EQ(dc.GetPixel({55, 35}), IVColor(245, 55, 165));
    draw();
    EXPECT_EQ(dc.GetImage(), before);
}

TEST(DeviceContext, ThinAndWideDrawingAgreeOnEveryRasterOperation)
{
    for (int code = 0; code <= 17; ++code) {
        // The low four bits of red pair each pen bit with each background bit: 1100 against 1010.
        // The result is therefore the truth table of the operation, which is its code minus one.
        // Exclusive or gives 0110, or 6, and so has code 7.
        MMemoryDC dc({8, 8}, {0b1010, 0, 255});
        dc.SetRasterOp(static_cast<RasterOp>(code));
        dc.SelectPen({PenStyle::Solid, 0, {0b1100, 255, 0}});
        dc.SelectBrush(MBrush({0b1100, 255, 0}));
        dc.Rectangle({0, 0, 8, 8});
        // Codes 0 and 17 lie outside the range and act as a plain copy of the pen.
        const int truthTable = code >= 1 && code <= 16 ? code - 1 : 0b1100;
        // Inverting operations also set the upper bits, so these are masked off. Row 0 is drawn by
        // the pen, and (3, 3) below is filled by the brush.
        EXPECT_EQ(dc.GetPixel({3, 0}).red & 15, truthTable) << code;
        EXPECT_EQ(dc.GetPixel({3, 3}), dc.GetPixel({3, 0})) << code;
    }
}

TEST(DeviceContext, PatternsRunOnAroundCorners)
{
    MMemoryDC dc({8, 4});
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.SelectPen({PenStyle::Dot, 0, IVColor::White});
    // The pattern is three pixels on and three off. The third stretch covers (6, 0), (7, 0) and
    // (7, 1); starting afresh at the corner would have drawn (7, 2) too.
    dc.Polyline(std::array<MPoint, 3>{{{0, 0}, {7, 0}, {7, 4}}});
    EXPECT_THAT(Sketch(dc), ElementsAre("###...##", ".......#", "........", "........"));
}

TEST(DeviceContext, ClipsLinesOfAnyLengthAndRestoresItsState)
{
    MMemoryDC dc({10, 10});
    dc.SelectPen(kWhitePen);
    {
        const MSavedDC saved(dc);
        dc.IntersectClipRect({2, 0, 7, 10});
        // The ends are four thousand million apart, which overflows a 32-bit difference. Only
        // columns 2 to 6 pass the clip, the five white pixels counted below.
        dc.DrawLine({2'000'000'000, 3}, {-2'000'000'000, 3});
        dc.FillSolidRect({0, 5, 100, 6}, IVColor::Red);
        EXPECT_EQ(dc.GetClipBox(), (MRect{2, 0, 7, 10}));
        // The right edge of the clip box is exclusive. The same point is visible again once the
        // saved state is restored.
        EXPECT_FALSE(dc.PtVisible({7, 3}));
    }
    EXPECT_EQ(BoundsOfDrawing(dc), (MRect{2, 3, 7, 6}));
    EXPECT_EQ(CountPixels(dc, IVColor::White), 5);
    EXPECT_TRUE(dc.PtVisible({7, 3}));
}

TEST(DeviceContext, AFlippedMappingMovesAndScalesTextButDoesNotMirrorIt)
{
    MMemoryDC plain({120, 60}, IVColor::White);
    plain.SelectFont(MFont({.height = -24}));
    plain.TextOut({20, 19}, "Fg4");

    MMemoryDC mapped({120, 60}, IVColor::White);
    // Logical x is doubled, and y becomes 59 - 2 * y, so (10, 20) lands on (20, 19). A font height
    // of 12 likewise becomes 24, which lets the two images match exactly.
    mapped.SetMapping({.windowExtent = {60, 30}, .viewportOrigin = {0, 59}, .viewportExtent = {120, -60}});
    mapped.SelectFont(MFont({.height = -12}));
    mapped.TextOut({10, 20}, "Fg4");

    EXPECT_EQ(mapped.GetImage(), plain.GetImage());
    EXPECT_EQ(mapped.DPtoLP(MPoint{20, 19}), (MPoint{10, 20}));
    EXPECT_NEAR(mapped.GetTextExtent("Fg4").width * 2, plain.GetTextExtent("Fg4").width, 1);
}

TEST(DeviceContext, TextFillsItsExtentWhereverItIsAlignedAndTurned)
{
    const auto box = [](MTextAlign align, int escapement) {
        MMemoryDC dc({200, 200});
        dc.SelectFont(MFont({.height = -20, .escapement = escapement}));
        dc.SetTextAlign(align);
        dc.TextOut({100, 100}, "Nerve");
        // Bounds are taken relative to the point the text was placed at.
        return BoundsOfDrawing(dc).Moved({-100, -100});
    };
    MDeviceContext detached;
    detached.SelectFont(MFont({.height = -20}));
    const auto [width, height] = detached.GetTextExtent("Nerve");
    EXPECT_NEAR(width, 53, 3);
    EXPECT_EQ(box({}, 0), (MRect{0, 0, width, height}));
    EXPECT_EQ(box({HorizontalAlign::Right, VerticalAlign::Bottom}, 0), (MRect{-width, -height, 0, 0}));
    // Escapement counts tenths of a degree, so 900 makes the text run straight up from its anchor,
    // and width and height change places.
    EXPECT_EQ(box({}, 900), (MRect{0, -width, height, 0}));

    // A positive height is that of the whole line, while the negative one above is that of the
    // characters.
    detached.SelectFont(MFont({.height = 40}));
    EXPECT_NEAR(detached.GetTextMetrics().height, 40, 1);
}

TEST(DeviceContext, TextInARectangleWrapsOrIsCutOff)
{
    MMemoryDC dc({200, 100});
    const int line = dc.GetTextMetrics().height;
    // DrawText returns the height it used, which gives the number of lines.
    EXPECT_NEAR(dc.DrawText("implant in the lower jaw", {10, 10, 70, 90}, {}, TextOverflow::Wrap), 3 * line,
                3);
    EXPECT_NEAR(dc.DrawText("implant in the lower jaw", {100, 10, 160, 90}), line, 1);
    EXPECT_EQ(BoundsOfDrawing(dc).right, 160);
}

TEST(DeviceContext, FittedTextWrapsWithinItsRectangleAndEndsInAnEllipsisWhenItIsCut)
{
    struct Case {
        const char* text;
        int lines;
        /// None when it does not matter how many.
        std::optional<int> expectedLines;
        bool complete;
    };
    const Case kCases[] = {
        {"Pilot", 3, 1, true},
        {"implant in the lower jaw", 3, 3, true},
        // One word, wider than the rectangle, is broken.
        {"/home/patients/Oberhollenzer/scan.vpj", 8, {}, true},
        {"implant in the lower jaw, left of the nerve canal", 2, 2, false},
        {"第一大臼歯の代わりの長い名前です", 1, 1, false},
        {"שם ארוך מאוד מאוד של שתל", 1, 1, false},
        {"Zahn\nLücke", 3, 2, true},
    };
    for (const Case& test : kCases) {
        MMemoryDC dc({200, 100});
        const int line = dc.GetTextMetrics().height;
        // The height is an exact number of lines, so one line too many would show as an overflow.
        const MRect rect{10, 10, 70, 10 + test.lines * line};
        const MTextFit fit = dc.FitText(test.text, rect, TextOverflow::Fit);
        // With no expected count, this still requires a whole number of lines.
        EXPECT_EQ(fit.size.height, test.expectedLines.value_or(fit.size.height / line) * line) << test.text;
        EXPECT_LE(fit.size.height, rect.GetHeight()) << test.text;
        EXPECT_LE(fit.size.width, rect.GetWidth()) << test.text;
        EXPECT_EQ(fit.complete, test.complete) << test.text;
        // Drawing must use the height that was measured, so that a caller can lay out text before
        // drawing it.
        EXPECT_EQ(dc.DrawText(test.text, rect, {}, TextOverflow::Fit), fit.size.height) << test.text;
        const MRect drawn = BoundsOfDrawing(dc);
        EXPECT_TRUE(drawn.left >= rect.left && drawn.right <= rect.right && drawn.bottom <= rect.bottom)
            << test.text;
    }
}

TEST(DeviceContext, TheLightestWeightIsDrawnAsNormal)
{
    const auto draw = [](int weight) {
        MMemoryDC dc({80, 30});
        dc.SelectFont(MFont({.height = -20, .weight = weight}));
        dc.TextOut({0, 0}, "Plan");
        return dc.GetImage();
    };
    EXPECT_EQ(draw(1), draw(400));
    // Guards against the equality above passing because weight is ignored altogether.
    EXPECT_NE(draw(700), draw(400));
}

TEST(DeviceContext, PrintsTextThatAReaderFindsWhereItWasPut)
{
    {
        QPdfWriter writer(QString::fromStdString(TempPath("page.pdf")));
        writer.setResolution(600);
        writer.setPageMargins({});
        QPainter painter(&writer);
        MDCExtension dc(painter);
        dc.SetPrinting(true);
        dc.SetResolutionX(600);
        dc.SelectFont(MFont({}, &dc));
        // At 600 dots per inch this is 144 points across and 72 down, the units in which pdftotext
        // reports its boxes.
        dc.TextOut({1200, 600}, "Zähne");
    }
    // The block above has to end first, since the PDF is only complete once painter and writer are
    // finished.
    const ToolResult words = RunTool("pdftotext", {"-bbox", "page.pdf", "-"});
    EXPECT_THAT(words.output,
                testing::ContainsRegex("xMin=\"14[34][.][0-9]*\" yMin=\"7[12][.].*yMax=\"8[45][.].*Zähne"));
}

TEST(DeviceContextExtension, ColoursFollowTheKindOfDevice)
{
    const struct {
        bool printing, preview, monochrome, blackAndWhite;
        uint8_t kind;
        IVColor colour, mapped;
    } cases[] = {
        {false, false, true, false, 1, {80, 80, 80}, {80, 80, 80}},
        {true, false, false, true, 2, IVColor::White, IVColor::Black},
        {true, false, false, true, 2, {255, 255, 254}, {255, 255, 254}},
        {true, false, true, false, 10, {80, 80, 80}, IVColor::White},
        {true, true, true, false, 12, {79, 80, 80}, IVColor::Black},
        {false, true, true, true, 12, IVColor::Yellow, IVColor::Black},
        {true, true, false, false, 4, IVColor::White, IVColor::White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        MDCExtension dc;
        dc.SetPrinting(c.printing);
        dc.SetPreview(c.preview);
        dc.SetDeviceCaps({.monochrome = c.monochrome});
        dc.SetBlackAndWhite(c.blackAndWhite);
        dc.SetTextColor(c.colour);
        EXPECT_EQ(ClassifyDC(&dc), c.kind);
        EXPECT_EQ(dc.GetTextColor(), c.mapped);
        EXPECT_EQ(MPen(PenStyle::Solid, 1, c.colour, &dc).colour, c.mapped);
        EXPECT_EQ(MBrush(c.colour, &dc).colour, c.mapped);
    }
    EXPECT_EQ(ClassifyDC(nullptr), 1);
}

TEST(DeviceContextExtension, SizesAreInPoints)
{
    MDCExtension dc;
    dc.SetResolutionX(300);
    // The default size is 12 points: 12 * 300 / 72 = 50.
    EXPECT_EQ(MFont({}, &dc).GetLogFont().height, -50);
    EXPECT_EQ(MPen(PenStyle::Solid, 0, {}, &dc).width, 0);
    // A mapping that magnifies needs a smaller logical height for the same printed size. The
    // flipped y axis does not change the sign of the height.
    dc.SetMapping({.viewportExtent = {2, -5}});
    MFont font({}, &dc);
    EXPECT_EQ(font.GetLogFont().height, -17);

    font.Rescale(1.5f, 700, MFont::kKeep, 1);
    EXPECT_EQ(font.GetLogFont(), (MLogFont{.height = -25, .weight = 700, .underline = true}));
    const MDeviceContext plain;
    // Without a resolution to go by, a point is one unit.
    EXPECT_EQ(MFont({}, &plain).GetLogFont().height, -12);
}

TEST(PrintSettings, ThePixelScaleIsThePrintersResolutionOverTheFactor)
{
    MDeviceContext printer;
    printer.SetDeviceCaps({.dotsPerInch = {600, 310}});
    // A factor of 0 counts as not set and is replaced by the low one when the scale is computed.
    // That is 12, giving 600 / 12 = 50 and 310 / 12 = 25, rounded down.
    SetPrintResolutionFactor(0);
    ComputePrintPixelScale(printer);
    EXPECT_EQ(GetPrintResolutionFactor(), PrintResolutionFactorOf("Low"));
    EXPECT_EQ(GetPrintPixelScale(), (Vec2i{50, 25}));

    // An unknown name yields a factor of 4: 600 / 4 = 150 and 310 / 4 = 77, rounded down.
    SetPrintResolutionFactor(PrintResolutionFactorOf("something else"));
    ComputePrintPixelScale(printer);
    EXPECT_EQ(GetPrintPixelScale(), (Vec2i{150, 77}));
}

} // namespace
