#include "scene/picking/MPickList.h"
#include "scene/support/TestPane.h"
#include "scene/support/TestShapes.h"

#include <gtest/gtest.h>

namespace {

/// A ball of radius 10 about the origin, drawn, with three points: inside it, on its front and beside it.
class PointPick : public testing::Test {
protected:
    PointPick()
    {
        pane.Add(MakeTestBall({}, 10));
        pane.scene.FitViewToObjects();
        pane.scene.SetRotation({20, -30, 0});
        pane.Draw();
        const Vec3f towardsViewer = pane.scene.GetViewTransform().ApplyInverseToDirection({0, 0, 1});
        for (const Vec3f position : {Vec3f{}, 10 * Normalized(towardsViewer), Vec3f{13, 14, 0}}) {
            points.push_back(MakeTestPoint(position));
            list.Add(points.back());
        }
    }

    /// Where a point shows, in output pixels and depth.
    [[nodiscard]] Vec3f Shown(const IVPoint& point)
    {
        pane.engine.SetObjectTransformFor(point);
        const Vec3f buffer = pane.engine.GetObjectToBuffer().Apply(point.GetPosition());
        return pane.engine.GetBufferToOutput().Apply(buffer);
    }

    /// The picked point, or null.
    [[nodiscard]] const MDynBase* Pick(Vec3f click, float tolerance)
    {
        MPickQuery query{pane.engine, click, MakeTestPoint({}), tolerance};
        return list.Pick(query) ? query.object.Get() : nullptr;
    }

    TestPane pane;
    MPointPickList list;
    std::vector<MRefHandle<IVPoint>> points;
};

TEST_F(PointPick, TakesOnlyPointsThatNoSurfaceHides)
{
    const Vec3f inside = Shown(*points[0]);
    const Vec3f front = Shown(*points[1]);
    ASSERT_LT(Length(inside.XY() - front.XY()), 1);
    ASSERT_GT(pane.engine.GetDepthAtOutput(inside.XY()), inside.z + 2);

    // The point inside is nearer to the click, but the ball's front hides it.
    EXPECT_EQ(Pick(inside, 1), points[1].Get());
    EXPECT_EQ(Pick(Shown(*points[2]), 1), points[2].Get());
}

TEST_F(PointPick, APointMustBeNearerThanTheToleranceAndTwoPixels)
{
    const Vec3f beside = Shown(*points[2]);
    const Vec3f threeAway = beside + Vec3f{0, 3, 0};
    ASSERT_EQ(Length(threeAway.XY() - beside.XY()), 3);
    EXPECT_FALSE(Pick(threeAway, 1));
    EXPECT_EQ(Pick(threeAway, 1.01f), points[2].Get());
}

TEST_F(PointPick, TheWinnerTakesThePlaceOfTheCandidate)
{
    const auto supplier = MakeTestPoint({1, 1, 1});
    MPickQuery query{pane.engine, Shown(*points[2]), MakeTestPoint({}), 1};
    query.object.As<IVPoint>()->AddSupplier(supplier);
    ASSERT_TRUE(list.Pick(query));
    EXPECT_EQ(query.object, points[2]);
    EXPECT_EQ(query.distance, 0);
    EXPECT_TRUE(supplier->GetDependants().empty());

    // Only a point can be replaced by a point.
    MPickQuery forLine{pane.engine, Shown(*points[2]), MakeTestLine({}, {1, 0, 0}), 1};
    EXPECT_FALSE(list.Pick(forLine));
}

} // namespace
