/*
 * Checks transforms, the recovery of angles, window mappings and resampling steps against values
 * that can be worked out by hand. Points are compared by distance through IsAt, as rotations leave
 * rounding errors. Steps and extents are whole numbers and must match exactly.
 */
#include "core/geometry/MResampleSteps.h"
#include "core/geometry/MTransform.h"

#include <gmock/gmock.h>

namespace {

MATCHER_P3(IsAt, x, y, z, "")
{
    *result_listener << arg.x << " " << arg.y << " " << arg.z;
    // Integer arguments become doubles here, since braces would refuse to narrow them.
    return Length(arg.template As<double>() - Vec3d{1.0 * x, 1.0 * y, 1.0 * z}) < 1e-3;
}

TEST(Transform, TurnsAboutZFirstAndKeepsItsInverse)
{
    MTransform transform;
    transform.SetRotationAbout({90, 0, 90}, {1, 0, 0});
    // Relative to the centre the point is (1, 0, 0). The turn about z makes it (0, 1, 0), the turn
    // about x then (0, 0, 1), and the centre is added back. In the other order it would end at (1,
    // 1, 0).
    EXPECT_THAT(transform.Apply({2, 0, 0}), IsAt(1, 0, 1));

    MTransform scale;
    scale.SetScaleAbout({2, 3, -4}, {1, 1, 1});
    // Compose applies its second argument first: the scale takes (2, 1, 1) to (3, 1, 1), which the
    // rotation takes to (0, -1, 2).
    transform = MTransform::Compose(transform, scale);
    EXPECT_THAT(transform.Apply({2, 1, 1}), IsAt(0, -1, 2));
    transform.Rotate({10, 20, 30});
    EXPECT_THAT(transform.ApplyInverse(transform.Apply({3, -5, 7})), IsAt(3, -5, 7));
    EXPECT_THAT(MTransform(transform.GetLinear(), transform.GetTranslation())
                    .Inverted()
                    .Apply(transform.Apply({3, -5, 7})),
                IsAt(3, -5, 7));

    MTransform local;
    // The point goes through the scale, the translation and the inverse scale: the origin becomes
    // (-1, -2, 5), then (1, 1, 9), then (1, 1, -1).
    local.SetConjugate(MTransform::Translation({2, 3, 4}), scale);
    EXPECT_THAT(local.Apply({}), IsAt(1, 1, -1));
}

TEST(Transform, RecoversAngles)
{
    // Several sets of angles can describe one rotation, so these are judged by where they take a
    // point and not by the angles themselves.
    for (const Vec3f angles :
         {Vec3f{10, -20, 30}, Vec3f{170, 40, -80}, Vec3f{0, 0, 90}, Vec3f{-90, 0, 180}}) {
        MTransform rotation;
        rotation.SetRotationAbout(angles);
        MTransform again;
        again.SetRotationAbout(rotation.GetAngles());
        const Vec3f expected = rotation.Apply({1, 2, 3});
        EXPECT_THAT(again.Apply({1, 2, 3}), IsAt(expected.x, expected.y, expected.z));
    }
    // Inside (-90, 90) the angles themselves come back, and components below 1e-5 count as zero.
    for (const Vec3f angles : {Vec3f{10, -20, 30}, Vec3f{-85, 60, -45}, Vec3f{0, 89, 0}}) {
        MTransform rotation;
        rotation.SetRotationAbout(angles);
        EXPECT_THAT(rotation.GetAngles(), IsAt(angles.x, angles.y, angles.z));
    }
    EXPECT_EQ(MatrixToAngles({}), Vec3f{});
    EXPECT_EQ(MatrixToAngles({{{{1, 4e-6f, -6e-6f}, {-4e-6f, 1, 8e-6f}, {6e-6f, -8e-6f, 1}}}}), Vec3f{});
    EXPECT_EQ(VectorToAngles({0, 0, 1}, 2), Vec3f{});
    EXPECT_THAT(VectorToAngles({0, 1, 0}, 2), IsAt(-90, 0, 0));

    MTransform onto;
    // The angles turn the z axis onto the vector. Its length is 7, so (0, 0, 7) lands on the
    // vector itself.
    onto.SetRotationAbout(VectorToAngles({2, -3, -6}, 2));
    EXPECT_THAT(onto.Apply({0, 0, 7}), IsAt(2, -3, -6));
}

TEST(Transform, MapsWindowsWithOneScale)
{
    MTransform mapping;
    // The corners are inclusive: 100 by 50 pixels go into 200 by 200. The smaller of the factors 2
    // and 4 holds for x, y and z, and the centre (49.5, 24.5) goes to (99.5, 99.5).
    mapping.SetWindowMapping({0, 0}, {99, 49}, {0, 0}, {199, 199});
    EXPECT_THAT(mapping.Apply({50.5f, 25.5f, 1}), IsAt(101.5, 101.5, 2));
    EXPECT_THAT(mapping.CopyWithoutScale().ApplyInverse({1, 2, 3}), IsAt(1, 2, 3));

    // The point moves to (4, 0, 5), so the plane is x + 2z = 14, or z = 7 - 0.5x. A plane whose
    // normal has no z part gives no depth, and c0 is then the largest float.
    const MDepthPlane plane =
        PlaneToDepthCoefficients(MTransform::Translation({0, 0, 5}), {1, 0, 2}, {4, 0, 0});
    EXPECT_EQ(plane, (MDepthPlane{7, -0.5f, 0}));
    EXPECT_EQ(PlaneToDepthCoefficients(mapping, {1, 0, 0}, {}).c0, kLargestFloat);
}

TEST(ResampleSteps, CoverTheInputExactly)
{
    MResampleSteps steps;
    ASSERT_TRUE(steps.Build(0, 0, 20, 10));
    EXPECT_EQ(steps.GetSteps(), std::vector(10, 2));
    ASSERT_TRUE(steps.Build(0, 0.5f, 4, 4));
    EXPECT_THAT(steps.GetSteps(), testing::ElementsAre(1, 1, 1, 1, 0));
    ASSERT_TRUE(steps.Build(0, 0, 5000, 5000));
    EXPECT_EQ(steps.GetSteps(), std::vector(5000, 1));
    // An output without width still gets one step, which takes the whole pixels of the input.
    ASSERT_TRUE(steps.Build(0, 0, 7.9f, 0));
    EXPECT_EQ(steps.GetSteps(), std::vector{7});
    EXPECT_FALSE(steps.Build(0, 0, 1, NAN));

    // Truncation toward zero makes the steps uneven where the input range starts left of pixel 0: the
    // positions -1.5, -0.5 and 0.5 give 2, 1 and 0. That is reported, and the steps still cover the input.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(steps.Build(-2.5f, 0, 10, 10));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR 1\n");
    EXPECT_THAT(steps.GetSteps(), testing::ElementsAre(2, 1, 0, 1, 1, 1, 1, 1, 1, 1));
    // The range from 0.5 to 2.5 touches pixels 0 to 2, and the right and bottom edges are
    // exclusive.
    EXPECT_EQ(ResampleExtents(0.5f, 4000, 2, 1), (MRect{0, 4000, 3, 4001}));
}

} // namespace
