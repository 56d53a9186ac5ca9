/*
 * Draws implants, nerves, curves and cross-sections with the mouse tools of the planning panes and
 * compares the resulting objects with the places clicked. Places in space are turned into pixels
 * first, so drawn points are compared with a tolerance of a fraction of a millimetre. A drawing
 * tool holds its first click until a later one completes the object, and several tests check when
 * that click has to be dropped. Other tests follow a change further: from the curve to the
 * panoramic strips, from the orientation to the pixels and from a dialog to the stored settings.
 */
#include "dental/ReformatSettings.h"
#include "dental/nerves/IVNerve.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "workflows/planning/Planning.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include <functional>

using enum ViewKind;
using testing::ElementsAre;

TEST_F(Planning, AnImplantRunsThroughOnePixelOfTwoSlices)
{
    OpenPlainScan();
    Menu("Planning > Draw Implant");
    const QPoint pixel = At(Axial, {40, 70, 10});
    ClickIn(Axial, pixel);
    for (int i = 0; i < 5; ++i)
        Send(Command::NextSlice);
    dialogs.Expect("Implant Properties", "OK");
    ClickIn(Axial, pixel);

    const IVCylImplant& implant = Get<IVCylImplant>();
    EXPECT_THAT(implant.GetP1(), IsNear(Vec3f{40, 70, 10}, 0.4f));
    // A place may be off by the rounding to a pixel, hence the 0.4 above. Both ends share the
    // pixel, so their difference is held to 0.001: five slices of 1 mm, straight up.
    EXPECT_THAT(implant.GetP2() - implant.GetP1(), IsNear(Vec3f{0, 0, 5}, 1e-3f));
    EXPECT_FALSE(implant.IsMadeInCrossSection());
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(Planning, AnUnfinishedImplantLeavesNothingBehind)
{
    OpenPlainScan();
    const QImage before = Picture(Axial);
    // Chosen first so that the test can tell which tool comes back: after the cancelled implant it
    // has to be this one.
    Menu("Tools > Measure");
    Menu("Planning > Draw Implant");
    ClickIn(Axial, {50, 50});
    MoveMouse(Pane(Axial).GetCanvas(), {90, 120});
    // The unfinished implant shows while the pointer moves. Without this check, the equal pictures
    // at the end would not prove that anything had been removed.
    EXPECT_NE(Picture(Axial), before);
    dialogs.Expect("Implant Properties", "Cancel");
    ClickIn(Axial, {80, 80});
    EXPECT_TRUE(All<IVCylImplant>().empty());
    EXPECT_TRUE(Pane(Sagittal).IsToolActive(MouseToolId::Measure));
    EXPECT_EQ(Picture(Axial), before);

    // A first click must not wait for its second in the next patient.
    Menu("Planning > Draw Implant");
    ClickIn(Axial, {50, 50});
    OpenPlainScan({}, "Other");
    Menu("Planning > Draw Implant");
    ClickIn(Axial, {80, 80});
    EXPECT_TRUE(All<IVCylImplant>().empty());
}

// A first click counts only for the object that the user is drawing: what is done in between gives it up.
TEST_F(Planning, AFirstClickIsForgottenOnceTheUserHasLeftTheDrawing)
{
    OpenPlainScan();
    AddNarrowCurve();
    Menu("Reformat > Reformat Panoramic Curve");
    // Ways to give up a drawing, shared by the loop for implants and the one for cross-sections.
    // Each function gets the menu path of the tool in use, but only the last one needs it, to
    // choose the same tool again.
    const std::pair<const char*, std::function<void(const QString&)>> leavings[] = {
        {"Escape",
         [&](const QString&) {
             // Where the keyboard is: a click leaves it where it was, and with no widget there the window has
             // it.
             QWidget* const focus = QApplication::focusWidget();
             QTest::keyClick(focus ? focus : &Frame(), Qt::Key_Escape);
         }},
        {"another tool", [&](const QString&) { Menu("Tools > Selection"); }},
        {"the tool again", [&](const QString& tool) { Menu(tool); }},
    };
    const Vec3f left{40, 70, 12};
    const Vec3f right{88, 70, 12};
    for (const auto& [leaving, leave] : leavings) {
        SCOPED_TRACE(leaving);
        ShowCrossSectionAt(left);
        Menu("Planning > Draw Implant");
        ClickIn(CrossSections, At(CrossSections, left));
        leave("Planning > Draw Implant");
        Menu("Planning > Draw Implant");
        ShowCrossSectionAt(right);
        // Were the first click still held, this one would end an implant across the jaw.
        ClickIn(CrossSections, At(CrossSections, right));
        ASSERT_TRUE(All<IVCylImplant>().empty());
        // Counted from the click at the right place this is the second one, so the dialog comes up
        // here and not earlier. Cancelling it leaves the document without implants for the next
        // round.
        dialogs.Expect("Implant Properties", "Cancel");
        ClickIn(CrossSections, At(CrossSections, right - Vec3f{0, 0, 8}));
    }
    EXPECT_TRUE(All<IVCylImplant>().empty());

    // Nor is a click that only makes another pane the active one a first click.
    Menu("Planning > Draw Implant");
    Activate(Axial);
    // Goes straight to the canvas while the axial pane is the active one. Had it counted as a
    // first click, the implant would start at height 8 instead of 12, and its dialog would come
    // one click too early.
    QTest::mouseClick(&Pane(CrossSections).GetCanvas(), Qt::LeftButton, {},
                      At(CrossSections, right - Vec3f{0, 0, 4}));
    Settle();
    ClickIn(CrossSections, At(CrossSections, right));
    dialogs.Expect("Implant Properties", "OK");
    ClickIn(CrossSections, At(CrossSections, right - Vec3f{0, 0, 8}));
    EXPECT_THAT(Get<IVCylImplant>().GetP1(), IsNear(right, 0.4f));
    SaveScreenshot(Pane(CrossSections).GetCanvas(), "planning/implant after forgotten first clicks");

    for (const auto& [leaving, leave] : leavings) {
        SCOPED_TRACE(leaving);
        // Taken anew in each round, since a round leaves one more cross-section behind. The clicks
        // at (30, 40) and (50, 60) must not make a section together, and its start at (50, 60)
        // shows that the first was forgotten.
        const size_t before = All<IVResliceSetReformat>().size();
        Menu("Reformat > Manual Cross-Section");
        ClickIn(Axial, At(Axial, {30, 40, 10}));
        leave("Reformat > Manual Cross-Section");
        Menu("Reformat > Manual Cross-Section");
        ClickIn(Axial, At(Axial, {50, 60, 10}));
        ASSERT_EQ(All<IVResliceSetReformat>().size(), before);
        ClickIn(Axial, At(Axial, {70, 50, 10}));
        ASSERT_EQ(All<IVResliceSetReformat>().size(), before + 1);
        EXPECT_THAT(All<IVResliceSetReformat>().back()->GetReslice(0)->GetP1(),
                    IsNear(Vec3f{50, 60, 10}, 0.4f));
    }
}

TEST_F(Planning, ACurveIsStoredFromLeftToRightAndReplacedOnlyOnRequest)
{
    OpenPlainScan();
    Menu("Reformat > Manual Panoramic Curve");
    // Drawn from x 90 down to x 30. The second click lies only 0.4 mm from the first and adds no
    // point, and the three that remain are stored in reverse. They make the two strips counted
    // below.
    ClickPolyline(Axial, {{90, 50, 10}, {89.6f, 50, 10}, {60, 50, 10}, {30, 50, 10}});
    EXPECT_THAT(Get<IVDentalPolyline>().GetPoints(),
                ElementsAre(IsNear(Vec3f{30, 50, 10}, 0.4f), IsNear(Vec3f{60, 50, 10}, 0.4f),
                            IsNear(Vec3f{90, 50, 10}, 0.4f)));
    EXPECT_TRUE(Pane(Axial).IsToolActive(MouseToolId::Selection));
    EXPECT_EQ(Pane(Panoramic).GetGrid().GetCount(), 2);
    Menu("Reformat > Reformat Panoramic Curve");

    WillAnswer(Answer::Cancel);
    Menu("Reformat > Manual Panoramic Curve");
    EXPECT_EQ(All<IVResliceSet>().size(), 2);
    EXPECT_TRUE(Pane(Axial).IsToolActive(MouseToolId::Selection));

    // The Cancel was used up by the command before, so now the old curve goes with its sets and
    // images, before the first point of the new one is clicked.
    Menu("Reformat > Manual Panoramic Curve");
    EXPECT_TRUE(Doc().GetCadDocument().GetResliceSets().empty());
    EXPECT_EQ(Pane(Panoramic).GetShownSlice(), nullptr);
    EXPECT_EQ(Pane(CrossSections).GetShownSlice(), nullptr);
    ClickIn(Axial, {40, 40});
    ClickIn(Axial, {90, 60});
    QTest::mouseDClick(&Pane(Axial).GetCanvas(), Qt::LeftButton, {}, {90, 60});
    EXPECT_EQ(Get<IVDentalPolyline>().GetPointCount(), 2);
    EXPECT_NE(Pane(Panoramic).GetShownSlice(), nullptr);
}

TEST_F(Planning, ANerveTakesTheSamePixelOfTheNextSlice)
{
    OpenPlainScan();
    Menu("Planning > Draw Nerve");
    // A right click sets a point and ends the nerve. One point makes no nerve yet, but it is kept,
    // so that the second right click, two slices on, gives a path 2 mm long.
    ClickIn(Axial, {60, 60}, Qt::RightButton);
    EXPECT_TRUE(All<IVNerve>().empty());
    Send(Command::NextSlice);
    Send(Command::NextSlice);
    ClickIn(Axial, {60, 60}, Qt::RightButton);
    IVNerve& nerve = Get<IVNerve>();
    EXPECT_THAT(nerve.GetPath().at(1) - nerve.GetPath().at(0), IsNear(Vec3f{0, 0, 2}, 1e-3f));

    dialogs.Expect("Nerve Properties", [](QDialog& dialog) {
        // 0.09 and 10.1 lie just outside the limits of 0.1 and 10.0. Each is refused with a
        // message while the dialog stays open, and 1.5 closes it.
        for (const char* radius : {"0.09", "10.1", "1.5"}) {
            Type(dialog, "Radius", radius);
            Click(dialog, "OK");
        }
    });
    EXPECT_TRUE(nerve.EditProperties());
    EXPECT_EQ(nerve.GetRadius(), 1.5f);
    EXPECT_THAT(TakeMessages(), ElementsAre("Please specify a radius of at least 0.1 mm.",
                                            "Please specify a radius of no more than 10.0 mm."));
}

TEST_F(Planning, ANerveTracedOnAPanoramicImageRunsOnItsSurfaceAndIsShownWhole)
{
    OpenPlainScan(TestScan::Solid([](Vec3d point) { return 3 - Length(point.XY() - Vec2d{64, 40}); }));
    AddNarrowCurve();
    const IVResliceSetMultiPanoramic& images = *Get<IVDentalPolyline>().GetMultiPanoramicSet();
    ASSERT_GE(images.GetMemberCount(), 3);

    struct Trace {
        int image;
        bool backwards;
    };
    // The image on the curve, and one beside it, whose strips are shorter or longer.
    const std::array traces{Trace{images.GetMemberCount() / 2, false},
                            Trace{images.GetMemberCount() / 2, true}, Trace{0, false}};
    for (const Trace& trace : traces) {
        SCOPED_TRACE(trace.image);
        SCOPED_TRACE(trace.backwards);
        Pane(Panoramic).ScrollToSliceIndex(trace.image, true);
        const std::vector<IVReslice*> strips = images.GetPanoramic(trace.image)->GetReslices();
        ASSERT_EQ(Pane(Panoramic).GetGrid().GetCount(), std::ssize(strips));

        // Lengths along the surface and distances from it, worked out here from the ends of the strips.
        std::vector<float> starts{0};
        for (const IVReslice* strip : strips)
            starts.push_back(starts.back() + Length((strip->GetP2() - strip->GetP1()).XY()));
        struct Place {
            float along = 0;
            float off = std::numeric_limits<float>::max();
        };
        const auto placeOf = [&](Vec3f point) {
            Place place;
            for (size_t i = 0; i < strips.size(); ++i) {
                const Vec2f a = strips[i]->GetP1().XY();
                const Vec2f direction = strips[i]->GetP2().XY() - a;
                // The clamp keeps the nearest point on the strip, so a place beyond an end is
                // measured to that end. Where two strips meet, both give the same length, and the
                // strict comparison below keeps the earlier strip.
                const float t =
                    std::clamp(Dot(point.XY() - a, direction) / Dot(direction, direction), 0.0F, 1.0F);
                const float off = Length(point.XY() - (a + direction * t));
                if (off < place.off)
                    place = {starts[i] + t * Length(direction), off};
            }
            return place;
        };
        // The traced line climbs evenly along the image, each at another height.
        const float base = 4 + 5 * static_cast<float>(&trace - traces.begin());
        const auto heightAt = [base](float along) { return base + 0.03F * along; };

        Menu("Planning > Draw Nerve");
        // Pairs of a strip and the fraction of its length. Strips 1, 4 and 6 get no click, so the
        // nerve needs points of its own to follow the bends there, and the image must have at
        // least eight strips.
        std::vector<std::pair<int, float>> clicks{{0, 0.6F}, {2, 0.3F}, {3, 0.8F}, {5, 0.4F}, {7, 0.5F}};
        if (trace.backwards)
            std::ranges::reverse(clicks);
        std::vector<Vec3f> points;
        std::vector<QPoint> pixels;
        for (size_t i = 0; i < clicks.size(); ++i) {
            const auto [strip, fraction] = clicks[i];
            Vec3f point =
                strips[strip]->GetP1() + (strips[strip]->GetP2() - strips[strip]->GetP1()) * fraction;
            point.z = heightAt(starts[strip] + fraction * (starts[strip + 1] - starts[strip]));
            points.push_back(point);
            pixels.push_back(At(Panoramic, point, strip));
            ClickIn(Panoramic, pixels.back(), i + 1 == clicks.size() ? Qt::RightButton : Qt::LeftButton);
        }

        const std::vector<Vec3f>& path = All<IVNerve>().back()->GetPath();
        ASSERT_GE(path.size(), clicks.size());
        EXPECT_THAT(path.front(), IsNear(points.front(), 0.5F));
        EXPECT_THAT(path.back(), IsNear(points.back(), 0.5F));
        for (size_t i = 1; i < path.size(); ++i) {
            // Points on the surface do not yet put the line between them on it, so each piece is
            // sampled along its length. 1 is left out because the next piece begins there, and the
            // last point of the path was compared above.
            for (const float t : {0.0F, 0.25F, 0.5F, 0.75F}) {
                const Vec3f point = path[i - 1] + (path[i] - path[i - 1]) * t;
                const Place place = placeOf(point);
                EXPECT_LT(place.off, 0.05F) << i << " " << t;
                EXPECT_NEAR(point.z, heightAt(place.along), 0.3F) << i << " " << t;
            }
        }

        // On the image the outline of the nerve runs along the traced line. The seams between strips may
        // miss a column of it, as they miss one of the image.
        const QImage picture = Picture(Panoramic);
        SaveScreenshot(Pane(Panoramic).GetCanvas(), "planning-panoramic-nerve");
        // Puts the two ends in order of x, since one trace is drawn backwards. minmax returns
        // references into pixels, so the vector must not change while left and right are in use.
        const auto [left, right] =
            std::minmax(pixels.front(), pixels.back(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
        int gap = 0;
        int longestGap = 0;
        for (int column = left.x() + 4; column < right.x() - 4; ++column) {
            const double f = double(column - left.x()) / (right.x() - left.x());
            const int row = RoundTo(left.y() + f * (right.y() - left.y()));
            bool found = false;
            // The even climb makes the nerve a straight line in the picture, so row follows from
            // the two end pixels. The 17 rows around it leave room for the outline, which lies
            // beside the line itself.
            for (int y = row - 8; y <= row + 8 && !found; ++y) {
                const QColor colour = picture.pixelColor(column, y);
                found =
                    colour.red() > 200 && colour.blue() < 100 && colour.green() > 40 && colour.green() < 180;
            }
            gap = found ? 0 : gap + 1;
            longestGap = std::max(longestGap, gap);
        }
        EXPECT_LE(longestGap, 1);
    }
}

TEST_F(Planning, AManualCrossSectionIsDrawnInAxialSlicesOnlyAndSurvivesSaving)
{
    OpenPlainScan();
    Menu("Reformat > Manual Cross-Section");
    // This click must not count, or the first axial click would already complete the section. Both
    // ends are expected at height 10 further down, although the slice changes between the axial
    // clicks.
    ClickIn(Sagittal, At(Sagittal, {64, 30, 5}));
    ClickIn(Axial, At(Axial, {30, 40, 10}));
    Send(Command::NextSlice);
    ClickIn(Axial, At(Axial, {50, 60, 10}));
    EXPECT_TRUE(Pane(Sagittal).GetShownSlice()->IsKindOf<IVParImageSeg3DReslice>());
    EXPECT_TRUE(Pane(Axial).IsToolActive(MouseToolId::Selection));

    SaveAndReopen();
    const IVReslice& reslice = *Get<IVResliceSetReformat>().GetReslice(0);
    EXPECT_THAT(reslice.GetP1(), IsNear(Vec3f{30, 40, 10}, 0.4f));
    EXPECT_THAT(reslice.GetP2(), IsNear(Vec3f{50, 60, 10}, 0.4f));
}

TEST_F(Planning, TheAutomaticCurvesAreReformattedWithTheCurveInTheMiddle)
{
    // Upright, on the apex of the narrow curve.
    OpenPlainScan(TestScan::Solid([](Vec3d point) { return 2 - Length(point.XY() - Vec2d{64, 128.0 / 3}); }));
    for (const char* item : {"Reformat Panoramic Curve", "Cross-Section in point on Panoramic Curve"}) {
        Menu(QString("Reformat > ") + item);
        EXPECT_THAT(TakeMessages(), ElementsAre("Please create a Panoramic Curve first."));
    }
    Menu("Reformat > Automatic Panoramic Curve Up");
    Menu("Reformat > Reformat Panoramic Curve");
    EXPECT_EQ(Get<IVResliceSetReformat>().GetMemberCount(), 81);

    AddNarrowCurve();
    Menu("Reformat > Reformat Panoramic Curve");
    EXPECT_NEAR(Get<IVDentalPolyline>().GetTotalLength(), 111.21, 0.01);
    EXPECT_EQ(Get<IVResliceSetReformat>().GetMemberCount(), 56);

    Pane(CrossSections).ScrollToSliceIndex(28, true);
    const QImage picture = Picture(CrossSections);
    const MRect cell = Pane(CrossSections).GetGrid().GetCentreEngine()->GetOutputRect().ToRect();
    // Below the letters and the slice indicator.
    const int row = (cell.top + 3 * cell.bottom) / 4;
    std::vector<int> rod;
    for (int column = cell.left + 3; column < cell.right - 3; ++column) {
        if (qGreen(picture.pixel(column, row)) > 100)
            rod.push_back(column);
    }
    SaveScreenshot(Frame(), "planning-rod");
    ASSERT_FALSE(rod.empty());
    // The first plus the last column is twice the middle of the rod, so 8 lets it stand 4 pixels
    // off the middle of the cell. The rod is 4 mm thick and has to fill 4/35 of the width, which
    // is 40 columns in a cell of 350.
    EXPECT_NEAR(rod.front() + rod.back(), cell.left + cell.right, 8);
    EXPECT_NEAR(rod.size(), (cell.right - cell.left) * 4.0 / 35, 6);
    for (int strip = 1; strip < 8; ++strip)
        EXPECT_NEAR(At(Panoramic, {64, 42, 10}, strip).y(), At(Panoramic, {64, 42, 10}, 0).y(), 1) << strip;

    Menu("Reformat > Hide  Reformat");
    EXPECT_FALSE(Get<IVDentalPolyline>().IsVisible());
    EXPECT_FALSE(Get<IVResliceSetReformat>().GetReslice(55)->IsVisible());
    Menu("Reformat > Show Reformat");

    Menu("Reformat > Cross-Section in point on Panoramic Curve");
    const Vec3f place = Get<IVDentalPolyline>().PointOnSegment({2, 0.5f});
    ClickIn(Axial, At(Axial, place));
    const IVReslice& middle = *Get<IVResliceSetReformat>(1).GetReslices().at(2);
    EXPECT_LT(Length(middle.GetCentre().XY() - place.XY()), 0.5);
    EXPECT_EQ(Pane(CrossSections).GetShownSlice(), middle.GetImageParameter());
    EXPECT_TRUE(Pane(Axial).IsToolActive(MouseToolId::Selection));
}

TEST_F(Planning, ThePanoramicImageFollowsEveryEditOfTheCurve)
{
    OpenPlainScan(TestScan::Ball({60, 45, 10}, 9));
    AddNarrowCurve();
    const IVDentalPolyline& curve = Get<IVDentalPolyline>();
    // last lives on between the calls and starts as the picture from before the first drag.
    // exchange hands back the old picture and stores the new one, so each call compares with the
    // call before. A failed ASSERT leaves only this lambda, not the test.
    auto expectStripsOnCurve = [&, last = Picture(Panoramic)]() mutable {
        EXPECT_NE(std::exchange(last, Picture(Panoramic)), Picture(Panoramic));
        ASSERT_EQ(Pane(Panoramic).GetGrid().GetCount(), curve.GetPointCount() - 1);
        for (int i = 1; i < curve.GetPointCount(); ++i)
            EXPECT_THAT(curve.GetMultiPanoramicSet()->GetReslice(i - 1)->GetP2(),
                        IsNear(curve.GetPoint(i), 1e-3f));
    };

    const QPoint apex = At(Axial, curve.GetPoint(4));
    DragIn(Axial, apex, apex + QPoint(3, -12));
    expectStripsOnCurve();
    const QPoint side = At(Axial, curve.PointOnSegment({1, 0.5f}));
    DragIn(Axial, side, side + QPoint(6, 9));
    expectStripsOnCurve();
    dialogs.ExpectPopup("Add Point");
    ClickIn(Axial, At(Axial, curve.PointOnSegment({2, 0.5f})), Qt::RightButton);
    EXPECT_EQ(curve.GetPointCount(), 10);
    EXPECT_EQ(Pane(Panoramic).GetGrid().GetCount(), 9);
}

TEST_F(Planning, APointTakenHoldOfComesUnderThePointer)
{
    OpenPlainScan();
    AddNarrowCurve();
    const QPoint apex = At(Axial, Get<IVDentalPolyline>().GetPoint(4));
    QWidget& canvas = Pane(Axial).GetCanvas();
    Activate(Axial);
    MoveMouse(canvas, apex + QPoint(1, 1));
    QTest::mousePress(&canvas, Qt::LeftButton, {}, apex + QPoint(1, 1));
    // The press is one pixel off in both directions, a distance of 2 where only 1 is allowed, so
    // the test fails if the cursor stays where it was. Releasing at the position read back here
    // avoids dragging the point away.
    const QPoint pointer = canvas.mapFromGlobal(QCursor::pos());
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, pointer);
    Settle();
    EXPECT_LE((pointer - apex).manhattanLength(), 1) << pointer.x() << "," << pointer.y();
}

TEST_F(Planning, AnImplantIsDraggedWithinItsCrossSection)
{
    OpenPlainScan();
    AddNarrowCurve();
    Menu("Reformat > Reformat Panoramic Curve");
    Pane(CrossSections).ScrollToSliceIndex(12, true);
    const IVReslice& section = *Get<IVResliceSetReformat>().GetReslice(12);
    const Vec3f top = section.GetCentre() + Vec3f{0, 0, 15};
    const Vec3f shift = 5.0f * Normalized(section.GetP2() - section.GetP1()) + Vec3f{0, 0, -2};
    ImportImplants({top});

    Menu("Planning > Select Implant");
    // Halfway down the 10 mm implant, so that the drag takes hold of the whole and not of an end.
    // The shift lies in the plane of the section, and the top and the end have to follow it alike.
    const Vec3f grip = top - Vec3f{0, 0, 5};
    DragIn(CrossSections, At(CrossSections, grip), At(CrossSections, grip + shift));
    EXPECT_THAT(Get<IVCylImplant>().GetP1(), IsNear(top + shift, 0.3f));
    EXPECT_THAT(Get<IVCylImplant>().GetEndPoint(), IsNear(top + shift - Vec3f{0, 0, 10}, 0.3f));
}

TEST_F(Planning, ThePlanStaysOnItsVoxelsWhenTheOrientationIsMirrored)
{
    OpenPlainScan();
    ImportImplants({{40, 30, 12}});
    Menu("Reformat > Manual Cross-Section");
    ClickIn(Axial, {40, 60});
    ClickIn(Axial, {90, 80});
    // Fetches the objects and projects them again at each call, so that the places where they are
    // drawn are compared and not their coordinates.
    const auto getPixels = [this] {
        const IVReslice& section = *Get<IVResliceSetReformat>().GetReslice(0);
        const MAbutment& abutment = Get<IVCylImplant>().GetAbutment();
        return std::array{PixelAt(Axial, section.GetP2(), &section.GetAxis()),
                          PixelAt(Axial, abutment.GetTip(), &abutment.GetAxis())};
    };
    const auto before = getPixels();

    Doc().GetProject().GetScanGeometry()->orientation = "LAB";
    MUpdateInfo(NoticeCode::OrientationChanged).Send();
    const auto after = getPixels();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LE((after[i] - before[i]).manhattanLength(), 1) << i;
}

TEST_F(Planning, ReformatPreferencesAreCheckedAndRemembered)
{
    dialogs.Expect("Reformat Preferences", [](QDialog& dialog) {
        // An OK reports only the first value it refuses, so the width comes before the number of
        // images. A width of exactly 5 passes, and 0 additional cross-sections are stored as 1.
        Type(dialog, "Cross-section width", "4.99");
        Type(dialog, "Number of panoramic images", "32768");
        Click(dialog, "OK");
        Type(dialog, "Cross-section width", "5");
        Click(dialog, "OK");
        Type(dialog, "Number of panoramic images", "3");
        Type(dialog, "Number of additional cross-sections", "0");
        Type(dialog, "Distance between images", "0.1");
        Click(dialog, "OK");
    });
    Send(Command::ReformatPreferences);
    EXPECT_THAT(TakeMessages(), ElementsAre("Please specify a cross-section width of at least 5 mm.",
                                            "Please specify a number of no more than 32767."));
    Restart();
    EXPECT_EQ(ReformatSettings::Current(), (ReformatSettings{.resliceWidth = 5,
                                                             .resliceNumChildren = 1,
                                                             .panoramicDistance = 0.1f,
                                                             .panoramicNumChildren = 3}));
}
