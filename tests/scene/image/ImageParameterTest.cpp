/*
 * Checks how an image parameter turns greys into palette colours, and how two drawing aids, the
 * hot spot and the brush outline, place their pixels. The fixture sets the shared mask display and
 * then calls UpdateMaskColours, which fits the palette and the byte table to it. A grey goes
 * through MGreyTable to a display value, through the byte table to an index, and through the
 * palette to a colour.
 */
#include "imaging/pixels/MGreyTable.h"
#include "render/support/Pictures.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/image/MBrushCanvasDC.h"
#include "scene/interaction/MPopupMenu.h"

#include <gmock/gmock.h>

namespace {

constexpr IVColor kMaskColour{255, 128, 40};

class ImageParameter : public testing::Test {
protected:
    ImageParameter()
    {
        m_masks.SetCurrentMask(3);
        m_masks.GetMask().color = kMaskColour;
    }
    // The mask display is shared state, so it goes back to its default here, or the next test
    // would inherit these modes.
    ~ImageParameter() override { GetMaskDisplay() = {}; }

    void Show(ShadesMode shades, MasksMode masks = MasksMode::All)
    {
        GetMaskDisplay() = {shades, masks};
        m_par.UpdateMaskColours(m_masks, m_greys);
    }
    [[nodiscard]] IVColor Entry(uint8_t index) const { return m_par.GetPalette()->GetEntry(index); }
    [[nodiscard]] IVColor ColourOf(int grey) const
    {
        return Entry(m_par.GetByteTable()[m_greys.ToDisplay(grey)]);
    }

    MMaskTable m_masks;
    MGreyTable m_greys;
    IVParImageSeg3D m_par;
};

TEST_F(ImageParameter, EachDisplayModeHasItsRamps)
{
    const struct {
        ShadesMode shades;
        MasksMode masks;
        // Entries 16 to 135 are the grey ramp and 136 to 255 the mask ramp, 120 each. A shaded
        // mask ramp starts at a quarter of the colour: 255, 128 and 40 give 63, 32 and 10.
        IVColor brightestGrey, darkestMask, brightestMask;
    } cases[] = {
        {ShadesMode::Full, MasksMode::All, IVColor::White, {63, 32, 10}, kMaskColour},
        {ShadesMode::Active, MasksMode::Active, IVColor::Black, {63, 32, 10}, kMaskColour},
        {ShadesMode::Binary, MasksMode::All, IVColor::Black, {231, 128, 232}, kMaskColour},
        {ShadesMode::Full, MasksMode::None, IVColor::White, IVColor::Black, IVColor::White},
        {ShadesMode::Binary, MasksMode::None, IVColor::Black, IVColor::White, IVColor::White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Show(c.shades, c.masks);
        EXPECT_EQ(Entry(3), kMaskColour);
        EXPECT_EQ(Entry(16), IVColor::Black);
        EXPECT_EQ(Entry(135), c.brightestGrey);
        EXPECT_EQ(Entry(136), c.darkestMask);
        EXPECT_EQ(Entry(255), c.brightestMask);
    }
}

TEST_F(ImageParameter, TheContrastOutlastsAChangeOfLayout)
{
    m_par.GetByteTable().SetRamp(50, 150);
    // The preview gives the greys entries 0 to 127 and the full mode 16 to 135, so the ramp is
    // fitted to the new range while its ends stay at 50 and 150.
    Show(ShadesMode::ThresholdPreview);
    EXPECT_EQ(m_par.GetByteTable()[50], 0);
    EXPECT_EQ(m_par.GetByteTable()[150], 127);
    Show(ShadesMode::Full);
    EXPECT_EQ(m_par.GetByteTable()[50], 16);
    EXPECT_EQ(m_par.GetByteTable()[150], 135);
    EXPECT_EQ(m_par.GetRampLength(), 120);
}

TEST_F(ImageParameter, ThePreviewTintsWhatLiesBetweenTheThresholds)
{
    const auto isGrey = [](IVColor colour) { return colour.red == colour.blue; };
    m_masks.GetMask().thresholds[0] = {2048, 60000};
    Show(ShadesMode::ThresholdPreview);
    EXPECT_TRUE(isGrey(ColourOf(1990)));
    // 2048 is half of the range, and the tint runs from a quarter to the full colour: 0.25 + 0.75
    // * 0.5 = 0.625.
    EXPECT_NEAR(ColourOf(2048).red, 255 * 0.625, 3);
    EXPECT_EQ(ColourOf(4095), IVColor(253, 127, 39));

    // The second pair falls on one palette entry.
    for (const MThresholds reversed : {MThresholds{3000, 1000}, {2051, 2050}}) {
        m_masks.GetMask().thresholds[0] = reversed;
        Show(ShadesMode::ThresholdPreview);
        for (int index = 0; index < 128; ++index)
            ASSERT_TRUE(isGrey(Entry(index))) << index;
    }
}

TEST_F(ImageParameter, ACopySharesThePaletteButNotTheFlags)
{
    EXPECT_TRUE(m_par.SetOrientation(SliceKind::Coronal, 12.5f));
    m_par.displayFlags = 0;
    Show(ShadesMode::Full);
    const auto copy = Clone(m_par);
    // The copy exists before this change, so finding the black entry in it proves that both use
    // one palette.
    Show(ShadesMode::Active);
    EXPECT_EQ(copy->GetPalette()->GetEntry(135), IVColor::Black);
    EXPECT_EQ(copy->GetByteTable()[255], 135);
    EXPECT_EQ(copy->kind, SliceKind::Coronal);
    EXPECT_EQ(copy->displayFlags, 7U);

    // A resampled slice can't be set from one position: the call fails and clears the kind, but
    // leaves the plane as it was.
    EXPECT_FALSE(copy->SetOrientation(SliceKind::Resampled, 3));
    EXPECT_EQ(copy->kind, SliceKind::None);
    EXPECT_EQ(copy->plane.origin, (Vec3f{0, 12.5f, 0}));
    EXPECT_EQ(copy->plane.normal, (Vec3f{0, -1, 0}));
}

TEST(HotSpot, AnswersTheMouseOnlyWhereItWasDrawn)
{
    MHotSpot spot{.label = "X"};
    MPopupMenu menu;
    EXPECT_FALSE(spot.OnClick({0, 0}, menu));

    spot.SetCentred({30, 20}, 25);
    MMemoryDC dc({60, 40});
    dc.SetBkColor(IVColor::Black);
    spot.Draw(dc);
    const MPoint centre = BoundsOfDrawing(dc).GetCentre();
    EXPECT_NEAR(centre.x, 30, 1);
    EXPECT_NEAR(centre.y, 20, 1);
    EXPECT_EQ(dc.GetPixel(centre).green, 0) << "an unknown side is red";

    EXPECT_TRUE(spot.OnClick({18, 8}, menu));
    EXPECT_EQ(menu.GetItems().size(), 8U);
    EXPECT_EQ(spot.OnSetCursor({42, 20}), Cursor::Unchanged);
    EXPECT_FALSE(spot.hit);
}

TEST(BrushCanvas, TheOutlineSurroundsTheStretchedPixelsAndLeavesNoTrail)
{
    for (const BrushShape shape : {BrushShape::Square, BrushShape::Circle}) {
        MMemoryDC dc({100, 100});
        dc.SetMapping({.viewportExtent = {5, 5}});
        MBrushCanvasDC canvas(dc);
        MMaskBrush brush;
        brush.SetShape(3, 3, shape);
        brush.DrawOutline(canvas, {4, 4}, false);
        brush.DrawOutline(canvas, {10, 6}, true);
        // Three pixels around {10, 6} are 9 to 11 by 5 to 7. Stretched by five they cover 45 to 60
        // by 25 to 40, and the outline lies one pixel outside. Had the first outline stayed, the
        // bounds would begin at 14.
        EXPECT_EQ(BoundsOfDrawing(dc), (MRect{44, 24, 61, 41}));
    }
}

} // namespace
