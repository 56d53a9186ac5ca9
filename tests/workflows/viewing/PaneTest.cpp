/*
 * Drives the panes of a whole workstation through menus, clicks and drags, and judges much of the
 * outcome from the pixels that the panes paint. Many tests open a synthetic block of bone of known
 * size, find it on screen by the colour of its mask and compare measured millimetres with that
 * size. FindBone answers a rectangle in pixels, which Measure and ClickIn take as coordinates, so
 * it has to be found again after a command that zooms or mirrors the pane. Answers to popups and
 * dialogs are queued before the click that opens them.
 */
#include "controls/MCaptionSlider.h"
#include "controls/MCtrlBitmapButton.h"
#include "controls/MTipWnd.h"
#include "controls/QtValues.h"
#include "import/support/ImportedPhantom.h"
#include "phantom/PhantomScan.h"
#include "scene/base/IVViewPoint.h"
#include "scene/image/IVImageProfile.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/objects/IVLabel.h"
#include "shell/support/Workstation.h"
#include "shell/viewing/MProfileGraph.h"

#include <QComboBox>
#include <QDialog>
#include <QTest>

namespace {

using enum ViewKind;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr ViewKind kPanes[] = {Axial, Panoramic, Sagittal, CrossSections};

/// Bone from column 20 to 59, file row 10 to 29 and slice 8 to 17: 20 x 10 x 10 mm, off the centre of the
/// rows.
TestScan BlockScan()
{
    TestScan scan{.columns = 72, .rows = 48, .positions = TestScan::EvenPositions(24, 1)};
    scan.grey = [](Vec3d p) {
        // The limits fall between the samples, so that rounding cannot move an edge. Columns are
        // 0.5 mm apart: column 20 at 10.0 mm is in, column 59 at 29.5 mm is in, and column 60 at
        // 30.0 mm is out.
        const bool inside = p.x > 9.9 && p.x < 29.9 && p.y > 4.9 && p.y < 14.9 && p.z > 7.5 && p.z < 17.5;
        return inside ? TestScan::kBoneGrey : TestScan::kAirGrey;
    };
    return scan;
}

// Adds to the workstation the block scan and the means to find it on screen, so that a test can
// hold pixels against millimetres.
class Panes : public Workstation {
protected:
    /// Of the pixels in the colour of the first mask, which holds the bone.
    QRect FindBone(ViewKind pane)
    {
        const QImage picture = Picture(pane);
        // A null rectangle united with a pixel gives that pixel, so the first match starts the
        // box. Without a match it stays empty, which the tests read as "no bone in this pane".
        QRect bone;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                // Green has to lead both other channels by more than 60. A tinted pixel such as
                // (100, 180, 100) counts, while a grey one such as (200, 200, 200) does not,
                // however bright it is.
                if (qGreen(pixel) > qRed(pixel) + 60 && qGreen(pixel) > qBlue(pixel) + 60)
                    bone |= QRect(x, y, 1, 1);
            }
        }
        return bone;
    }

    // Looks for the block anew in both panes, so it can be repeated after a zoom or a mirroring.
    // The Measure tool has to be chosen beforehand.
    void ExpectBlockMeasuresTrue()
    {
        const QRect axial = FindBone(Axial);
        const int y = axial.center().y();
        // QRect::right() is the last column inside, so one is added to reach the outer edge. The
        // tolerance is the size of one pixel and a little more: for a block 200 pixels wide, 20 /
        // 200 + 0.01 = 0.11 mm.
        EXPECT_NEAR(Measure(Axial, {axial.left(), y}, {axial.right() + 1, y}), 20,
                    20.0 / axial.width() + 0.01);
        const QRect sagittal = FindBone(Sagittal);
        const int x = sagittal.center().x();
        EXPECT_NEAR(Measure(Sagittal, {x, sagittal.top()}, {x, sagittal.bottom() + 1}), 10,
                    10.0 / sagittal.height() + 0.01);
    }

    void OpenBlock()
    {
        Open(BlockScan());
        // The slice indicators are on once a scan is open, so choosing the toggle turns them off.
        // Their lines would otherwise run across the bone that FindBone looks for, and would
        // answer clicks near them.
        for (const ViewKind pane : {Axial, Sagittal}) {
            Activate(pane);
            Menu("View > Indicators > Slice Indicators");
        }
        // Commands such as the zooms act on the active pane, and the tests count on starting from
        // the axial one.
        Activate(Axial);
    }

    void ExpectToolEverywhere(MouseToolId tool)
    {
        // Goes through the panes one by one although the tool was chosen once, as a choice in one
        // pane has to reach the other three.
        for (const ViewKind pane : kPanes)
            EXPECT_TRUE(Pane(pane).IsToolActive(tool)) << static_cast<int>(pane);
    }
};

} // namespace

TEST_F(Panes, ShowTheJaw)
{
    SaveScreenshot(Frame(), "window/empty");
    Open(TestScan::Jaw(PhantomOptions::Coarse(4)));
    SaveScreenshot(Frame(), "window/jaw");
    EXPECT_FALSE(FindBone(Axial).isEmpty());
    EXPECT_FALSE(FindBone(Sagittal).isEmpty());
    // No curve has been reformatted yet, so there is no cross-section to show bone in.
    EXPECT_TRUE(FindBone(CrossSections).isEmpty());
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(Panes, MeasureTrueAlsoZoomedAndMirrored)
{
    OpenBlock();
    Menu("Tools > Measure");
    ExpectBlockMeasuresTrue();

    const QRect before = FindBone(Axial);
    Activate(Axial);
    Menu("View > Mirror Axial View");
    // The block fills rows 10 to 29 of 48, with 10 rows above it and 18 below. Mirroring swaps
    // these margins, so the top edge moves down by 8 rows, and the block's own height is 20 rows:
    // hence 8 / 20 of its height in pixels.
    EXPECT_NEAR(FindBone(Axial).top() - before.top(), before.height() * 8 / 20, 2)
        << "the front of the patient starts at the top";
    ExpectBlockMeasuresTrue();

    Activate(Axial);
    Menu("View > Zoom in 25%");
    // The window shrinks to 0.75 of its size, so the block grows by 1 / 0.75: 300 pixels become
    // 400, give or take 18.
    EXPECT_NEAR(FindBone(Axial).width(), before.width() / 0.75, before.width() * 0.06);
    ExpectBlockMeasuresTrue();
}

TEST_F(Panes, AMeasuredLengthGoesWithTheNextPaintAfterAChangeOfTool)
{
    OpenBlock();
    Menu("Tools > Measure");
    const QRect axial = FindBone(Axial);
    Measure(Axial, {axial.left(), axial.center().y()}, {axial.right(), axial.center().y()});
    // Found before the change of tool, so that the check afterwards looks at the same tip window.
    const auto* tip = Pane(Axial).findChild<MTipWnd*>();
    ASSERT_TRUE(tip && tip->isVisible());
    // The tip is examined after Picture has painted the pane again, not straight after this change
    // of tool.
    Menu("Tools > Selection");
    (void)Picture(Axial);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(Panes, AllReturnToSelectionAfterEachZoom)
{
    OpenBlock();
    const int width = FindBone(Axial).width();
    for (int i = 0; i < 3; ++i) {
        // The Zoom tool serves for one click and then gives way to Selection in all panes, so it
        // is chosen anew in each round.
        Menu("View > Zoom");
        ClickIn(Axial, FindBone(Axial).center());
        ExpectToolEverywhere(MouseToolId::Selection);
    }
    EXPECT_GT(FindBone(Axial).width(), width);
    // One Unzoom takes back all three zooms and restores the exact width.
    Menu("View > Unzoom");
    EXPECT_EQ(FindBone(Axial).width(), width);
}

TEST_F(Panes, AZoomClickShrinksTheWindowAboutItsMiddleWhereverItWas)
{
    OpenBlock();
    const IVViewPoint& view = *Pane(Axial).GetGrid().GetEngine(0).GetViewPoint();
    // Kept as a copy, because `view` refers to the live view whose window the click changes.
    const Box2f before = view.GetWindow();
    Menu("View > Zoom");
    const QRect bone = FindBone(Axial);
    // Near a corner of the bone and well off the middle of the pane, so that a zoom centred on the
    // click would fail the checks below.
    ClickIn(Axial, {bone.left() + 2, bone.top() + 2});
    // A window counts both of its edge positions: one from 0 to 71 spans 72, and the distance
    // between its edges has to become 0.75 * 72 = 54.
    const Box2f after = view.GetWindow();
    // The pane keeps its own proportions and whole pixels, which decide the height.
    EXPECT_NEAR(after.max.x - after.min.x, 0.75f * (before.max.x - before.min.x + 1), 1e-3f);
    // Rounding to whole pixels may shift the middle by half a pixel on either axis.
    for (const int axis : {0, 1})
        EXPECT_NEAR((after.min[axis] + after.max[axis]) / 2, (before.min[axis] + before.max[axis]) / 2,
                    0.51f);
}

TEST_F(Panes, ZoomingTheThreeDimensionalViewCountsTheEdgesOfItsWindow)
{
    OpenBlock();
    Menu("View > 3D");
    const IVViewPoint& view = Pane(Axial).GetScene();
    // The second command starts from the result of the first and does not lead back to the start.
    // With edges 99 apart, zooming in gives 0.75 * 100 = 75, and zooming out then gives 1.25 * 76
    // = 95.
    for (const auto& [command, factor] :
         {std::pair{"View > Zoom in 25%", 0.75f}, {"View > Zoom out 25%", 1.25f}}) {
        const Box2f before = view.GetWindow();
        Menu(command);
        const Box2f after = view.GetWindow();
        for (const int axis : {0, 1}) {
            EXPECT_NEAR(after.max[axis] - after.min[axis], factor * (before.max[axis] - before.min[axis] + 1),
                        1e-3f)
                << command;
            // The sum of the two edges is twice the middle, so equal sums mean that the window
            // kept its place.
            EXPECT_NEAR(after.min[axis] + after.max[axis], before.min[axis] + before.max[axis], 1e-3f);
        }
    }
}

TEST_F(Panes, MeasureTrueInThePanoramicAndTheCrossSections)
{
    // A straight curve through the middle of the block's rows, at the height of its middle slice.
    OpenBlock();
    Menu("Reformat > Manual Panoramic Curve");
    const Vec3f curve[] = {{6, 20, 12}, {36, 20, 12}, {66, 20, 12}};
    // The last point is recognised by its address, so the loop has to go over references and not
    // copies. Its right click ends the curve.
    for (const Vec3f& point : curve)
        ClickIn(Axial, PixelAt(Axial, point), &point == &curve[2] ? Qt::RightButton : Qt::LeftButton);
    Menu("Reformat > Reformat Panoramic Curve");
    Menu("Tools > Measure");

    const QRect strip = FindBone(Panoramic);
    ASSERT_FALSE(strip.isEmpty());
    // The strip is drawn in cells side by side, and a measurement stays in the cell of its press.
    const int y = strip.center().y();
    // The straight curve shows the 20 mm of the block undistorted. With a strip of 300 pixels that
    // is 15 pixels to the millimetre, so the 60 pixels below should measure 4 mm, within two
    // pixels.
    const double pixelsPerMillimetre = strip.width() / 20.0;
    EXPECT_NEAR(Measure(Panoramic, {strip.left(), y}, {strip.left() + 60, y}), 60 / pixelsPerMillimetre,
                2 / pixelsPerMillimetre);
    EXPECT_NEAR(
        Measure(Panoramic, {strip.center().x(), strip.top()}, {strip.center().x(), strip.bottom() + 1}), 10,
        10.0 / strip.height() + 0.05);

    // Rows are 0.5 mm apart and slices 1 mm, in the middle cross-section as anywhere.
    const QPoint low = PixelAt(CrossSections, {36, 12, 10});
    const QPoint high = PixelAt(CrossSections, {36, 12, 16});
    const QPoint back = PixelAt(CrossSections, {36, 28, 10});
    // Slices 10 to 16 are 6 steps of 1 mm; rows 12 to 28 are 16 steps of 0.5 mm, which makes 8.
    EXPECT_NEAR(Measure(CrossSections, low, high), 6, 0.3);
    EXPECT_NEAR(Measure(CrossSections, low, back), 8, 0.3);
}

TEST_F(Panes, TheFirstClickOnlyActivates)
{
    OpenBlock();
    Menu("View > Zoom");
    const QRect before = FindBone(Sagittal);
    // The axial pane is the active one after OpenBlock. The click goes straight to the canvas of
    // another pane, which has to become active without being zoomed and without using up the tool.
    QTest::mouseClick(&Pane(Sagittal).GetCanvas(), Qt::LeftButton, {}, before.center());
    EXPECT_EQ(CPelNTView::GetActive(), &Pane(Sagittal));
    EXPECT_EQ(FindBone(Sagittal), before);
    EXPECT_TRUE(Pane(Sagittal).IsToolActive(MouseToolId::Zoom));
}

TEST_F(Panes, StepThroughTheSlicesAndMoveTheOthersIndicator)
{
    Open(BlockScan());
    const QImage sagittal = Picture(Sagittal);
    // Slice 17 is the last that holds bone, so one step further has to empty the axial pane. The
    // sagittal picture changes as well, because its line for the axial slice moves.
    Pane(Axial).ScrollToSliceIndex(17, true);
    EXPECT_NE(Picture(Sagittal), sagittal);
    Menu("View > Indicators > Slice Indicators");
    EXPECT_FALSE(FindBone(Axial).isEmpty());

    Send(Command::NextSlice);
    EXPECT_EQ(Pane(Axial).GetSlider().GetPos(), 18);
    EXPECT_TRUE(FindBone(Axial).isEmpty());
    // From 18, the first step of ten leads to 8 and the second stops at 0 rather than going below
    // the first slice.
    Send(Command::TenSlicesDown);
    Send(Command::TenSlicesDown);
    EXPECT_EQ(Pane(Axial).GetSlider().GetPos(), 0);
}

TEST_F(Panes, TheLineOfAnotherSliceOffersToShowThatSlice)
{
    Open(BlockScan());
    const IVParImageSeg3D& axial = *Pane(Axial).GetShownSlice();
    ASSERT_TRUE(axial.displayFlags & IVParImageSeg3D::kShowIndicators);
    const IVParImageSeg3D* sagittal = Pane(Sagittal).GetShownSlice();
    // A point on the line where the two slices cross: the column comes from the sagittal plane and
    // the height from the axial one, while row 20 is any place along it.
    const Vec3f onLine{sagittal->plane.origin.x, 20, axial.plane.origin.z};

    // The line answers within three pixels of either side.
    dialogs.ExpectPopup("Look At 1x1");
    ClickIn(Axial, PixelAt(Axial, onLine) + QPoint(2, 0), Qt::RightButton);
    // The same slice object is now on show in both panes, hence the comparison of pointers.
    EXPECT_EQ(Pane(Axial).GetShownSlice(), sagittal);
    EXPECT_EQ(Pane(Sagittal).GetShownSlice(), sagittal);
}

TEST_F(Panes, AProfileFollowsARampAndGoesWithItsWindow)
{
    TestScan ramp{.columns = 256, .rows = 64};
    // Columns are 0.5 mm apart, so the grey value is 8 times the column number and a value read
    // back tells its column.
    ramp.grey = [](Vec3d point) { return 8 * point.x / 0.5; };
    Open(ramp);
    Menu("Tools > Profile");
    DragIn(Axial, PixelAt(Axial, {40, 20, 0}), PixelAt(Axial, {220, 20, 0}));

    auto& window = Find<QDialog>(Frame(), "Profile");
    const std::vector<uint16_t> values = Find<MProfileGraph>(window).GetValues();
    ASSERT_EQ(values.size(), 512U);
    // The 512 samples are spread over columns 40 to 220, both ends included: sample 0 should be 8
    // * 40 = 320 and sample 511 should be 8 * 220 = 1760. The tolerance of 17 is a little over two
    // columns.
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR(values[i], 8 * (40 + 180 * i / 511.0), 17) << i;

    EXPECT_EQ(Pane(Axial).GetScene().GetObjectsOfClass<IVImageProfile>().size(), 1U);
    Click(window, "Close");
    EXPECT_THAT(Pane(Axial).GetScene().GetObjectsOfClass<IVImageProfile>(), IsEmpty());
}

TEST_F(Panes, TypedContrastStaysInRangeAndReachesEveryPane)
{
    OpenBlock();
    const MGreyRange full = Doc().GetProject().GetValueRange();
    QWidget& bar = Bar(PropertyBar::Visual2D);
    // A mask would colour the bone, and the pixels read below have to show the contrast alone.
    Choose(bar, "Masks", "None");
    // Paints the pane on each call and reads one pixel inside the block, so the level is current
    // after each change of contrast.
    const auto boneLevel = [&](ViewKind pane) {
        return qGray(Picture(pane).pixel(PixelAt(pane, {36, 28, 12})));
    };
    const int before = boneLevel(Sagittal);

    // Optimize waits until the typed value has left its field; Enter takes it there.
    auto& optimize = Find<QAbstractButton>(bar, "Optimize");
    Find(bar, "Max").setFocus();
    EXPECT_FALSE(optimize.isEnabled());
    Type(bar, "Max", "1000\n");
    EXPECT_TRUE(optimize.isEnabled());
    EXPECT_TRUE(optimize.hasFocus());
    // With the maximum down at 1000 the bone should be all but white, or at least no darker than
    // before.
    EXPECT_GE(boneLevel(Axial), std::max(before, 250));
    EXPECT_EQ(boneLevel(Sagittal), boneLevel(Axial));

    // A minimum typed above the maximum of 1000 leaves the ends in order: 1000 becomes the lower
    // one, and the upper one ends at the highest value of the scan.
    Type(bar, "Min", "5000\n");
    EXPECT_EQ(Shown(bar, "Min"), "1000");
    EXPECT_EQ(Shown(bar, "Max").toInt(), full.high);
    Click(bar, "Reset");
    EXPECT_EQ(Doc().GetProject().GetContrastWindow().low, full.low);
    EXPECT_EQ(Doc().GetProject().GetContrastWindow().high, full.high);
}

TEST_F(Panes, TheContrastBarShowsTheMasksInUseAndStandsAsideWhileThresholding)
{
    Open(BlockScan());
    // Four masks are added to the one that the scan opens with, so slots 0 to 4 are in use and the
    // newest, 4, is the current one.
    for (int created = 0; created < 4; ++created)
        Click(Page(BrowserPage::Masks), "Create");
    QWidget& bar = Bar(PropertyBar::Visual2D);
    std::vector<MCtrlBitmapButton*> buttons;
    for (QWidget* child : bar.findChildren<QWidget*>()) {
        if (auto* button = dynamic_cast<MCtrlBitmapButton*>(child))
            buttons.push_back(button);
    }
    // There is a button for each possible mask, in use or not, and its place in the list of
    // children is taken as its slot.
    ASSERT_EQ(buttons.size(), kMaskCount);
    for (int slot = 0; slot < kMaskCount; ++slot)
        EXPECT_EQ(buttons[slot]->isVisible(), slot < 5) << slot;
    // Two rows, filled from the bottom left upwards and then to the right.
    for (const auto& [lower, upper] : {std::pair{0, 1}, {2, 3}}) {
        EXPECT_EQ(buttons[lower]->x(), buttons[upper]->x());
        EXPECT_GT(buttons[lower]->y(), buttons[upper]->y());
    }
    EXPECT_EQ(buttons[2]->y(), buttons[0]->y());
    EXPECT_GT(buttons[2]->x(), buttons[0]->x());
    EXPECT_GT(buttons[4]->x(), buttons[2]->x());

    const MMaskVolume& masks = Doc().GetMasks();
    ASSERT_EQ(masks.GetCurrentMask(), 4);
    // The button of the current mask does not hide it, whereas that of mask 1 does. Making a
    // hidden mask the active one shows it again.
    Click(*buttons[4]);
    EXPECT_TRUE(masks.GetMask(4).visible);
    Click(*buttons[1]);
    EXPECT_FALSE(masks.GetMask(1).visible);
    Choose(bar, "Active Mask", ToQString(masks.GetMask(1).name));
    EXPECT_EQ(masks.GetCurrentMask(), 1);
    EXPECT_TRUE(masks.GetMask(1).visible);

    // The thresholds are previewed over every mask; the bar keeps the user's modes for afterwards.
    Choose(bar, "Shades", "Binary");
    Menu("Segmentation > Thresholding");
    for (const char* combo : {"Shades", "Masks", "Active Mask"})
        EXPECT_FALSE(Find(bar, combo).isEnabled()) << combo;
    EXPECT_EQ(GetMaskDisplay().shades, ShadesMode::ThresholdPreview);
    EXPECT_EQ(Shown(bar, "Shades"), "Binary");
    Menu("Tools > Selection");
    EXPECT_TRUE(Find(bar, "Shades").isEnabled());
    EXPECT_EQ(GetMaskDisplay().shades, ShadesMode::Binary);
}

TEST_F(Panes, TheContrastBarKeepsTheNamesOfItsListsWholeInTheSmallestWindow)
{
    Open(BlockScan());
    // Qt does not go below the window's minimum size, so this asks for the smallest window that
    // the layout allows.
    Frame().resize(1, 1);
    Settle();
    const QWidget& bar = Bar(PropertyBar::Visual2D);
    for (const char* label : {"Shades", "Masks", "Active Mask"}) {
        const auto& list = Find<QComboBox>(bar, label);
        EXPECT_GE(list.width(), list.sizeHint().width()) << label;
    }
}

TEST_F(Panes, TheUserSaysWhichSideIsLeft)
{
    TestScan scan = BlockScan();
    // The X leaves open which side is left and which is right, so both labels start as X.
    scan.orientation = "XAB";
    Open(scan);
    // The hot spots are read after a paint, so that they belong to the picture now on show. Spots
    // 0 and 2 are opposite sides.
    const auto labels = [&] {
        (void)Picture(Axial);
        const auto& spots = Pane(Axial).GetShownSlice()->hotSpots;
        return spots[0].label + spots[2].label;
    };
    EXPECT_EQ(labels(), "XX");
    const MRect right = Pane(Axial).GetShownSlice()->hotSpots[2].rect;
    // Naming one side settles the other: the right-hand label becomes L and its opposite R.
    dialogs.ExpectPopup("Left");
    ClickIn(Axial, {(right.left + right.right) / 2, (right.top + right.bottom) / 2});
    EXPECT_EQ(labels(), "RL");
    SaveAndReopen();
    EXPECT_EQ(labels(), "RL");
}

TEST_F(Panes, AnImportedSeriesStatesEverySideAndKeepsIt)
{
    Open(ImportPhantom(PhantomOptions::Coarse(8)));
    Menu("Tools > Selection");
    Picture(Sagittal).save(QString::fromStdString(ArtifactPath("imported-sagittal.png")));
    const IVParImageSeg3D& sagittal = *Pane(Sagittal).GetShownSlice();
    for (const MHotSpot& spot : sagittal.hotSpots)
        EXPECT_NE(spot.label, "X");
    // Over a range, std::ranges::min answers a copy, and the reference keeps that copy alive. It
    // stays as it was even when the pane is painted again.
    const MHotSpot& top =
        std::ranges::min(sagittal.hotSpots, {}, [](const MHotSpot& spot) { return spot.rect.top; });
    EXPECT_EQ(top.label, "T");

    // Bottom at the top would turn the model over, front to back.
    dialogs.ExpectPopup("Bottom");
    ClickIn(Sagittal, {(top.rect.left + top.rect.right) / 2, (top.rect.top + top.rect.bottom) / 2});
    // The answer is refused with a message, and the orientation text stays the one that came with
    // the import.
    EXPECT_THAT(TakeMessages(), testing::ElementsAre(testing::HasSubstr("this side of the images is Top")));
    EXPECT_EQ(Doc().GetProject().GetScanGeometry()->orientation.GetText(), "RAB");

    Activate(Sagittal);
    // With all sides known, 3D opens at once and has nothing to report.
    Menu("View > 3D");
    EXPECT_TRUE(Pane(Sagittal).Is3D());
    EXPECT_THAT(TakeMessages(), testing::IsEmpty());
}

TEST_F(Panes, ALabelTakesTheClickFromTheSliceLineThatCrossesIt)
{
    // Taller than deep, so that the sagittal pane is filled from top to bottom and the line of the coronal
    // slice runs through the letter at the top.
    Open(TestScan{
        .columns = 32, .rows = 16, .positions = TestScan::EvenPositions(60, 1), .orientation = "RAX"});
    Menu("Tools > Selection");
    (void)Picture(Sagittal);
    const IVParImageSeg3D& sagittal = *Pane(Sagittal).GetShownSlice();
    ASSERT_TRUE(sagittal.displayFlags & IVParImageSeg3D::kShowIndicators);
    // Searches again on each call and answers a copy, so `label` below keeps the old place while
    // top() shows the current text.
    const auto top = [&] {
        return std::ranges::min(sagittal.hotSpots, {}, [](const MHotSpot& spot) { return spot.rect.top; });
    };
    const MRect label = top().rect;
    EXPECT_EQ(top().label, "X");
    const IVParImageSeg3D& coronal = *Doc().GetImageParameters()[1];
    // Only the column of this pixel matters, as the line runs from top to bottom; slice 30 is
    // simply halfway up.
    const QPoint onLine = PixelAt(Sagittal, {0, coronal.plane.origin.y, 30});
    const QPoint middle{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    // Within the line's reach of 3 pixels.
    ASSERT_LE(std::abs(onLine.x() - middle.x()), 3);

    dialogs.ExpectPopup("Top");
    ClickIn(Sagittal, middle);
    EXPECT_EQ(top().label, "T");
    // Below the letter the line is the line's again: a drag moves the coronal slice.
    const float before = coronal.plane.origin.y;
    // Starts on the line, 20 pixels below the letter and so out of its reach.
    DragIn(Sagittal, {onLine.x(), label.bottom + 20}, {onLine.x() + 15, label.bottom + 20});
    EXPECT_NE(coronal.plane.origin.y, before);
    EXPECT_EQ(top().label, "T");
}

TEST_F(Panes, ComeBackFrom3DWithTheirImagesAndTheMirror)
{
    OpenBlock();
    const QRect axial = FindBone(Axial);
    const QImage sagittal = Picture(Sagittal);
    Menu("View > 3D");
    EXPECT_TRUE(Doc().GetProject().AreImagesUnloaded());
    Menu("View > Mirror Axial View");
    // Clears what the commands so far have reported, so that the next check sees the message of
    // Thresholding alone.
    TakeMessages();
    Menu("Segmentation > Thresholding");
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::StartsWith("Unable to go to drawing mode")));

    Menu("View > 3D");
    // The images are unloaded in 3D and have to come back pixel for pixel. The mirroring chosen in
    // the meantime shows after the return, as the block's top edge lies lower.
    EXPECT_EQ(Picture(Sagittal), sagittal);
    EXPECT_EQ(FindBone(Axial).width(), axial.width());
    EXPECT_GT(FindBone(Axial).top(), axial.top());
}

TEST_F(Panes, ThePopupMenuSelectsATool)
{
    OpenBlock();
    dialogs.ExpectPopup("Modes > Measure");
    ClickIn(Sagittal, FindBone(Sagittal).center(), Qt::RightButton);
    ExpectToolEverywhere(MouseToolId::Measure);
}

TEST_F(Panes, ALabelLandsWhereTheUserClicksAndIsSaved)
{
    OpenBlock();
    dialogs.Expect("Label Properties", [](QDialog& dialog) {
        Type(dialog, "Label", "AB");
        Click(dialog, "OK");
    });
    Menu("Segmentation > Label");
    const QPoint click = FindBone(Axial).center();
    ClickIn(Axial, click);
    ExpectToolEverywhere(MouseToolId::Selection);
    SaveScreenshot(Frame(), "window/label");

    SaveAndReopen();
    // Looked up after the reopening, since the label has to come from the saved file and not from
    // the scene that was closed.
    const std::vector<IVLabel*> labels = Pane(Axial).GetScene().GetObjectsOfClass<IVLabel>();
    ASSERT_EQ(labels.size(), 1U);
    EXPECT_EQ(labels[0]->GetText(), "AB");
    // The label's centre is carried back to the screen and may miss the clicked pixel by 3,
    // horizontal and vertical distance added up.
    EXPECT_LE((PixelAt(Axial, labels[0]->GetCentre(), &Doc().GetViewAxis()) - click).manhattanLength(), 3);
}
