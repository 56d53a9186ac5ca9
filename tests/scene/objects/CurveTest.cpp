/*
 * Tests curves and simple objects, from the points at which a curve is sampled to what appears in
 * a pane and answers the mouse. Sampling halves intervals until the chords are close enough,
 * either on the curve's own formula or on a surface that clamps the parameters. The shape tests
 * share a fixture whose view has y as its depth; they add an object, draw, and then check pixels
 * or hits.
 */
#include "scene/objects/IVCoordSystem.h"
#include "scene/objects/curves/CurveSampling.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/MUvSurface.h"
#include "scene/support/SceneMatchers.h"
#include "scene/support/SilentShapeDialogs.h"
#include "scene/support/TestPane.h"
#include "scene/support/TestShapes.h"

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

struct FormulaCurve : IVCurveBased {
    FormulaCurve(CurveFunction curve, std::vector<double> parameters)
        : formula(std::move(curve))
        , breaks(std::move(parameters))
    {
    }
    std::optional<Vec3d> Evaluate(double t) const override { return formula(t); }
    std::vector<double> InitialBreaks() const override { return breaks; }

    CurveFunction formula;
    std::vector<double> breaks;
};

/// Of radius 10, once around.
struct Drum : MUvSurface {
    // Holds the height to at most 4, so a curve that asks for 9 shows whether its parameters were
    // clamped.
    Vec2d ClampParameters(Vec2d uv, bool) const override { return {uv.x, std::min(uv.y, 4.0)}; }
    Vec2d SnapParameters(Vec2d uv) const override { return uv; }
    std::optional<Vec3d> EvaluatePoint(Vec2d uv) const override
    {
        return Vec3d{10 * std::cos(2 * kPi * uv.x), 10 * std::sin(2 * kPi * uv.x), uv.y};
    }
};

/// Answers the dialog of a line only.
struct LineDialog : SilentShapeDialogs {
    using SilentShapeDialogs::Edit;
    std::optional<MLineValues> Edit(const MLineValues& values) override
    {
        // Keeps the values it was given for the test to inspect. Until a test sets an answer it
        // returns nothing, as a cancelled dialog does.
        shown = values;
        return answer;
    }

    MLineValues shown;
    std::optional<MLineValues> answer;
};

auto IsCrossAt(MPoint centre)
{
    return UnorderedElementsAre(centre, centre + MPoint{1, 0}, centre - MPoint{1, 0}, centre + MPoint{0, 1},
                                centre - MPoint{0, 1});
}

} // namespace

TEST(CurveSampling, HalvesIntervalsUntilTheChordsAreWithinTheTolerance)
{
    // A chord over the angle a lies 10 (1 - cos(a / 2)) inside: 0.012 for 32 of them, 0.003 for 64.
    FormulaCurve half([](double t) { return Vec3d{10 * std::cos(t), 10 * std::sin(t), 1}; }, {0, kPi});
    half.Sample(0.01f);
    // Each halving cuts the error to about a quarter, so 32 chords still miss 0.01 and 64 meet it.
    // There is one more point than there are chords.
    ASSERT_EQ(half.GetPointCount(), 65);
    EXPECT_THAT(half.GetPoint(32), IsAt(0, 10, 1));
    EXPECT_TRUE(half.IsNearPoint({0, 10, 1.01f}, 0.5f));
    EXPECT_FALSE(half.IsNearPoint({0, 9, 1}, 0.5f));

    FormulaCurve straight([](double t) { return Vec3d{t, 1, 2}; }, {0, 1, 1.0001, 2.9999, 3});
    straight.Sample(0.01f);
    // A break very close to its neighbour is dropped, but the last one stays: 1.0001 gives way to
    // 1, and 2.9999 to 3. The break at 1 is kept although the curve is straight there.
    EXPECT_THAT(straight.GetParameters(), ElementsAre(0, 1, 3));
}

TEST(CurveSampling, FollowsTheSurfaceWhenGivenOne)
{
    FormulaCurve around([](double t) { return Vec3d{t, 9, 0}; }, {0, 1});
    std::vector<Vec2d> pairs{{7, 7}};
    around.SampleOnSurface(Drum(), pairs, true, 0.01f);
    ASSERT_EQ(around.GetPointCount(), 129);
    // A full turn takes twice the 64 chords of the half circle, and its 129 pairs are appended to
    // the one already in the list.
    ASSERT_EQ(pairs.size(), 130U);
    EXPECT_THAT(around.GetPoint(32), IsAt(0, 10, 4));
    EXPECT_EQ(pairs[0], (Vec2d{7, 7}));
    // The start, 0, is recorded as 1, which is the same place on the drum.
    EXPECT_EQ(pairs[1], (Vec2d{1, 4}));
}

TEST(CurveSampling, ACutHasCrossingsAndSegmentsButIgnoresATouch)
{
    const std::vector<Vec3f> points{{0, 0, 4}, {4, 8, 8}, {5, 0, 5}, {6, 0, 8}, {7, 0, 5.005f}, {8, 0, 5}};
    const MPolylineCut cut = CutPolyline(points, 2, 5, 0.01f);
    // Between z 4 and 8 the level 5 is reached after a quarter of the way, at {1, 2, 5}. The third
    // point only touches it from above. 5.005 is within 0.01 of the level, so the last two points
    // form a segment and not a crossing.
    EXPECT_THAT(cut.crossings, ElementsAre(IsAt(1, 2, 5)));
    EXPECT_THAT(cut.segments, ElementsAre(std::pair(points[4], points[5])));
}

TEST(Circle, SamplesByToleranceInItsPlane)
{
    // Four points are the least and kMostCurveSamples the most. 44 chords on radius 1 and 140 on
    // radius 10 both lie about 0.0025 inside the circle. The row with radius 10 must stay last,
    // because the transform below doubles that radius to 20.
    const std::pair<float, int> counts[] = {
        {0, 4}, {0.004f, 4}, {1e12f, kMostCurveSamples}, {1, 44}, {10, 140}};
    IVCircle circle;
    for (const auto& [radius, count] : counts) {
        circle.SetGeometry({1, 2, 3}, {2, -1, 2}, radius);
        circle.Sample(0.01f);
        EXPECT_EQ(circle.GetPointCount(), count) << radius;
    }

    MTransform transform;
    transform.SetScaleAbout({2, 2, 2});
    transform.Rotate({30, 0, 40});
    circle.ApplyTransform(transform);
    EXPECT_NEAR(circle.GetRadius(), 20, 1e-4);
    for (const Vec3f point : circle.GetPoints()) {
        EXPECT_NEAR(Length(point - circle.GetCentre()), 20, 1e-3);
        EXPECT_NEAR(Dot(point - circle.GetCentre(), circle.GetNormal()), 0, 1e-3);
    }
}

class Shapes : public testing::Test {
protected:
    Shapes()
    {
        m_pane.scene.SetWindow({{-10, -10}, {30, 30}});
        m_pane.scene.SetRotation({90, 0, 0});
    }

    TestPane m_pane;
};

TEST_F(Shapes, APointShowsWhereItIsIn3DAndOnlyOnItsOwnSlice)
{
    const Vec3f position{12, 3, -7};
    m_pane.Add(MakeTestPoint(position));
    m_pane.Draw();
    const std::vector<MPoint> marker = m_pane.GetDrawnPixels();
    ASSERT_FALSE(marker.empty());
    for (const MPoint pixel : marker)
        EXPECT_LT(Length((pixel - m_pane.GetPixelOf(position)).As<float>()), 5);

    // The limit lies between 0.09 and 0.11 from the slice: the point at y 3 shows here and is gone
    // at 3.11.
    m_pane.ShowSliceThrough({0, 3.09f, 0});
    m_pane.Draw();
    EXPECT_THAT(m_pane.GetDrawnPixels(), IsCrossAt(m_pane.GetPixelOf(position)));
    m_pane.ShowSliceThrough({0, 3.11f, 0});
    m_pane.Draw();
    EXPECT_TRUE(m_pane.GetDrawnPixels().empty());
}

TEST_F(Shapes, ALineIsWholeIn3DAndACrossOnAStraightSlice)
{
    // It runs through the default clip plane of its parameter, which must not cut it.
    m_pane.Add(MakeTestLine({-8, -4, 0}, {24, 12, 0}));
    m_pane.Draw();
    // With y as the depth only the 32 units along x count. At 200 pixels for 41 units they give
    // about 156, one pixel for each column.
    EXPECT_NEAR(m_pane.GetDrawnPixels().size(), 32 * 200.0 / 41, 2);

    m_pane.ShowSliceThrough({0, 4, 0});
    m_pane.Draw();
    // The line's y runs from -4 to 12, so 4 is halfway, where x is 8.
    EXPECT_THAT(m_pane.GetDrawnPixels(), IsCrossAt(m_pane.GetPixelOf({8, 4, 0})));
    // At 60 degrees the slice no longer lies along an axis, and the line draws nothing although
    // the slice passes through the same point of it.
    m_pane.scene.SetRotation({60, 0, 0});
    m_pane.ShowSliceThrough({8, 4, 0});
    m_pane.Draw();
    EXPECT_TRUE(m_pane.GetDrawnPixels().empty());
}

TEST_F(Shapes, AreHitWithinOneMillimetre)
{
    const auto point = MakeTestPoint({1, 2, 3});
    const auto line = MakeTestLine({0, 0, 0}, {10, 0, 0});
    const auto circle = MakeRef<IVCircle>();
    circle->SetGeometry({1, 2, 3}, {0, 0, 1}, 5);
    // The line does not reach past its ends, so 0.2 mm beyond is a miss. The circle's rim is at x
    // 6, so 6.9 lies 0.9 outside it and 4.9 lies 1.1 inside.
    const std::tuple<MRefHandle<IVObjectMouse>, Vec3f, Vec3f> hitsAndMisses[] = {
        {point, {1, 2, 3.99f}, {1, 2, 4.01f}},
        {line, {5, 0.9f, 0}, {10.2f, 0, 0}},
        {circle, {6.9f, 2, 3}, {4.9f, 2, 3}},
    };
    for (const auto& [object, hit, miss] : hitsAndMisses) {
        m_pane.Add(object);
        m_pane.Draw();
        EXPECT_EQ(object->HitTest(m_pane.PointAt(*object, miss)), IVObjectMouse::kMiss);
        MMouseEvent event = m_pane.PointAt(*object, hit);
        EXPECT_EQ(object->HitTest(event), IVObjectMouse::kHit);
        // The same place without a depth has no position in the scene to measure from, so it is a
        // miss.
        event.point.z = kNoDepth;
        EXPECT_EQ(object->HitTest(event), IVObjectMouse::kMiss);
    }
}

TEST_F(Shapes, ThePopupMenuEditsAndDeletesWithANotice)
{
    const auto line = MakeTestLine({0, 0, 0}, {0, 3, 4});
    MPopupMenu menu;
    EXPECT_FALSE(line->AddPopupItems(nullptr, menu, IVObjectMouse::kMiss));
    EXPECT_TRUE(line->AddPopupItems(nullptr, menu, IVObjectMouse::kHit));
    ASSERT_EQ(menu.GetItems().size(), 3U);
    const auto choose = [&](int item) {
        return line->OnCommand(menu.GetItems()[item].command, nullptr, m_pane.engine);
    };

    LineDialog dialog;
    EXPECT_FALSE(choose(0));
    // The dialog has no answer yet: the command still counts as handled, but no notice goes out.
    // The direction shown is {0, 3, 4} divided by its length, 5.
    EXPECT_TRUE(choose(2));
    EXPECT_THAT(dialog.shown.direction, IsAt(0, 0.6, 0.8));
    EXPECT_TRUE(m_pane.notices.empty());

    dialog.answer = {{1, 1, 1}, {2, 2, 2}};
    EXPECT_TRUE(choose(2));
    EXPECT_TRUE(choose(1));
    // Deleting only sends a notice. The line, still held here, keeps the points from the edit.
    EXPECT_THAT(line->GetPoints(), ElementsAre(IsAt(1, 1, 1), IsAt(2, 2, 2)));
    EXPECT_THAT(m_pane.notices, ElementsAre(TestPane::Notice{NoticeCode::ObjectChanged, line.Get()},
                                            TestPane::Notice{NoticeCode::ObjectDeleted, line.Get()}));
}

TEST(CoordSystem, DrawsTheAxesInACorner)
{
    // The origin is 75 pixels from the corner and each axis 54 long; y is up on the screen.
    TestPane pane({800, 600});
    pane.Add(MakeRef<IVCoordSystem>());
    pane.Draw();
    EXPECT_EQ(pane.dc.GetPixel({725 + 53, 599 - 75}), IVColor::Red);
    EXPECT_EQ(pane.dc.GetPixel({725, 599 - 75 - 53}), IVColor::Green);

    // Turned a quarter about z, x takes the place of y and y points left. The labels stand one pixel to the
    // right of the ends, in the colours of their axes and without a background.
    pane.scene.SetRotation({0, 0, 90});
    pane.Draw();
    EXPECT_EQ(pane.dc.GetPixel({725, 599 - 75 - 53}), IVColor::Red);
    EXPECT_EQ(pane.dc.GetPixel({725 - 53, 599 - 75}), IVColor::Green);
    // Text is smoothed, so its pixels are shades of its colour.
    const auto shadesBeside = [&](MPoint end, IVColor colour) {
        int shades = 0;
        for (int x = end.x + 1; x < end.x + 12; ++x) {
            for (int y = end.y - 14; y < end.y + 14; ++y) {
                const IVColor pixel = pane.dc.GetPixel({x, y});
                const bool isShade = (pixel.red == 0 || colour.red) && (pixel.green == 0 || colour.green)
                                     && (pixel.blue == 0 || colour.blue);
                // One pixel with a channel that the colour lacks, such as a light background,
                // makes the result -1, which fails the check on the count.
                if (!isShade)
                    return -1;
                shades += pixel != IVColor::Black;
            }
        }
        return shades;
    };
    EXPECT_GT(shadesBeside({725, 599 - 75 - 54}, IVColor::Red), 10);
    EXPECT_GT(shadesBeside({725 - 54, 599 - 75 + 3}, IVColor::Green), 10);
}
