/*
 * Checks that a closed chain of points is split into its arc and its straight run, and that a new
 * point, line or plane near a box's mesh takes over a corner, an edge or a face. The kind of
 * object handed to the query decides which of these is sought.
 */
#include "scene/picking/Snapping.h"

#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/picking/MPointChain.h"
#include "scene/support/TestPane.h"
#include "scene/support/TestShapes.h"

#include <gtest/gtest.h>

namespace {

/// Half a circle of radius 8 mm in the plane z = 0, closed by its diameter.
MPointChain HalfDisc()
{
    MPointChain chain{.closed = true};
    for (int i = 0; i <= 30; ++i)
        chain.points.push_back(
            Vec3f{3 + 8 * std::cos(i * 3.14159265f / 30), 8 * std::sin(i * 3.14159265f / 30), 0} * 1e4f);
    // Indices 0 to 30 run along the arc from x = 11 to x = -5, and 31 to 37 lie on the diameter.
    for (int x = -3; x < 11; x += 2)
        chain.points.push_back({x * 1e4f, 0, 0});
    return chain;
}

} // namespace

TEST(PointChain, TellsTheArcFromTheStraightRun)
{
    const MPointChain chain = HalfDisc();
    const auto arc = chain.GrowArc(12);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->radius, 8e4, 10);
    EXPECT_LT(Length(arc->centre - Vec3f{3e4, 0, 0}), 10);
    EXPECT_FALSE(chain.GrowArc(33));

    // Seeded at x = 1, the run takes in the arc's two end points, so it must pass from the last
    // index to the first.
    const MPointChain::Run run = chain.FindStraightRun(33);
    EXPECT_NEAR(run.start.x, -5e4, 1);
    EXPECT_NEAR(run.end.x, 11e4, 1);
}

TEST(Snapping, TakesCornersEdgesAndFacesOfASolid)
{
    TestPane pane;
    const auto box = MakeRef<IVSTLBased>();
    AddTestBox(box->GetMesh(), {{1, 2, 3}, {11, 22, 33}});
    MPickList solids;
    solids.Add(box);
    const auto snap = [&](const MDynHandle& object, Vec3f point) {
        MPickQuery query{pane.engine, point, object, 1};
        return SnapToObject(solids, query);
    };

    const auto point = MakeRef<IVPoint>();
    // The nearest corner is 4 mm off, beyond the tolerance of 1.
    EXPECT_FALSE(snap(point, {5, 2, 3}));
    ASSERT_TRUE(snap(point, {10.6f, 22, 3.3f}));
    EXPECT_EQ(point->GetPosition(), (Vec3f{11, 22, 3}));

    const auto line = MakeRef<IVLine>();
    // Three edges meet 0.5 mm away; the length of 20 singles out the one along y.
    ASSERT_TRUE(snap(line, {11, 21.5f, 3}));
    EXPECT_NEAR(Length(line->GetEnd() - line->GetStart()), 20, 1e-3);

    const auto plane = MakeRef<IVPlane>();
    ASSERT_TRUE(snap(plane, {6, 9, 33.2f}));
    EXPECT_NEAR(std::abs(plane->GetNormal().z), 1, 1e-4);
    EXPECT_NEAR(plane->GetPoint().z, 33, 1e-3);
}
