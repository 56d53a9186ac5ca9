/*
 * Drives the mask tools as a user would, through menus, bars, lists and clicks in the panes, and
 * checks the result mostly by counting the voxels of the document's masks. The fixture opens a
 * scan of two blocks, whose first mask holds both, so the expected counts are sums and differences
 * of the two block sizes. Answers, file choices and dialog handlers have to be queued before the
 * action that asks for them. Messages collect until a test takes them, so a test that compares
 * them also proves that no others came up.
 */
#include "scene/image/IVParImageSeg3D.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "shell/segmentation/C3DHistogramDlg.h"
#include "workflows/segmentation/SegmentationFixture.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QSpinBox>

#include <filesystem>
#include <fstream>

namespace {

using enum ViewKind;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kLarge = TwoBlockScan::kLargeVoxels;
constexpr int kSmall = TwoBlockScan::kSmallVoxels;

class MaskTools : public SegmentationFixture {
protected:
    MaskTools()
    {
        Open(TwoBlockScan());
        Activate(Axial);
        Menu("View > Indicators > Slice Indicators");
    }

    // The text is typed as given, so a caller that wants a newline after the number includes it,
    // as the threshold tests do.
    void TypeNumber(PropertyBar bar, const char* label, const char* text)
    {
        Type(Find<QAbstractSpinBox>(Bar(bar), label), text);
    }
};

// Leaves the threshold bar in three ways: by Cancel, by Apply, and by starting another tool. A
// minimum of 2200 lies above the small block's grey values and below the large one's, so applying
// it drops the small block.
TEST_F(MaskTools, ThresholdsChangeTheMaskOnlyWhenApplied)
{
    Menu("Segmentation > Thresholding");
    TypeNumber(PropertyBar::Threshold, "Min", "2200\n");
    ClickCell(List(BrowserPage::Masks), 0, 0);
    SaveScreenshot(Frame(), "thresholding");
    // The preview shows the new range, but the mask still holds both blocks.
    EXPECT_EQ(CountVoxels(0), kLarge + kSmall);
    Click(Bar(PropertyBar::Threshold), "Cancel");
    EXPECT_EQ(Doc().GetMasks().GetMask(0).thresholds[0].low, 1250);
    EXPECT_TRUE(Bar(PropertyBar::Threshold).isHidden());

    Menu("Segmentation > Thresholding");
    TypeNumber(PropertyBar::Threshold, "Min", "2200\n");
    Click(Bar(PropertyBar::Threshold), "Apply");
    EXPECT_EQ(CountVoxels(0), kLarge);
    EXPECT_THAT(ColumnTexts(List(BrowserPage::Masks), 3), ElementsAre("2200"));
    EXPECT_THAT(ColumnTexts(List(BrowserPage::Masks), 4), ElementsAre(""));

    Menu("Segmentation > Thresholding");
    TypeNumber(PropertyBar::Threshold, "Min", "1500\n");
    // Yes applies the pending range before the other tool starts. At 1500 the small block comes
    // back, so the mask is computed from the scan again and not merely cut down from its present
    // voxels.
    Sandbox::Current().answers.push_back(Answer::Yes);
    Menu("Tools > Measure");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("This will end the threshold operation.")));
    EXPECT_EQ(CountVoxels(0), kLarge + kSmall);
}

TEST_F(MaskTools, ACancelledPreviewLeavesTheMaskRecordAsItWas)
{
    // An upper threshold above the brightest grey value, which the bar shows lower, and a brush pair of the
    // user's own.
    Send(Command::EditMaskThreshold);
    EditCell(Find<MCtrlList>(Bar(PropertyBar::MaskDraw)), 2, 0, "2300");
    Send(Command::EditMaskThreshold);
    // A copy, not a reference, since the record it is compared with later could change in the
    // meantime.
    const MMaskInfo before = Doc().GetMasks().GetMask(0);
    ASSERT_EQ(before.thresholds[0].high, kMaxGreyValue);
    ASSERT_EQ(before.thresholds[2].low, 2300);

    Menu("Segmentation > Thresholding");
    // The bar cannot show the stored maximum. A cancel that wrote the bar's first values back
    // would therefore lower it, which the comparison of the thresholds below would catch.
    EXPECT_LT(Find<QSpinBox>(Bar(PropertyBar::Threshold), "Max").value(), kMaxGreyValue);
    TypeNumber(PropertyBar::Threshold, "Min", "2200\n");
    TypeNumber(PropertyBar::Threshold, "Max", "2300\n");
    Click(Bar(PropertyBar::Threshold), "Cancel");
    EXPECT_EQ(Doc().GetMasks().GetMask(0).thresholds, before.thresholds);
    EXPECT_TRUE(Doc().GetMasks().GetMask(0).thresholded);
    EXPECT_THAT(ColumnTexts(List(BrowserPage::Masks), 4), ElementsAre(""));
    EXPECT_EQ(CountVoxels(0), kLarge + kSmall);
}

TEST_F(MaskTools, RegionGrowingMovesOneBlockAndTheSwapBringsItBack)
{
    Menu("Segmentation > Region Growing");
    QWidget& bar = Bar(PropertyBar::RegionGrow);
    EXPECT_EQ(Shown(bar, "Target"), "New Mask");
    EXPECT_FALSE(Find<QPushButton>(bar, "< >").isEnabled());
    // With "New Mask" as the target, the block leaves mask 0 and becomes mask 1, through all its
    // slices.
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInSmall));
    EXPECT_EQ(CountVoxels(0), kLarge);
    EXPECT_EQ(CountVoxels(1), kSmall);
    EXPECT_EQ(List(BrowserPage::Masks).GetRowCount(), 2);
    SaveScreenshot(Frame(), "region-growing");

    // Turns the direction round. "Multiple Layer" starts switched on, so the click switches it off
    // and one slice of the small block, 6 x 6 voxels, goes back.
    Send(Command::ToggleDrawErase);
    Click(bar, "Multiple Layer");
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInSmall));
    EXPECT_EQ(CountVoxels(1), kSmall - 6 * 6);
    Click(bar, "Close");
    EXPECT_TRUE(bar.isHidden());
}

// Each of the two bars keeps its own "Multiple Layer" setting, even after it is closed. The loop
// switches both off, so the click after the loop switches region growing's on again.
TEST_F(MaskTools, FloodsInASagittalPaneNeedMultipleLayers)
{
    const QPoint seed = PixelAt(Sagittal, TwoBlockScan().ToVoxel(TwoBlockScan::kInSmall).As<float>());
    for (const auto& [menu, bar] : {std::pair{"Segmentation > Region Growing", PropertyBar::RegionGrow},
                                    std::pair{"Segmentation > Cavity Fill", PropertyBar::CavityFill}}) {
        SCOPED_TRACE(menu);
        Menu(menu);
        Click(Bar(bar), "Multiple Layer");
        // A sagittal slice is numbered by the x of its voxels, so the pane has to be scrolled
        // there for the seed to lie in the small block.
        Pane(Sagittal).ScrollToSliceIndex(RoundTo(TwoBlockScan().ToVoxel(TwoBlockScan::kInSmall).x), true);
        ClickIn(Sagittal, seed);
        EXPECT_THAT(
            TakeMessages(),
            ElementsAre("Single layer region growing in this orientation is currently not supported."));
        // A refused flood must leave no empty new mask behind and must not mark the document as
        // changed.
        EXPECT_EQ(List(BrowserPage::Masks).GetRowCount(), 1);
        EXPECT_FALSE(Doc().IsModified());
        Click(Bar(bar), "Close");
    }

    Menu("Segmentation > Region Growing");
    Click(Bar(PropertyBar::RegionGrow), "Multiple Layer");
    ClickIn(Sagittal, seed);
    EXPECT_THAT(TakeMessages(), testing::IsEmpty());
    EXPECT_EQ(CountVoxels(1), kSmall);
}

TEST_F(MaskTools, ABrushPaintsExactlyItsSquareAndACavityFillClosesAHole)
{
    Menu("Segmentation > Edit");
    QWidget& bar = Bar(PropertyBar::MaskDraw);
    Choose(bar, "Type", "Square");
    // For a square the width follows the height, so typing 5 paints 5 x 5 = 25 voxels.
    TypeNumber(PropertyBar::MaskDraw, "Height", "5");
    ClickIn(Axial, AxialPixel({13, 11, 5}));
    EXPECT_EQ(CountVoxels(0), kLarge + kSmall + 25);

    // Now the brush erases, and 3 x 3 = 9 voxels make a hole in the large block. The fill puts
    // those 9 into a mask of their own, so mask 0 keeps its hole. Counting after reopening covers
    // the saved masks as well.
    Send(Command::ToggleDrawErase);
    TypeNumber(PropertyBar::MaskDraw, "Width", "3");
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInLarge));
    SaveScreenshot(Frame(), "mask-editing");
    Menu("Segmentation > Cavity Fill");
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInLarge));
    SaveAndReopen();
    EXPECT_EQ(CountVoxels(0), kLarge + kSmall + 25 - 9);
    EXPECT_EQ(CountVoxels(1), 9);
}

TEST_F(MaskTools, TheBrushGoesWithThePointerThatLeavesThePane)
{
    Menu("Segmentation > Edit");
    MViewCanvas& canvas = Pane(Axial).GetCanvas();
    const QImage before = Picture(Axial);
    MoveMouse(canvas, canvas.rect().center());
    ASSERT_NE(canvas.GetImage(), before);
    // The leave event is sent by hand, and sendEvent() returns after it has been handled, so the
    // picture can be compared at once.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&canvas, &leave);
    EXPECT_EQ(Picture(Axial), before);
    MoveMouse(canvas, canvas.rect().center());
    EXPECT_NE(canvas.GetImage(), before) << "and comes back with it";
}

TEST_F(MaskTools, TheBrushThresholdsWithThePairOnShow)
{
    Send(Command::EditMaskThreshold);
    auto& pairs = Find<MCtrlList>(Bar(PropertyBar::MaskDraw));
    EXPECT_EQ(Pane(Axial).GetShownSlice()->thresholdPair, 0);
    // One scroll step goes from pair 0 straight to pair 2, and the brush has to follow the list.
    pairs.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Pane(Axial).GetShownSlice()->thresholdPair, 2);
    // The second value is out of range and must leave the 2300 of the first in place.
    for (const char* low : {"2300", "5000"})
        EditCell(pairs, 2, 0, low);
    EXPECT_EQ(Doc().GetMasks().GetMask(0).thresholds[2].low, 2300);
    // The small block is darker than 2300, so the brush takes voxels out of it although they
    // belong to the mask.
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInSmall));
    EXPECT_LT(CountVoxels(0), kLarge + kSmall);
}

TEST_F(MaskTools, ADuplicateIsIndependentAndTheActiveMaskIsProtected)
{
    QWidget& page = Page(BrowserPage::Masks);
    MCtrlList& list = List(BrowserPage::Masks);
    list.SelectRow(0);
    Click(page, "Duplicate");
    list.SelectRow(1);
    dialogs.Expect("Mask Histogram", [](QDialog& dialog) {
        EXPECT_EQ(Shown(dialog, "Number of Pixels").toInt(), kLarge + kSmall);
        EXPECT_EQ(Shown(dialog, "Minimum value"), "2000");
        Click(dialog, "Close");
    });
    Click(page, "Histogram");

    // Row 0 is still the active mask. It cannot be hidden, and deleting it is refused even after a
    // Yes, whereas clearing it is allowed.
    list.SelectRow(0);
    ClickCell(list, 0, 2);
    EXPECT_TRUE(Doc().GetMasks().GetMask(0).visible);
    Sandbox::Current().answers.push_back(Answer::Yes);
    Click(page, "Delete");
    Sandbox::Current().answers.push_back(Answer::Yes);
    Click(page, "Clear");
    EXPECT_THAT(TakeMessages(),
                ElementsAre(HasSubstr("delete"), HasSubstr("cannot be deleted"), HasSubstr("clear")));
    ClickCell(list, 1, 1);
    EditCell(list, 1, 0, "Mandible");

    // Clearing the original must not reach the duplicate, and both the new name and the choice of
    // the current mask have to survive the file.
    SaveAndReopen();
    EXPECT_EQ(CountVoxels(0), 0);
    EXPECT_EQ(CountVoxels(1), kLarge + kSmall);
    EXPECT_EQ(Doc().GetMasks().GetMask().name, "Mandible");
}

TEST_F(MaskTools, TheActiveMaskStaysShownAndKeepsStillWhileThresholding)
{
    Click(Page(BrowserPage::Masks), "Create");
    MCtrlList& list = List(BrowserPage::Masks);
    const MMaskVolume& masks = Doc().GetMasks();
    ASSERT_EQ(masks.GetCurrentMask(), 1);
    ClickCell(list, 1, 1);
    ClickCell(list, 1, 2);
    EXPECT_EQ(masks.GetCurrentMask(), 1) << "the current mask cannot be unchecked";
    EXPECT_TRUE(masks.GetMask(1).visible) << "nor hidden";

    Menu("Segmentation > Thresholding");
    ClickCell(list, 0, 1);
    EXPECT_EQ(masks.GetCurrentMask(), 1);
    EXPECT_FALSE(list.GetCell(0, 1)->checked);
    // Leaving the threshold tool frees the choice again. Mask 0 is hidden first to show that
    // making a mask current also makes it visible.
    Menu("Tools > Selection");
    ClickCell(list, 0, 2);
    ASSERT_FALSE(masks.GetMask(0).visible);
    ClickCell(list, 0, 1);
    EXPECT_EQ(masks.GetCurrentMask(), 0);
    EXPECT_TRUE(masks.GetMask(0).visible);
    EXPECT_TRUE(list.GetCell(0, 2)->checked);
    EXPECT_FALSE(list.GetCell(1, 1)->checked);
}

TEST_F(MaskTools, CreateStopsAtSixteenMasks)
{
    // One mask exists from the start, so the last of these kMaskCount clicks finds none free and
    // brings the message. The current mask stays the last one made.
    for (int mask = 1; mask <= kMaskCount; ++mask)
        Click(Page(BrowserPage::Masks), "Create");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("no more free masks")));
    EXPECT_EQ(Doc().GetMasks().GetCurrentMask(), kMaskCount - 1);
    EXPECT_EQ(CountVoxels(kMaskCount - 1), kLarge + kSmall);
}

TEST_F(MaskTools, TheHistogramSavesEveryCount)
{
    Menu("Tools > 3D Histogram...");
    auto& histogram = Find<C3DHistogramDlg>(Frame());
    dialogs.ChooseFile(TempPath("histogram.txt"));
    Click(histogram, "Save...");
    std::ifstream file(TempPath("histogram.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4098);
    // A heading comes first, so the count of grey value g is at index 1 + g. The lines end in CR
    // LF, of which getline() removes just the LF.
    EXPECT_EQ(lines[1 + 2000], "      2000              288\r");
    EXPECT_EQ(lines[1 + 2476], "      2476              960\r");

    // Drops earlier messages, so that what follows belongs to the failed save alone.
    TakeMessages();
    dialogs.ChooseFile(TempPath("missing-folder/histogram.txt"));
    Click(histogram, "Save...");
    EXPECT_THAT(Sandbox::Current().captions, ElementsAre("Error opening file"));
    EXPECT_THAT(TakeMessages(), ElementsAre("Unable to open file for output !\nNo such file or directory: "
                                            + TempPath("missing-folder/histogram.txt")));
    EXPECT_FALSE(std::filesystem::exists(TempPath("missing-folder")));

    Click(histogram, "Close");
    EXPECT_FALSE(MenuItem("Tools > 3D Histogram...").isChecked());
}

TEST(HistogramRange, IsOrderedWidenedAndKeptWithinTheData)
{
    // Each case gives the typed range, the limit and the result. 500 to 505 is widened to ten, and
    // 2995 to 4000 is cut at 3000 and widened downwards instead. A limit of 7 has no room for ten
    // and gives 0 to 7, while a limit of 0 still gives a range that is not empty.
    const std::tuple<MAxisRange, int, MAxisRange> cases[] = {{{500, 505}, 3000, {500, 510}},
                                                             {{600, 200}, 3000, {200, 600}},
                                                             {{2995, 4000}, 3000, {2985, 3000}},
                                                             {{3500, 4000}, 3000, {2990, 3000}},
                                                             {{2, 5}, 7, {0, 7}},
                                                             {{0, 0}, 0, {0, 1}}};
    for (const auto& [typed, limit, expected] : cases)
        EXPECT_EQ(typed.Fitted(limit), expected) << typed.min << " to " << typed.max;
}

TEST_F(MaskTools, PolylineGrowingTakesOneRodOutOfItsSet)
{
    ExpectMaskChoice("Create Polylines", 0, {"OK"});
    Menu("Segmentation > Calculate Polylines");
    MLayerdBaseGlobal& database = *Doc().GetCadDocument().GetPolylineDatabase();
    // Counting a set also makes it the database's active one.
    const auto countContours = [&](int slot) {
        database.SetActiveSet(slot);
        return database.GetActiveSetPoints().counts.size();
    };
    EXPECT_EQ(countContours(0), 16);

    Send(Command::PolylineGrowing);
    EXPECT_EQ(Find<QDoubleSpinBox>(Bar(PropertyBar::PolylineSelector)).value(), 97);
    // The rectangle is drawn in one slice, yet the rod's contours in all 8 slices move to the
    // selection, which leaves 8 of the 16 in the first set.
    DragIn(Axial, AxialPixel({14, 0.5, 5}), AxialPixel({21, 7, 5}));
    EXPECT_THAT(ColumnTexts(List(BrowserPage::Polylines), 0), ElementsAre(testing::_, "Selection 1"));
    SaveScreenshot(Frame(), "polyline-growing");
    EXPECT_EQ(countContours(0), 8);
    EXPECT_EQ(countContours(MLayerdBaseGlobal::kFirstSelectionSlot), 8);
}

} // namespace
