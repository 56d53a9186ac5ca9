/*
 * Checks the frames that objects and scenes carry, the order and fit of what a scene shows, its
 * standard views, and the moving of objects through proxies. InDocument and GetStart give
 * positions in the document, so that a change of frame can be told from a move. The manipulation
 * tests follow one sequence: Begin wraps the entries in proxies, a drag previews or applies a
 * transform, and the end notice unwraps them.
 */
#include "scene/base/IVAxisTransform.h"
#include "scene/notices/ManipulationNotices.h"
#include "scene/support/SceneMatchers.h"
#include "scene/support/TestPane.h"
#include "scene/support/TestShapes.h"

using testing::ElementsAre;

namespace {

/// Takes (x, y, z) to (100 + 2 x, 4 z, -3 y).
IVAxisOrient MakeSlantedAxis()
{
    IVAxisOrient axis;
    // (1, 1, 1) is scaled to (2, 3, 4), turned to (2, 4, -3) and moved to (102, 4, -3).
    axis.Set("RAB", {2, 3, 4}, {100, 0, 0});
    return axis;
}

Vec3f InDocument(const IVPoint& point)
{
    return point.GetMatrix().Apply(point.GetPosition());
}

} // namespace

TEST(Axis, ScalesThenTurnsThenTranslates)
{
    IVAxisOrient axis = MakeSlantedAxis();
    EXPECT_THAT(axis.GetMatrix().Apply({1, 1, 1}), IsAt(102, 4, -3));
    EXPECT_THAT(axis.GetMatrix().ApplyInverse({102, 4, -3}), IsAt(1, 1, 1));
    axis.PlacePoint({1, 2, 3}, {7, 8, 9});
    EXPECT_THAT(axis.GetMatrix().Apply({1, 2, 3}), IsAt(7, 8, 9));
}

TEST(Axis, AnObjectKeepsItsOwnCopyAndOfASceneOnlyTheAxis)
{
    IVScene scene;
    scene.Copy(MakeSlantedAxis());
    const auto point = MakeTestPoint({1, 1, 1});
    point->SetAxis(IVAxisTransform(MTransform::Translation({5, 0, 0})));
    EXPECT_THAT(InDocument(*point), IsAt(6, 1, 1));

    point->SetAxis(scene);
    scene.SetScale({9, 9, 9});
    // The point took an IVAxisOrient out of the scene, so the scene's later scale of 9 does not
    // reach it.
    EXPECT_EQ(&point->GetAxis().GetDynClass(), &IVAxisOrient::Class());
    EXPECT_THAT(InDocument(*point), IsAt(102, 4, -3));
}

TEST(Axis, ChangingFramesLeavesTheDocumentPositionRight)
{
    const auto point = MakeTestPoint({1, 2, 3});
    // Unlike SetAxis, ReplaceAxis recomputes the local coordinates, so the point stays where it is
    // in the document.
    point->ReplaceAxis(MakeSlantedAxis());
    EXPECT_THAT(InDocument(*point), IsAt(1, 2, 3));

    IVAxisOrient doubled;
    doubled.SetScale({2, 2, 2});
    // The shift of 5 is meant in a frame of scale 2, which makes it 10 in the document: y goes
    // from 2 to 12.
    point->TransformRelative(MTransform::Translation({0, 5, 0}), doubled.GetMatrix());
    EXPECT_THAT(InDocument(*point), IsAt(1, 12, 3));
}

TEST(Scene, SortsByLevelAndPicksTheActiveEntryLast)
{
    IVScene scene;
    std::vector<MRefHandle<IVPoint>> points;
    for (const int8_t level : {0, 5, 0, -1, 5})
        scene.AddEntry(points.emplace_back(MakeRef<IVPoint>()), nullptr, level);

    std::vector<int> places, withActive, without;
    for (int i = 0; i < scene.GetCount(); ++i) {
        places.push_back(scene.FindObject(points[i]));
        withActive.push_back(scene.GetPickIndex(i, 2));
        without.push_back(scene.GetPickIndex(i, -1));
    }
    // Entries go up by level, and equal levels keep the order of insertion. Picking runs from the
    // last entry to the first, with the active one moved to the end; -1 means that none is active.
    EXPECT_THAT(places, ElementsAre(1, 3, 2, 0, 4));
    EXPECT_THAT(withActive, ElementsAre(4, 3, 1, 0, 2));
    EXPECT_THAT(without, ElementsAre(4, 3, 2, 1, 0));

    scene.AddEntry(points[0], nullptr);
    EXPECT_TRUE(scene.RemoveObject(points[0]));
    EXPECT_FALSE(scene.RemoveObject(points[0]));
    // Both entries of the first point went at once: 5 + 1 - 2 = 4.
    EXPECT_EQ(scene.GetCount(), 4);
}

TEST(Scene, FitsTheWindowToWhatIsShown)
{
    IVScene scene;
    scene.SetScale({2, 2, 2});
    const auto line = MakeTestLine({2, 4, 6}, {14, 20, 6});
    const auto hidden = MakeTestLine({}, {500, 0, 0});
    hidden->SetVisible(false);
    scene.AddEntry(line, nullptr);
    scene.AddEntry(hidden, nullptr);
    scene.AddEntry(MakeTestPoint({900, 0, 0}), nullptr);

    scene.FitViewToObjects();
    // The scale of 2 halves the document, so the line runs from (1, 2, 3) to (7, 10, 3). Its
    // length, sqrt(36 + 64) = 10, is the side of the square window around its middle (4, 6). The
    // invisible line and the point at 900 do not count.
    EXPECT_THAT(scene.GetCenter(), IsAt(4, 6, 3));
    EXPECT_EQ(scene.GetWindow(), (Box2f{{-1, 1}, {9, 11}}));
    scene.ZoomWindow(2);
    EXPECT_EQ(scene.GetWindow(), (Box2f{{-6, -4}, {14, 16}}));

    scene.SetEntryVisible(0, false);
    scene.FitViewToObjects();
    EXPECT_NEAR(scene.GetWindow().min.y, -18.028, 1e-3);
    EXPECT_NEAR(scene.GetWindow().max.x, 318.028, 1e-3);
}

TEST(Scene, StandardViewsLookFromTheNamedSide)
{
    // The axes of "RAB" start on the right, in front and at the feet, and the viewer is towards +z. The
    // head is up on the screen in the side views, and in the views from above and below the back is up.
    struct Case {
        StandardView view;
        Vec3f towardsViewer;
        Vec3f up;
    };
    const Case cases[] = {
        {StandardView::Left, {1, 0, 0}, {0, 0, 1}},   {StandardView::Right, {-1, 0, 0}, {0, 0, 1}},
        {StandardView::Top, {0, 0, 1}, {0, 1, 0}},    {StandardView::Bottom, {0, 0, -1}, {0, 1, 0}},
        {StandardView::Front, {0, -1, 0}, {0, 0, 1}}, {StandardView::Back, {0, 1, 0}, {0, 0, 1}},
    };
    IVScene scene;
    scene.SetOrientation("RAB");
    for (const auto& [view, direction, up] : cases) {
        scene.SetStandardView(view);
        EXPECT_THAT(scene.GetViewTransform().ApplyToDirection(direction), IsAt(0, 0, 1))
            << static_cast<int>(view);
        EXPECT_THAT(scene.GetViewTransform().ApplyToDirection(up), IsAt(0, 1, 0)) << static_cast<int>(view);
    }

    // Seen from the front the patient's right is on the left of the screen.
    scene.SetStandardView(StandardView::Front);
    EXPECT_THAT(scene.GetViewTransform().ApplyToDirection({1, 0, 0}), IsAt(1, 0, 0));

    // The first oblique view turns the front view by -20 degrees about the screen's vertical axis and then by
    // 20 about its horizontal one, so that it looks from above, in front and from the patient's left.
    const double sine = std::sin(20 * kPi / 180);
    const double cosine = std::cos(20 * kPi / 180);
    scene.SetStandardView(StandardView::FrontOblique1);
    // About (0.321, -0.883, 0.342), a unit vector: positive x is the patient's left, negative y
    // the front and positive z up.
    const Vec3f fromViewer = Vec3d{sine * cosine, -cosine * cosine, sine}.As<float>();
    EXPECT_THAT(scene.GetViewTransform().ApplyToDirection(fromViewer), IsAt(0, 0, 1));
}

TEST(ViewPoint, MapsTheWindowCentreOntoTheOutputAtTheSmallerScale)
{
    IVViewPoint view;
    view.SetCenterAndTarget({1, 2, 3}, {10, 20, 0});
    view.SetRotation({0, 0, 90});
    view.SetWindow({{0.5f, 15.5f}, {19.5f, 24.5f}});
    // The inclusive sizes give the scales 100 / (19 + 1) = 5 and 100 / (9 + 1) = 10, and 5 is
    // used. The centre lands in the middle, at 49.5. One step in x becomes 5 pixels in y by the
    // quarter turn, and one step in z becomes a depth of 5.
    const MTransform matrix = view.GetViewportMatrix({0, 0}, {99, 99});
    EXPECT_THAT(matrix.Apply({1, 2, 3}), IsAt(49.5, 49.5, 0));
    EXPECT_THAT(matrix.Apply({2, 2, 4}), IsAt(49.5, 54.5, 5));
}

class Manipulation : public testing::Test {
protected:
    Manipulation()
    {
        m_line->ReplaceAxis(MakeSlantedAxis());
        // The first view does not show the line, and the second shows it twice.
        for (const int index : {1, 1, 2, 3})
            m_scenes[index].AddEntry(m_line, nullptr);
    }

    void Begin(MUpdateObjectManipulateInit& init, ManipulationKind kind)
    {
        init.kind = kind;
        init.objects = {m_line};
        init.CenterBasePoint();
        for (IVScene& scene : m_scenes)
            scene.WrapInTransformProxies(init);
    }
    Vec3f GetStart() const { return m_line->GetMatrix().Apply(m_line->GetStart()); }

    MRefHandle<IVLine> m_line = MakeTestLine({1, 2, 3}, {3, 4, 5});
    std::array<IVScene, 4> m_scenes;
};

TEST_F(Manipulation, PreviewsWithoutChangeAndThenMovesTheObjectOnce)
{
    MUpdateObjectManipulateInit init;
    Begin(init, ManipulationKind::Move);
    EXPECT_THAT(init.basePoint->GetPosition(), IsAt(2, 3, 4));
    // Entry 1 is the base point that the start added; a move keeps it hidden, and the rotation in
    // the next test shows it.
    EXPECT_FALSE(m_scenes[3].IsEntryVisible(1));

    MUpdateObjectManipulate drag;
    drag.transform = init.transform;
    *drag.transform = MTransform::Translation({0, 10, 0});
    m_scenes[3].ApplyTransformProxies(drag);
    EXPECT_FALSE(drag.ChangesObjects());
    EXPECT_THAT(m_scenes[3].GetEntryMatrix(0).Apply(m_line->GetStart()), IsAt(1, 12, 3));
    EXPECT_THAT(GetStart(), IsAt(1, 2, 3));

    drag.apply = true;
    EXPECT_TRUE(drag.ChangesObjects());
    for (IVScene& scene : m_scenes)
        scene.ApplyTransformProxies(drag);
    // Four entries in three scenes show the line, yet y goes from 2 to 12 just once. After that
    // the notice no longer changes objects, and the entry's matrix must not add the preview to the
    // moved line.
    EXPECT_THAT(GetStart(), IsAt(1, 12, 3));
    EXPECT_THAT(m_scenes[3].GetEntryMatrix(0).Apply(m_line->GetStart()), IsAt(1, 12, 3));
    EXPECT_FALSE(drag.ChangesObjects());
}

TEST_F(Manipulation, ASecondStartTakesOverAndTheEndAppliesWhatIsPendingOnce)
{
    MUpdateObjectManipulateInit first, second;
    Begin(first, ManipulationKind::Move);
    Begin(second, ManipulationKind::Rotate);
    // The second start replaced the first proxies instead of wrapping them again, so the scene
    // still has the line and one base point.
    ASSERT_EQ(m_scenes[3].GetCount(), 2);
    EXPECT_TRUE(m_scenes[3].IsEntryVisible(1));
    EXPECT_TRUE(m_scenes[2].RemoveObject(m_line));

    MUpdateObjectManipulateEnd end;
    end.transform = second.transform;
    end.basePoint = second.basePoint;
    *end.transform = MTransform::Translation({5, 0, 0});
    for (IVScene& scene : m_scenes)
        scene.UnwrapTransformProxies(end);
    // x goes from 1 to 6 once, though several scenes unwrap the line, and the base point's entry
    // is gone.
    EXPECT_THAT(GetStart(), IsAt(6, 2, 3));
    ASSERT_EQ(m_scenes[3].GetCount(), 1);
    EXPECT_EQ(m_scenes[3].FindObject(m_line), 0);
}
