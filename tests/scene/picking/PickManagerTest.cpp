/*
 * Checks how the pick manager chooses between the objects it lists when a new point, line or
 * sphere is placed by a click. A query carries the click with its drawn depth, the new object and
 * a tolerance; a find either swaps that object for a listed one or fits it to the surface hit.
 * Clicks are worked out from the view's own transforms, so a scene must be fitted and drawn before
 * its depths are read.
 */
#include "scene/objects/IVCoordSystem.h"
#include "scene/objects/meshes/IVSTLData.h"
#include "scene/objects/solids/IVSphere.h"
#include "scene/picking/MPickManager.h"
#include "scene/support/TestPane.h"
#include "scene/support/TestShapes.h"

#include <gtest/gtest.h>

namespace {

constexpr Box3f kBox{{-8, -5, -3}, {9, 6, 4}};

/// A 3D pane that shows an off-centre box, and a pick manager that lists it.
struct BoxPane {
    // The order counts: the view is fitted to the finished mesh, and drawing fills the depths that
    // ClickAt reads.
    BoxPane()
    {
        AddTestBox(box->GetMesh(), kBox);
        pane.Add(box);
        pane.scene.FitViewToObjects();
        pane.Draw();
        picks.Add(box);
    }

    /// Of the box's corners, the one nearest to the viewer, in output pixels.
    [[nodiscard]] Vec3f NearestCorner()
    {
        IVEngine& engine = pane.engine;
        // The engine's object transform belongs to whichever object was set last, so it is set
        // anew before each use.
        engine.SetObjectTransformFor(*box);
        Vec3f nearest{0, 0, kNoDepth};
        for (int i = 0; i < 8; ++i) {
            // The box's mesh is in mesh units, so the corner is scaled up from millimetres first.
            const Vec3f corner = kBox.GetCorner(i) * static_cast<float>(kUnitsPerMillimetre);
            const Vec3f shown = engine.GetBufferToOutput().Apply(engine.GetObjectToBuffer().Apply(corner));
            // A greater depth value is nearer to the viewer.
            if (shown.z > nearest.z) {
                nearest = shown;
                // A side effect that tests depend on: nearestCorner is only valid once this method
                // has run.
                nearestCorner = kBox.GetCorner(i);
            }
        }
        return nearest;
    }

    /// Where a click at these output pixels lands, with the depth that was drawn there.
    [[nodiscard]] Vec3f ClickAt(Vec2f pixel) const
    {
        return {pixel.x, pixel.y, pane.engine.GetDepthAtOutput(pixel)};
    }

    /// The place in the scene that shows at these output pixels with this depth, for an object of the scene's
    /// own axes.
    [[nodiscard]] Vec3f ToScene(Vec3f output)
    {
        // A throwaway point sets the transform for the scene's own axes, which replaces the one
        // set for the box.
        pane.engine.SetObjectTransformFor(*MakeTestPoint({}));
        // Undoes the two steps of drawing in reverse, from output to buffer and then from buffer
        // to scene.
        return pane.engine.GetObjectToBuffer().ApplyInverse(
            pane.engine.GetBufferToOutput().ApplyInverse(output));
    }

    [[nodiscard]] MRefHandle<IVPoint> PointInFrontAt(Vec2f pixel, float depth)
    {
        return MakeTestPoint(ToScene({pixel.x, pixel.y, depth}));
    }

    TestPane pane;
    MRefHandle<IVSTLData> box = MakeRef<IVSTLData>();
    /// In millimetres.
    Vec3f nearestCorner;
    MPickManager picks;
};

TEST(PickManager, ListsEachObjectOnceUnderTheFirstKindThatItIs)
{
    MPickManager picks;
    const MRefHandle<IVPoint> point = MakeTestPoint({1, 2, 3});
    EXPECT_TRUE(picks.Add(point));
    // Adding again reports success but does not list the point twice.
    EXPECT_TRUE(picks.Add(point));
    EXPECT_EQ(picks.GetList(PickKind::Point).GetCount(), 1);
    EXPECT_FALSE(picks.Add(MakeRef<IVCoordSystem>()));

    EXPECT_TRUE(picks.Remove(point));
    EXPECT_FALSE(picks.Remove(point));
    // Only the test's own handle is left, so neither of the two additions keeps a reference
    // behind.
    EXPECT_EQ(point->GetRefCount(), 1);
}

TEST(PickManager, EachListMustBeatTheOnesAskedBeforeIt)
{
    // The mesh's corner is 3 pixels from the click. A listed point is asked later, with 3 as its tolerance,
    // and still wins when it is less than 2 pixels farther.
    const struct {
        // The limit is 3 + 2 = 5 pixels: 4.5 is below it and wins, 5.5 is not.
        float pointDistance;
        bool pointWins;
    } cases[] = {{4.5f, true}, {5.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointDistance);
        BoxPane view;
        const Vec3f corner = view.NearestCorner();
        const Vec2f clicked = corner.XY() + Vec2f{3, 0};
        // Offset from the click along y alone, so its distance is exactly pointDistance. The extra
        // depth of 50 puts it in front of the corner, where the box cannot hide it.
        const MRefHandle<IVPoint> listed =
            view.PointInFrontAt(clicked + Vec2f{0, c.pointDistance}, corner.z + 50);
        view.picks.Add(listed);

        const auto created = MakeRef<IVPoint>();
        MPickQuery query{view.pane.engine, view.ClickAt(clicked), created, 10};
        ASSERT_TRUE(view.picks.FindNearest(query));
        if (c.pointWins) {
            EXPECT_EQ(query.object, listed);
            EXPECT_NEAR(query.distance, c.pointDistance, 1e-3);
        } else {
            EXPECT_EQ(query.object, created);
            EXPECT_NEAR(query.distance, 3, 1e-3);
            EXPECT_NEAR(Length(created->GetPosition() - view.nearestCorner), 0, 1e-4);
            // A point fitted to the mesh depends on it as its supplier, a link that is undone at
            // the end of the case.
            EXPECT_EQ(created->GetSuppliers().GetCount(), 1);
            created->RemoveFromSuppliers();
        }
    }
}

TEST(PickManager, TakesALineBesideWhichTheClickLiesWhereItShows)
{
    BoxPane view;
    const Vec3f middle = view.pane.engine.GetSceneToOutput().Apply(kBox.GetCentre());
    const float front = view.NearestCorner().z + 50;
    // Far behind the box, so the line is hidden though it shows at the same pixels.
    const float behind = middle.z - 1000;
    const struct {
        float depth;
        Vec2f offset;
        // The line reaches 10 pixels to either side of the middle. An offset of (3, 2) is beside
        // it, 2 pixels away. One of (13, 1) is past its end and is refused, although the end is
        // only about 3.2 pixels away and the tolerance is 5.
        bool taken;
    } cases[] = {{front, {3, 2}, true}, {front, {13, 1}, false}, {behind, {3, 2}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const auto listed = MakeTestLine(view.ToScene({middle.x - 10, middle.y, c.depth}),
                                         view.ToScene({middle.x + 10, middle.y, c.depth}));
        view.picks.Add(listed);
        const auto created = MakeRef<IVLine>();
        MPickQuery query{view.pane.engine, view.ClickAt(middle.XY() + c.offset), created, 5};
        EXPECT_EQ(view.picks.FindNearest(query), c.taken);
        EXPECT_EQ(query.object == listed, c.taken);
        if (c.taken) {
            EXPECT_NEAR(query.distance, 2, 1e-3);
        }
        // Otherwise a line from an earlier case could answer in the next one.
        view.picks.Remove(listed);
    }
}

TEST(PickManager, OnlySectionsAnswerWhenAskedForThemAlone)
{
    BoxPane view;
    // One pixel from a corner with a tolerance of 10, a click that would find the mesh if sections
    // were not asked for alone.
    const Vec2f clicked = view.NearestCorner().XY() + Vec2f{1, 0};
    view.picks.SetSectionsOnly(true);
    const auto created = MakeRef<IVPoint>();
    MPickQuery query{view.pane.engine, view.ClickAt(clicked), created, 10};
    EXPECT_FALSE(view.picks.FindNearest(query));
    EXPECT_EQ(query.object, created);
    // The refused query leaves the new point unattached.
    EXPECT_TRUE(created->GetSuppliers().empty());
}

TEST(PickManager, ANewSphereOnTheSurfaceOfAnotherBecomesThatSphere)
{
    TestPane pane;
    const auto existing = MakeRef<IVSphere>();
    existing->SetGeometry({4, -3, 2}, 6);
    existing->Rebuild(IVSolid::kDisplayAccuracy);
    pane.Add(existing);
    pane.scene.FitViewToObjects();
    pane.Draw();
    MPickManager picks;
    picks.Add(existing);

    const Vec2f middle = pane.engine.GetSceneToOutput().Apply(existing->GetCentre()).XY();
    // 9 mm from the centre of a sphere with radius 6.
    const Vec2f beside = pane.engine.GetSceneToOutput().Apply(existing->GetCentre() + Vec3f{9, 0, 0}).XY();
    const std::pair<Vec2f, bool> clicks[] = {{middle + Vec2f{7, -4}, true}, {beside, false}};
    for (const auto& [pixel, onSurface] : clicks) {
        const auto created = MakeRef<IVSphere>();
        MPickQuery query{pane.engine, {pixel.x, pixel.y, pane.engine.GetDepthAtOutput(pixel)}, created, 10};
        EXPECT_EQ(picks.FindNearest(query), onSurface);
        EXPECT_EQ(query.object == existing, onSurface);
        if (onSurface) {
            // The distance comes out as the sphere's radius in millimetres, not as the 8.06 pixels
            // between click and middle. The 2 percent leave room for the flat triangles and the
            // drawn depth.
            EXPECT_NEAR(query.distance, 6, 6 * 0.02);
        }
    }
}

} // namespace
