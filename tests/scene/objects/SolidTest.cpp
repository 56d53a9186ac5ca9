#include "core/geometry/MTransform.h"
#include "core/io/MMemoryStream.h"
#include "meshes/support/MeshShapes.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/objects/solids/IVSphere.h"
#include "scene/support/SceneMatchers.h"
#include "scene/support/SilentShapeDialogs.h"
#include "scene/support/TestPane.h"
#include "scene/support/TestShapes.h"

using testing::ElementsAre;

namespace {

/// Mesh units are 0.0001 mm. Positions are truncated toward zero when a solid is made about the origin, and
/// again when it is turned into its place.
constexpr double kTruncation = 4e-4;
// The same value goes to Rebuild and into the lower volume bounds, so mesh and expectation stay
// tied together.
constexpr double kAccuracy = IVSTLBased::kDisplayAccuracy;

// Goes through double, so the conversion adds no rounding that would count against the tolerance
// of 4e-4.
Vec3d InMillimetres(Vec3i position)
{
    return position.As<double>() / kUnitsPerMillimetre;
}

/// Where a point lies against the axis from `from` to `to`: along it from `from`, and away from it.
struct AxialPlace {
    double along;
    double away;
};

// With an axis from (0, 0, 0) to (0, 0, 10), the point (2, 0, 3) lies 3 along and 2 away. The ends
// must differ, as their difference is normalized.
AxialPlace PlaceOnAxis(Vec3d point, Vec3d from, Vec3d to)
{
    const Vec3d axis = Normalized(to - from);
    const double along = Dot(point - from, axis);
    return {along, Length(point - from - axis * along)};
}

/// A rotation, a uniform scale and a translation that leave no axis where it was.
MTransform TurnScaleAndMove(float scale)
{
    // The origin ends up at (4, -7, 11) whatever the scale is, which the plane's test relies on.
    MTransform transform;
    transform.SetScaleAbout({scale, scale, scale});
    transform.Rotate({30, -50, 70});
    transform.SetTranslation({4, -7, 11});
    return transform;
}

/// Answers the dialogs of the solids with the values it is given.
struct SolidDialogs : SilentShapeDialogs {
    using SilentShapeDialogs::Edit;
    // These overrides would hide the base's other Edit overloads if the using-declaration did not
    // bring them back.
    std::optional<MSphereValues> Edit(const MSphereValues&) override { return sphere; }
    std::optional<MPlaneValues> Edit(const MPlaneValues&) override { return plane; }
    // Keeps what the dialog was opened with, so a test can check the values the solid offers as
    // well as those it takes back.
    std::optional<MCylinderValues> Edit(const MCylinderValues& values) override
    {
        shownCylinder = values;
        return cylinder;
    }
    std::optional<MConeValues> Edit(const MConeValues&) override { return cone; }

    // An empty answer stands for a cancelled dialog, and that is how each test begins.
    std::optional<MSphereValues> sphere;
    std::optional<MPlaneValues> plane;
    std::optional<MCylinderValues> cylinder;
    std::optional<MConeValues> cone;
    MCylinderValues shownCylinder;
};

class Solids : public testing::Test {
protected:
    Solids()
    {
        m_pane.scene.SetWindow({{-20, -20}, {40, 40}});
        m_pane.scene.SetRotation({90, 0, 0});
    }

    /// Whether a click at that point, with something drawn under it, hits the object.
    int ClickAt(const MRefHandle<IVObjectMouse>& object, Vec3f point)
    {
        // The search returns the object count when it finds nothing. Without this check a second
        // click on the same object would add it to the pane again.
        if (m_pane.scene.FindObjectByPointer(object.Get()) == m_pane.scene.GetCount())
            m_pane.Add(object);
        m_pane.Draw();
        // The object is asked directly, so those left in the pane by earlier clicks have no say in
        // the result.
        return object->HitTest(m_pane.PointAt(*object, point));
    }

    TestPane m_pane;
};

} // namespace

TEST(SolidMesh, APlaneIsASquareOfTwoTrianglesTurnedOntoItsNormal)
{
    const Vec3f point{3, -2, 7};
    const Vec3f normal = Normalized(Vec3f{1, -2, 2});
    IVPlane plane;
    // The normal is passed with length 3, while the triangles must still report the unit normal
    // (1/3, -2/3, 2/3).
    plane.SetGeometry(point, normal * 3.0f);
    plane.Rebuild(kAccuracy);

    const MTriangleMesh& mesh = plane.GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    ASSERT_EQ(mesh.GetTriangleCount(), 2u);
    for (const CMeshVertex& vertex : mesh.GetVertices()) {
        const Vec3d offset = InMillimetres(vertex.GetPosition()) - point.As<double>();
        EXPECT_NEAR(Dot(offset, normal.As<double>()), 0, kTruncation);
        // The corners of a square with half size 50 are 50 times the root of 2, about 70.7 mm,
        // from its middle.
        EXPECT_NEAR(Length(offset), 50 * std::sqrt(2.0), kTruncation);
    }
    for (const MMeshTriangle& triangle : mesh.GetTriangles())
        EXPECT_THAT(triangle.GetNormal(), IsAt(normal.x, normal.y, normal.z));

    // The patch's own box is that of the square, the plane's the cube around its point.
    EXPECT_THAT(plane.GetBox3D().min, IsAt(-47, -52, -43));
    // The point (3, -2, 7) plus 50 on each axis; the lower corner is the same point minus 50.
    EXPECT_THAT(plane.GetBox3D().max, IsAt(53, 48, 57));
    // This plane was never rebuilt, so its box cannot depend on a mesh.
    EXPECT_TRUE(IVPlane().GetBox3D() == (Box3f{{-50, -50, -50}, {50, 50, 50}}));
}

TEST(SolidMesh, ASphereLiesOnItsSurfaceWithinTheAccuracy)
{
    const Vec3f centre{1, 2, 3};
    constexpr float kRadius = 4;
    IVSphere sphere;
    sphere.SetGeometry(centre, kRadius);
    sphere.Rebuild(kAccuracy);
    EXPECT_TRUE(sphere.GetBox3D() == (Box3f{{-3, -2, -1}, {5, 6, 7}}));

    const MTriangleMesh& mesh = sphere.GetMesh();
    // A volume is only meaningful for a closed surface, hence the assertion before the volumes are
    // compared.
    ASSERT_TRUE(IsClosedSurface(mesh));
    for (const CMeshVertex& vertex : mesh.GetVertices())
        EXPECT_NEAR(Length(InMillimetres(vertex.GetPosition()) - centre.As<double>()), kRadius, kTruncation);
    // Every chord keeps within the accuracy of the surface, so the volume lies between two balls.
    const auto ball = [](double radius) { return 4 * kPi / 3 * radius * radius * radius; };
    // The vertices lie on the sphere and the flat triangles between them cut inside it, so the
    // mesh holds less than the full ball.
    EXPECT_LT(EnclosedVolume(mesh), ball(kRadius));
    EXPECT_GT(EnclosedVolume(mesh), ball(kRadius - kAccuracy));
}

TEST(SolidMesh, ACylinderAndAConeLieAlongTheirAxesWithTheirRadiiAtTheEnds)
{
    const Vec3f start{1, 2, 3};
    const Vec3f end{7, -4, 10};
    // The ends differ by (6, -6, 7), which gives a length of 11.
    const double length = Length((end - start).As<double>());
    // The ends of a frustum, in turn that of a cylinder; volumes of a frustum with both radii in or out.
    const std::pair<float, float> radii[] = {{2.5f, 2.5f}, {2, 1}};
    for (const auto& ends : radii) {
        // Named apart, as lambdas cannot take structured bindings in every compiler.
        const float startRadius = ends.first;
        const float endRadius = ends.second;
        IVCylinder cylinder;
        cylinder.SetGeometry(start, end, startRadius);
        IVCone cone;
        cone.SetGeometry({start, startRadius}, {end, endRadius});
        // Equal radii pick the cylinder, others the cone. The cast gives both branches the common
        // base type, without which the conditional would not compile.
        IVSolid& solid = startRadius == endRadius ? static_cast<IVSolid&>(cylinder) : cone;
        solid.Rebuild(kAccuracy);
        const MTriangleMesh& mesh = solid.GetMesh();
        ASSERT_TRUE(IsClosedSurface(mesh));

        for (const CMeshVertex& vertex : mesh.GetVertices()) {
            const auto [along, away] =
                PlaceOnAxis(InMillimetres(vertex.GetPosition()), start.As<double>(), end.As<double>());
            // A vertex belongs to the end it is nearer to; the check after this then demands that
            // it lies in that end's plane, so none may sit partway along.
            const bool atStart = std::abs(along) < std::abs(along - length);
            EXPECT_NEAR(along, atStart ? 0 : length, kTruncation);
            // Vertices on the axis itself, such as the middle of an end face, have no radius to
            // compare.
            if (away > kTruncation) {
                EXPECT_NEAR(away, atStart ? startRadius : endRadius, kTruncation);
            }
        }
        // With equal radii this becomes the cylinder's volume: a = b = 2.5 gives pi * length *
        // 6.25. Only the radii shrink, since the end faces are flat and lose no length to the
        // chords.
        const auto frustum = [&](double shrink) {
            const double a = startRadius - shrink, b = endRadius - shrink;
            return kPi * length / 3 * (a * a + a * b + b * b);
        };
        EXPECT_LT(EnclosedVolume(mesh), frustum(0));
        EXPECT_GT(EnclosedVolume(mesh), frustum(kAccuracy));
    }

    // A cone's box is that of its mesh.
    IVCone upright;
    upright.SetGeometry({{0, 0, 0}, 2}, {{0, 0, 10}, 1});
    upright.Rebuild(kAccuracy);
    EXPECT_THAT(upright.GetBox3D().min, IsAt(-2, -2, 0));
    EXPECT_THAT(upright.GetBox3D().max, IsAt(2, 2, 10));
    IVCylinder rod;
    rod.SetGeometry({0, 0, 0}, {0, 0, 10}, 2);
    // Without a mesh the cylinder's box is its axis widened by the radius in every direction, so z
    // runs from -2 to 12 although the rod ends at 0 and 10.
    EXPECT_TRUE(rod.GetBox3D() == (Box3f{{-2, -2, -2}, {2, 2, 12}}));
}

TEST(SolidMesh, FollowsATransformWithItsGeometry)
{
    const MTransform transform = TurnScaleAndMove(2);
    const Vec3f centre{1, 2, 3};
    IVSphere sphere;
    sphere.SetGeometry(centre, 4);
    sphere.Rebuild(kAccuracy);
    sphere.ApplyTransform(transform);
    // The radius takes the uniform scale: 4 * 2 = 8.
    EXPECT_NEAR(sphere.GetRadius(), 8, 1e-5);
    EXPECT_THAT(sphere.GetCentre(),
                IsAt(transform.Apply(centre).x, transform.Apply(centre).y, transform.Apply(centre).z));
    for (const CMeshVertex& vertex : sphere.GetMesh().GetVertices())
        EXPECT_NEAR(Length(InMillimetres(vertex.GetPosition()) - sphere.GetCentre().As<double>()), 8, 1e-3);

    // A rotation has single matrix elements below one but no scale, so the radius must stay at 8.
    MTransform rotation;
    rotation.Rotate({10, 20, 30});
    sphere.ApplyTransform(rotation);
    EXPECT_NEAR(sphere.GetRadius(), 8, 1e-5);

    IVCone cone;
    cone.SetGeometry({{0, 0, 0}, 2}, {{0, 0, 10}, 1});
    // The cone has not been rebuilt, so its geometry must follow without a mesh. Scaled by 3, the
    // radii 2 and 1 become 6 and 3 and the length 10 becomes 30.
    cone.ApplyTransform(TurnScaleAndMove(3));
    EXPECT_NEAR(cone.GetStart().radius, 6, 1e-5);
    EXPECT_NEAR(cone.GetEnd().radius, 3, 1e-5);
    EXPECT_NEAR(Length(cone.GetEnd().centre - cone.GetStart().centre), 30, 1e-4);

    // The normal is turned and scaled, but not made a unit again.
    IVPlane plane;
    plane.SetGeometry({0, 0, 0}, {0, 0, 1});
    plane.ApplyTransform(transform);
    // Code that needs a unit normal after a transform has to normalize it: here a scale of 2
    // leaves it with length 2.
    EXPECT_NEAR(Length(plane.GetNormal()), 2, 1e-5);
    EXPECT_THAT(plane.GetPoint(), IsAt(4, -7, 11));
}

TEST(PlaneThroughPoints, TakesTheFirstPointAndTheUnitNormalOrBecomesUndefined)
{
    const auto a = MakeTestPoint({0, 0, 0});
    const auto b = MakeTestPoint({1, 0, 0});
    const auto c = MakeTestPoint({0, 1, 0});
    const auto plane = MakeRef<IVPlane>();
    plane->SetMode(IVPlane::kThreePointsMode);
    plane->SetSuppliers({a, b, c});
    // Setting the suppliers is enough to compute the plane; no Update comes before this.
    EXPECT_TRUE(plane->IsDefined());
    EXPECT_THAT(plane->GetNormal(), IsAt(0, 0, 1));

    // Only the third point is dirty, and that is enough.
    c->SetDirty(1);
    EXPECT_EQ(plane->GetDirtyBits(), 3u);
    plane->Update();

    // In a line with the others: the plane keeps what it had.
    c->SetPosition({2, 0, 0});
    // The points are now at x = -3, 1 and 2 on one line, which spans no plane. The first has moved
    // too, so GetPoint staying at the origin shows that a failed update does not take over half of
    // the new values.
    a->SetPosition({-3, 0, 0});
    c->SetDirty(1);
    plane->Update();
    EXPECT_FALSE(plane->IsDefined());
    EXPECT_THAT(plane->GetPoint(), IsAt(0, 0, 0));
    EXPECT_THAT(plane->GetNormal(), IsAt(0, 0, 1));
    plane->RemoveFromSuppliers();
}

TEST_F(Solids, PlanesSpheresAndCylindersAreHitWithinOneMillimetreOfTheirSurface)
{
    const auto plane = MakeRef<IVPlane>();
    // The normal has length 0.5 on purpose. A click at z = 4 is exactly 1 mm off and must miss,
    // but would count as 0.5 mm and hit if the normal were used without normalizing. At 3.99 the
    // distance is 0.99, a hit.
    plane->SetGeometry({1, 2, 3}, {0, 0, 0.5f});
    const auto sphere = MakeRef<IVSphere>();
    // A click at z = 8.5 is 5.5 mm from the centre, 0.5 off the surface. The centre itself is 5 mm
    // away from the surface, so being inside is no hit.
    sphere->SetGeometry({1, 2, 3}, 5);
    const auto rod = MakeRef<IVCylinder>();
    // Only the distance from the endless axis counts: z = 60 hits at radius 2. A click 3 mm from
    // the axis is exactly 1 mm off and misses, and one on the axis is 2 mm from the surface.
    rod->SetGeometry({0, 0, 0}, {0, 0, 10}, 2);

    // Far outside the square of the plane, and far beyond the end of the cylinder.
    const std::tuple<MRefHandle<IVObjectMouse>, Vec3f, int> clicks[] = {
        {plane, {300, -200, 3.99f}, IVObjectMouse::kHit}, {plane, {1, 2, 4}, IVObjectMouse::kMiss},
        {sphere, {1, 2, 8.5f}, IVObjectMouse::kHit},      {sphere, {1, 2, 3}, IVObjectMouse::kMiss},
        {rod, {2.5f, 0, 5}, IVObjectMouse::kHit},         {rod, {0, 3, 5}, IVObjectMouse::kMiss},
        {rod, {0, 2, 60}, IVObjectMouse::kHit},           {rod, {0, 0, -1}, IVObjectMouse::kMiss},
    };
    for (const auto& [object, point, hit] : clicks)
        EXPECT_EQ(ClickAt(object, point), hit) << point.x << ", " << point.y << ", " << point.z;

    MMouseEvent background = m_pane.PointAt(*sphere, {1, 2, 8});
    // The place lies on the sphere, at 3 + 5 = 8, so only the missing depth can turn this into a
    // miss.
    background.point.z = kNoDepth;
    EXPECT_EQ(sphere->HitTest(background), IVObjectMouse::kMiss);
}

TEST_F(Solids, AConeIsNeverHitAndIsNotDrawnOnSlices)
{
    const auto cone = MakeRef<IVCone>();
    cone->SetGeometry({{0, 0, 0}, 5}, {{0, 0, 10}, 2});
    cone->Rebuild(kAccuracy);
    // This point is on the rim of the larger end, where a solid with a hit test would answer.
    EXPECT_EQ(ClickAt(cone, {0, 5, 0}), IVObjectMouse::kMiss);
    MPopupMenu menu;
    cone->AddPopupItems(nullptr, menu, IVObjectMouse::kHit);
    EXPECT_TRUE(menu.GetItems().empty());
    // Shows that the cone does draw in the 3D view, without which the empty slice below would
    // prove nothing.
    EXPECT_FALSE(m_pane.GetDrawnPixels().empty());

    // The slice cuts both, but only the sphere shows.
    const Vec3f towardsViewer = m_pane.scene.GetViewTransform().ApplyInverseToDirection({0, 0, 1});
    const auto sphere = MakeRef<IVSphere>();
    // Seen along the viewing direction, the sphere reaches from 15 to 25 mm before the origin,
    // while the cone stays within about 10.2 mm of it. A slice can therefore meet one without the
    // other.
    sphere->SetGeometry(towardsViewer * 20.0f, 5);
    sphere->Rebuild(kAccuracy);
    m_pane.Add(sphere);
    m_pane.ShowSliceThrough({0, 0, 5});
    m_pane.Draw();
    EXPECT_TRUE(m_pane.GetDrawnPixels().empty());
    // This is 2 mm beyond the sphere's centre and so well inside its radius of 5.
    m_pane.ShowSliceThrough(towardsViewer * 22.0f);
    m_pane.Draw();
    EXPECT_FALSE(m_pane.GetDrawnPixels().empty());
}

TEST_F(Solids, ThePopupMenuNamesTheSolidAndItsDialogRebuildsIt)
{
    // Has to outlive all the commands below: the solids reach it without being handed it, and its
    // answers are changed halfway through the test.
    SolidDialogs dialogs;
    const auto sphere = MakeRef<IVSphere>();
    const auto rod = MakeRef<IVCylinder>();
    rod->SetGeometry({0, 0, 0}, {0, 0, 5}, 1);
    const auto plane = MakeRef<IVPlane>();
    const std::pair<IVSolid*, const char*> titles[] = {
        {sphere.Get(), "Sphere"}, {rod.Get(), "Distance"}, {plane.Get(), "Plane"}};
    for (const auto& [solid, title] : titles) {
        MPopupMenu menu;
        EXPECT_FALSE(solid->AddPopupItems(nullptr, menu, IVObjectMouse::kMiss));
        ASSERT_TRUE(solid->AddPopupItems(nullptr, menu, IVObjectMouse::kHit));
        ASSERT_EQ(menu.GetItems().size(), 3u);
        EXPECT_EQ(menu.GetItems()[0].text, title);
        // The title entry is a caption, so its command is reported as not handled. The cancelled
        // dialog after it still counts as handled.
        EXPECT_FALSE(solid->OnCommand(PopupCommand::Title, nullptr, m_pane.engine));
        // Cancelled: nothing changes and nobody hears of it.
        EXPECT_TRUE(solid->OnCommand(PopupCommand::Properties, nullptr, m_pane.engine));
    }
    EXPECT_THAT(dialogs.shownCylinder.direction, IsAt(0, 0, 1));
    EXPECT_TRUE(m_pane.notices.empty());
    // A cancelled dialog does not rebuild the solid either, so the sphere still has no mesh.
    EXPECT_TRUE(sphere->GetMesh().IsEmpty());

    dialogs.sphere = MSphereValues{{1, 2, 3}, 4};
    // The direction is left empty; the rod must derive (0, 0.6, 0.8) from its two ends.
    dialogs.cylinder = MCylinderValues{{0, 0, 0}, {0, 6, 8}, {}, 3};
    ASSERT_TRUE(sphere->OnCommand(PopupCommand::Properties, nullptr, m_pane.engine));
    ASSERT_TRUE(rod->OnCommand(PopupCommand::Properties, nullptr, m_pane.engine));
    // Centre plus radius: (1 + 4, 2 + 4, 3 + 4). That there is a mesh at all shows that the
    // command rebuilt the sphere.
    EXPECT_THAT(sphere->GetMesh().GetBounds().max.As<float>() / 10000, IsAt(5, 6, 7));
    EXPECT_THAT(rod->GetDirection(), IsAt(0, 0.6, 0.8));
    // The end face of radius 3 is square to (0, 0.6, 0.8), so it rises above its centre by 3 * 0.8
    // = 2.4 in y and 3 * 0.6 = 1.8 in z.
    EXPECT_THAT(rod->GetMesh().GetBounds().max.As<float>() / 10000, IsAt(3, 6 + 2.4, 8 + 1.8));
    EXPECT_TRUE(rod->OnCommand(PopupCommand::Delete, nullptr, m_pane.engine));
    // The order matters here, and the absence of further notices confirms that the cancelled round
    // sent none.
    EXPECT_THAT(m_pane.notices, ElementsAre(TestPane::Notice{NoticeCode::ObjectChanged, sphere.Get()},
                                            TestPane::Notice{NoticeCode::ObjectChanged, rod.Get()},
                                            TestPane::Notice{NoticeCode::ObjectDeleted, rod.Get()}));
}

TEST(FittedCylinder, EndsWhereTheMeshEndsAlongTheAxis)
{
    const Vec3f axisPoint{2, 1, -3};
    const Vec3f direction = Normalized(Vec3f{1, 2, 2});
    // Points at -3 and 7 along the axis and off to the side, between them others.
    IVCylinder cylinder;
    // The mesh is filled by hand instead of by Rebuild, as the fit starts from triangles that
    // exist already.
    MTriangleMesh& mesh = cylinder.GetMesh();
    const auto at = [&](float along, Vec3f aside) {
        return TruncatePoint(((axisPoint + direction * along + aside) * 10000).As<double>());
    };
    // Some offsets are not square to the axis: (4, 0, 0) adds 4/3 along it. Those vertices still
    // fall between -3 and 7, and the offsets at the two extremes are square, so the expected ends
    // stay exact.
    mesh.AddTriangleAt(at(-3, {0, 1, -1}), at(0, {4, 0, 0}), at(2, {0, 0, 3}));
    mesh.AddTriangleAt(at(7, {-2, 1, 0}), at(5, {0, -2, 2}), at(1, {1, 1, 1}));
    // The direction comes with length 5, so the fit must normalize it before it measures along it.
    // The radius is taken as given, not measured from the vertices.
    cylinder.FitEndPointsToMesh(axisPoint, direction * 5.0f, 4);

    const Vec3f start = axisPoint - direction * 3.0f;
    const Vec3f end = axisPoint + direction * 7.0f;
    EXPECT_THAT(cylinder.GetStart(), IsAt(start.x, start.y, start.z));
    EXPECT_THAT(cylinder.GetEnd(), IsAt(end.x, end.y, end.z));
    EXPECT_EQ(cylinder.GetRadius(), 4);
}

TEST(SolidFile, KeepsNoDirectionForEndsThatCoincideAndResetsThePendingTransform)
{
    IVCylinder cylinder;
    cylinder.SetGeometry({1, 1, 1}, {1, 1, 1}, 2);
    cylinder.ApplyTransform(MTransform::Translation({1, 0, 0}));
    EXPECT_TRUE(cylinder.HasPendingTransform());
    MMemoryStream stream;
    ASSERT_TRUE(cylinder.Write(stream));
    // Writing settles the transform: the file gets the moved ends, here (2, 1, 1), and nothing is
    // left pending that could be applied a second time.
    EXPECT_FALSE(cylinder.HasPendingTransform());

    // The written cylinder is still alive, so the objects read from here on need ids of their own
    // scope to be told apart from it.
    const MIdScope apartFromTheWrittenOnes;
    IVCylinder read;
    MMemoryStream written;
    written.OpenReadBuffer(stream.CopyBytes());
    ASSERT_TRUE(read.Read(written));
    EXPECT_THAT(read.GetStart(), IsAt(2, 1, 1));
    // Coinciding ends give no direction, and the result is the zero vector, not a division by zero
    // length.
    EXPECT_EQ(read.GetDirection(), Vec3f{});

    // The half size is no part of the file.
    IVPlane plane;
    // Differs from the default of 50, so the value read back tells whether the file carried it.
    plane.SetHalfSize(20);
    MMemoryStream planeStream;
    ASSERT_TRUE(plane.Write(planeStream));
    IVPlane readPlane;
    MMemoryStream writtenPlane;
    writtenPlane.OpenReadBuffer(planeStream.CopyBytes());
    ASSERT_TRUE(readPlane.Read(writtenPlane));
    EXPECT_EQ(readPlane.GetHalfSize(), 50);
}
