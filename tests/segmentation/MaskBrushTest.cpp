/*
 * Checks the mask brush by what it leaves behind. Painted turns an image into rows of '#' and '.',
 * and RecordingCanvas writes each drawing call down as text, so the expectations read as small
 * pictures or as calls in their order.
 */
#include "core/text/Format.h"
#include "imaging/pixels/MImageBuffer.h"
#include "segmentation/editing/MMaskBrush.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

std::vector<std::string> Painted(const MMaskBrush& brush, MPoint centre, int width, int height)
{
    // The image takes its height first, whereas Painted takes the width first.
    MMaskImage8 image(height, width);
    brush.Paint(image, centre, BrushValue::Inside);
    std::vector<std::string> rows(height);
    for (int y = 0; y < height; ++y) {
        for (const uint8_t pixel : image.GetRow(y))
            rows[y] += pixel ? '#' : '.';
    }
    return rows;
}

/// Ten device pixels for each slice pixel, with y running upwards.
struct RecordingCanvas : MBrushCanvas {
    MRect ToDevice(const MRect& r) const override
    {
        // Turning y over puts the top of the result below its bottom: rows 0 to 3 give 100 and 70.
        // The recorded calls show them in rising order again.
        return {r.left * 10, 100 - r.top * 10, r.right * 10, 100 - r.bottom * 10};
    }
    void FillShape(BrushShape, const MRect& r, IVColor) override { Record("fill", r); }
    void InvertOutline(BrushShape, const MRect& r) override { Record("invert", r); }
    void Record(const char* what, const MRect& r)
    {
        calls.push_back(Sprintf("%s %d %d %d %d", what, r.left, r.top, r.right, r.bottom));
    }

    std::vector<std::string> calls;
};

} // namespace

TEST(MaskBrush, PaintsItsShapeWhollyInsideAnImageOfAnyWidth)
{
    MMaskBrush brush;
    // While both sides are kept the same, the height of 1 is ignored, and the width of 6 is
    // painted as 5. The centre (99, -3) is moved to (4, 2), the nearest place where the whole
    // shape fits.
    brush.SetShape(6, 1, BrushShape::Circle);
    EXPECT_THAT(Painted(brush, {99, -3}, 7, 6),
                ElementsAre("...###.", "..#####", "..#####", "..#####", "...###.", "......."));
    // An image smaller than the brush is filled completely.
    EXPECT_THAT(Painted(brush, {0, 0}, 3, 2), ElementsAre("###", "###"));

    brush.SetSameWidthAndHeight(false);
    brush.SetShape(7, 3, BrushShape::Circle);
    EXPECT_THAT(Painted(brush, {3, 1}, 8, 3), ElementsAre(".#####..", "#######.", ".#####.."));
    // A width of 0 still paints one column.
    brush.SetShape(0, 3, BrushShape::Square);
    EXPECT_THAT(Painted(brush, {1, 2}, 3, 4), ElementsAre("...", ".#.", ".#.", ".#."));
}

TEST(MaskBrush, FitsIntoTheView)
{
    MMaskBrush brush;
    EXPECT_FALSE(brush.FitToView(4, 50, 100, 100));
    // The size is limited to the view and then made odd. Both sides share the limit of 20 here and
    // become 19; once they are free, 50 gives 49 in a view of 100 and 7 in one of 8.
    EXPECT_TRUE(brush.FitToView(50, 5, 100, 20));
    EXPECT_TRUE(brush.GetWidth() == 19 && brush.GetHeight() == 19);
    brush.SetSameWidthAndHeight(false);
    EXPECT_TRUE(brush.FitToView(50, 50, 100, 8));
    EXPECT_TRUE(brush.GetWidth() == 49 && brush.GetHeight() == 7);
}

TEST(MaskBrush, TheRangeDecidesOnlyWhatWasPainted)
{
    MMaskImage8 image;
    MImageBuffer8 slice;
    // A 2 marks a freshly painted pixel, which becomes 1 if its grey value lies from 10 to 20,
    // ends included, and 0 otherwise. The first two pixels were not painted and keep their values,
    // although the range would decide against both.
    image.Attach({0, 1, 2, 2, 2, 2}, 1, 6);
    slice.Attach({15, 0, 9, 10, 20, 21}, 1, 6);
    MMaskBrush::ApplyRange(image, slice, 10, 20);
    EXPECT_THAT(image.Detach(), ElementsAre(0, 1, 0, 1, 1, 0));
}

TEST(MaskBrush, MovingTheOutlineRemovesTheLastOneFirst)
{
    MMaskBrush brush;
    RecordingCanvas canvas;
    brush.DrawOutline(canvas, {1, 1}, true);
    brush.DrawOutline(canvas, {5, 1}, true, IVColor::Green);
    // Slice pixels 0 to 3 are 0 to 30 across and 70 to 100 down on the device, and one more pixel
    // on each side gives -1 69 31 101. Inverting the same rectangle twice restores what was below
    // it.
    EXPECT_THAT(canvas.calls, ElementsAre("invert -1 69 31 101", "invert -1 69 31 101", "fill 39 69 71 101",
                                          "invert 39 69 71 101"));
}
