/*
 * Checks the evaluation, nearest-point search, tessellation, storage, transformation, drawing and
 * picking of parametric curves and surfaces against shapes whose exact geometry is known. The
 * helpers build a rational quarter cylinder, a rational quarter arc and a ring given by formulas,
 * so expected points, distances and pixel counts follow from a radius and a centre. Mesh positions
 * are whole units of 1e-4 mm and are divided by 1e4 before they are compared with these shapes.
 * Storage tests write an object to memory and take its raw bytes apart; drawing tests fix the
 * window and rotation first, then count and locate pixels.
 */
#include "core/io/MMemoryStream.h"
#include "meshes/MTriangleMesh.h"
#include "scene/objects/GuardedMath.h"
#include "scene/objects/IVCoordSystem.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/support/SilentShapeDialogs.h"
#include "scene/support/TestPane.h"

#include <gtest/gtest.h>

namespace {

constexpr double kRadius = 10;
constexpr double kHeight = 6;
// Off the origin and with three different components, so that a swapped coordinate or a weight
// that is not divided out moves the points measurably.
const Vec3d kAxis{2, -3, 1};
const double kHalfRoot = std::sqrt(0.5);

/// The exact quarter of a cylinder of radius 10 about a line parallel to z through kAxis, from +x to +y in
/// u and 6 mm upwards in v.
NurbsSurfaceData MakeQuarterDrum()
{
    // The v order and count keep their defaults. The knot count has to be order plus control
    // points: 3 + 3 = 6 in u, and 2 + 2 = 4 in v.
    NurbsSurfaceData drum{.close_status_u = CloseStatus::Open, .order_u = 3, .n_ctrl_u = 3};
    drum.knots_u = {0, 0, 0, 1, 1, 1};
    drum.knots_v = {0, 0, 1, 1};
    // The middle weight must be the cosine of half the arc's angle, here 45 degrees, for the curve
    // to be an exact circle. At u = 0.5 the x offset is (0.25 * 10 + 0.5 * 0.7071 * 10) / (0.5 +
    // 0.5 * 0.7071) = 7.071, which is 10 * cos 45.
    const std::pair<Vec2d, double> arc[] = {
        {{kRadius, 0}, 1}, {{kRadius, kRadius}, kHalfRoot}, {{0, kRadius}, 1}};
    for (const auto& [offset, weight] : arc) {
        for (const double z : {0.0, kHeight}) {
            const Vec3d point = kAxis + Vec3d{offset.x, offset.y, z};
            // Control points are stored with the weight multiplied in, and v runs fastest. The
            // lower middle point (12, 7, 1) becomes (8.485, 4.950, 0.707, 0.707).
            drum.ctrl.insert(drum.ctrl.end(), {weight * point.x, weight * point.y, weight * point.z, weight});
        }
    }
    return drum;
}

MRefHandle<IVNurbsSurface> MakeSurface(NurbsSurfaceData definition)
{
    const auto surface = MakeRef<IVNurbsSurface>();
    surface->SetSurface(std::move(definition));
    return surface;
}

// Measures to the whole endless cylinder: z is dropped and the angle is not looked at, so a point
// beyond the quarter or past its ends also gives 0. Tests that care about the extent check the
// bounds separately.
double DistanceFromDrum(Vec3d point)
{
    return std::abs(Length((point - kAxis).XY()) - kRadius);
}

/// A ring of tube radius 2 around a circle of radius 5 in the plane z = 1, closed in both directions: u
/// goes round the circle, v round the tube, both from 0 to 1.
struct Ring : IVuvSurface {
    static constexpr double kTurn = 2 * kPi;

    Domain GetDomain() const override { return {{0, 0}, {1, 1}, {true, true}}; }
    Breaks GetParameterBreaks() const override
    {
        // With 0 and 1 alone, both ends of a span would be the same point of the closed ring and
        // their chord would have no length. Quarters in u and halves in v keep the ends of each
        // span apart.
        return {std::vector{0.0, 0.25, 0.5, 0.75, 1.0}, {0.0, 0.5, 1.0}};
    }
    // All three evaluators share EvaluateD2, so point and derivatives cannot disagree. It returns
    // a value for any uv, which is what makes the dereference valid.
    std::optional<Vec3d> EvaluatePoint(Vec2d uv) const override { return EvaluateD2(uv)->point; }
    std::optional<NurbsSurfacePoint> EvaluateD1(Vec2d uv) const override { return EvaluateD2(uv); }
    std::optional<NurbsSurfacePoint> EvaluateD2(Vec2d uv) const override
    {
        const double cu = std::cos(kTurn * uv.x);
        const double su = std::sin(kTurn * uv.x);
        const double cv = std::cos(kTurn * uv.y);
        const double sv = std::sin(kTurn * uv.y);
        const double reach = 5 + 2 * cv;
        const double t2 = kTurn * kTurn;
        // Each differentiation brings out one factor kTurn, because u and v count turns and not
        // radians; second derivatives therefore carry t2. At uv = (0, 0) the point is (7, 0, 1),
        // du is (0, 43.98, 0) and dv is (0, 0, 12.57).
        return NurbsSurfacePoint{
            .point = {reach * cu, reach * su, 1 + 2 * sv},
            .du = {-kTurn * reach * su, kTurn * reach * cu, 0},
            .dv = {-kTurn * 2 * sv * cu, -kTurn * 2 * sv * su, kTurn * 2 * cv},
            .duu = {-t2 * reach * cu, -t2 * reach * su, 0},
            .dvv = {-t2 * 2 * cv * cu, -t2 * 2 * cv * su, -t2 * 2 * sv},
            .duv = {t2 * 2 * sv * su, -t2 * 2 * sv * cu, 0},
        };
    }

    static double DistanceFromTube(Vec3d point)
    {
        // Works in the half plane through the z axis and the point, where the tube is a circle of
        // radius 2 about (5, 1). For (9, 0, 1) this gives |4 - 2| = 2; points inside the tube get
        // a positive distance too.
        return std::abs(Length(Vec2d{Length(point.XY()) - 5, point.z - 1}) - 2);
    }
};

/// A quarter circle of radius 10 about (1, 2, 3) in the plane z = 3, from +x to +y.
MRefHandle<IVNurbsCurve> MakeQuarterArc()
{
    NurbsCurveData arc{.order = 3, .n_ctrl = 3};
    arc.knots = {0, 0, 0, 1, 1, 1};
    // The middle point (11, 12, 3) is the corner of the two end tangents and is stored multiplied
    // by its weight, like the drum's.
    arc.ctrl = {11, 2, 3, 1, 11 * kHalfRoot, 12 * kHalfRoot, 3 * kHalfRoot, kHalfRoot, 1, 12, 3, 1};
    const auto curve = MakeRef<IVNurbsCurve>();
    curve->SetCurve(arc);
    return curve;
}

/// Shows what the info dialogs are given, and answers nothing else.
struct InfoDialogs : SilentShapeDialogs {
    bool ShowFreeformCurve(const MSplineValues& curve) override
    {
        shown.push_back(curve);
        return true;
    }
    bool ShowFreeformSurface(const MSplineValues& u, const MSplineValues& v) override
    {
        // One surface adds two entries, u before v, which the tests rely on when they index the
        // list.
        shown.insert(shown.end(), {u, v});
        return true;
    }

    std::vector<MSplineValues> shown;
};

/// The body of the last "DATA" chunk that the object writes.
std::string LastDataBody(const MDynBase& object)
{
    MMemoryStream stream;
    EXPECT_TRUE(object.Write(stream));
    const std::string bytes(stream.GetBuffer().begin(), stream.GetBuffer().end());
    // The explicit length of 6 keeps the two zero bytes in the search text; without it the string
    // would end after "DATA" and could match a longer name. Searching from the end skips the DATA
    // chunks written earlier.
    const size_t at = bytes.rfind(std::string("DATA\0\0", 6));
    if (at == std::string::npos)
        return {};
    uint32_t length = 0;
    // The chunk header takes 12 bytes, with the length of the body in its last four. Without such
    // a chunk the result is empty, and the size checks of the callers fail.
    std::memcpy(&length, bytes.data() + at + 8, sizeof length);
    return bytes.substr(at + 12, length);
}

} // namespace

TEST(ParametricSurface, ClampsWrapsAndSnapsItsParameters)
{
    const Ring ring;
    EXPECT_NEAR(ring.ClampParameters({1.25, -0.25}, true).x, 0.25, 1e-12);
    EXPECT_NEAR(ring.ClampParameters({1.25, -0.25}, true).y, 0.75, 1e-12);
    // The flag chooses between wrapping and clamping in the closed directions. Wrapped, 1.25
    // becomes 0.25 and -0.25 becomes 0.75; clamped, they stop at 1 and 0.
    EXPECT_EQ(ring.ClampParameters({1.25, -0.25}, false), (Vec2d{1, 0}));
    EXPECT_EQ(ring.ClampParameters({1, 0}, true), (Vec2d{1, 0})) << "the ends of the domain are inside it";

    const auto drum = MakeSurface(MakeQuarterDrum());
    EXPECT_EQ(drum->ClampParameters({1.25, -0.25}, true), (Vec2d{1, 0})) << "it is open in both directions";

    // Values within rounding noise of an end become exactly that end, while 1e-13 is already a
    // parameter of its own. Exact comparison is intended in both lines.
    EXPECT_EQ(ring.SnapParameters({1e-15, 1 - 1e-15}), (Vec2d{0, 1}));
    EXPECT_EQ(ring.SnapParameters({1e-13, 1 - 1e-13}), (Vec2d{1e-13, 1 - 1e-13}));
}

TEST(ParametricSurface, FindsTheNearestPointOfARingAlsoAcrossItsSeam)
{
    const Ring ring;
    // Targets off the ring, near the seams and on the far side; the nearest point is on the line from the
    // tube's centre circle to the target.
    for (const Vec3d target :
         {Vec3d{9, 0.3, 1.5}, Vec3d{6.2, -0.4, 0.1}, Vec3d{-2, -3.5, 4}, Vec3d{0.5, 4.4, 1}}) {
        // The point of the centre circle in the target's direction. A target inside the tube is
        // pushed outwards to its wall as well: (0.5, 4.4, 1) lies 0.57 mm inside the circle, so
        // the expected point is 3 mm from the axis, at (0.339, 2.981, 1).
        const Vec2d round = target.XY() / Length(target.XY()) * 5.0;
        const Vec3d centre{round.x, round.y, 1};
        const Vec3d expected = centre + (target - centre) / Length(target - centre) * 2;
        // Without a guess the search has to find its own start. Targets with y just above and just
        // below 0 have their solutions near u = 0 and u = 1, so a start on the wrong side has to
        // cross the seam and still end inside the domain.
        const Vec2d uv = ring.ClosestPointNewton(target, 1e-9);
        EXPECT_LT(Length(*ring.EvaluatePoint(uv) - expected), 1e-6);
        EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
        // A good guess is taken as it is.
        EXPECT_LT(Length(*ring.EvaluatePoint(ring.ClosestPointNewton(target, 1e-9, uv)) - expected), 1e-6);
    }
    const Vec2d onIt{0.3, 0.6};
    // A guess that already meets the tolerance comes back bit for bit, without a further step.
    EXPECT_EQ(ring.ClosestPointNewton(*ring.EvaluatePoint(onIt), 1e-6, onIt), onIt);
}

TEST(ParametricSurface, TessellatesARingWithinTheAccuracy)
{
    Ring ring;
    ring.Rebuild(0.1f);
    const MTriangleMesh& mesh = ring.GetMesh();
    // Also keeps the loops below from passing on an empty mesh.
    ASSERT_GT(mesh.GetTriangleCount(), 100U);
    for (const CMeshVertex& vertex : mesh.GetVertices())
        ASSERT_LT(Ring::DistanceFromTube(vertex.GetPosition().As<double>() / 1e4), 2e-4);
    // The refinement ends where each chord lies within 0.1 mm of the surface; the middle of an edge is
    // about as far from it as the middle of its curve.
    double farthest = 0;
    for (const MMeshTriangle& triangle : mesh.GetTriangles()) {
        const auto corners = mesh.GetPositions(triangle);
        for (int i = 0; i < 3; ++i) {
            // Dividing by 2e4 takes the mean of the two corners and converts it to millimetres in
            // one step.
            const Vec3d middle = (corners[i] + corners[(i + 1) % 3]).As<double>() / 2e4;
            farthest = std::max(farthest, Ring::DistanceFromTube(middle));
        }
    }
    EXPECT_LT(farthest, 0.11);
    // Halving a chord of a circle quarters its sag, so an edge split just once more than its
    // parent needed still sags by about 0.025 mm or more. A much smaller maximum would mean wasted
    // triangles.
    EXPECT_GT(farthest, 0.03) << "not refined beyond need";
}

TEST(NurbsSurface, TessellatesAnExactCylinderAndKeepsAFlatPatchAsItsGrid)
{
    const auto drum = MakeSurface(MakeQuarterDrum());
    drum->Rebuild(0.1f);
    const MTriangleMesh& mesh = drum->GetMesh();
    ASSERT_GT(mesh.GetTriangleCount(), 8U);
    for (const CMeshVertex& vertex : mesh.GetVertices())
        ASSERT_LT(DistanceFromDrum(vertex.GetPosition().As<double>() / 1e4), 2e-4);
    const Box3i bounds = mesh.GetBounds();
    // The bounds catch a mesh that lies on the cylinder but covers too little or too much of it;
    // one unit of slack allows for rounding.
    EXPECT_NEAR(bounds.min.z, kAxis.z * 1e4, 1);
    EXPECT_NEAR(bounds.max.z, (kAxis.z + kHeight) * 1e4, 1);
    EXPECT_NEAR(bounds.max.x, (kAxis.x + kRadius) * 1e4, 1);
    EXPECT_NEAR(bounds.min.x, kAxis.x * 1e4, 1);

    NurbsSurfaceData flat{.close_status_u = CloseStatus::Open};
    flat.knots_u = flat.knots_v = {0, 0, 1, 1};
    // The four corners lie in the plane z = x / 20 + y / 30, so no chord sags and no edge needs
    // refining. What remains is a grid of 3 x 3 vertices with two triangles in each of its four
    // cells.
    flat.ctrl = {0, 0, 0, 1, 0, 30, 1, 1, 40, 0, 2, 1, 40, 30, 3, 1};
    const auto patch = MakeSurface(flat);
    patch->Rebuild(0.1f);
    EXPECT_EQ(patch->GetMesh().GetVertexCount(), 9U);
    EXPECT_EQ(patch->GetMesh().GetTriangleCount(), 8U);
}

TEST(NurbsSurface, EvaluatesWithinItsRangesAndBreaksAtItsKnots)
{
    const auto drum = MakeSurface(MakeQuarterDrum());
    // A parameter past the end is evaluated at the end: u = 1.7 counts as 1, where the offset from
    // the axis is (0, 10).
    const Vec3d end = *drum->EvaluatePoint({1.7, 0.5});
    EXPECT_LT(Length(end - (kAxis + Vec3d{0, kRadius, kHeight / 2})), 1e-12);
    const auto at = drum->EvaluateD2({0.5, 0.5});
    ASSERT_TRUE(at);
    EXPECT_LT(DistanceFromDrum(at->point), 1e-12);
    // The normal lies along the radius.
    const Vec3d radial = at->point - kAxis;
    // The cross product vanishes whether the normal points outwards or inwards, so its sign is
    // left open here.
    EXPECT_LT(Length(Cross(*drum->Normal({0.5, 0.5}), {radial.x, radial.y, 0})), 1e-9);

    NurbsSurfaceData stepped = MakeQuarterDrum();
    stepped.n_ctrl_u = 5;
    stepped.order_u = 4;
    stepped.knots_u = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    // Only the knots matter for the breaks. The added control points are filled with ones, which
    // also gives them a valid weight.
    stepped.ctrl.resize(5 * 2 * kControlPointSize, 1);
    EXPECT_EQ(MakeSurface(stepped)->GetParameterBreaks()[0], (std::vector{0.0, 0.5, 1.0}));
    // A knot this close to the start counts as the start itself; as a break of its own it would
    // open a span of practically no width.
    stepped.knots_u = {0, 0, 0, 0, 1e-15, 1, 1, 1, 1};
    EXPECT_EQ(MakeSurface(stepped)->GetParameterBreaks()[0], (std::vector{0.0, 1.0}));

    // The closest point of the drum to a point outside it lies on the same radius.
    const Vec3d target = kAxis + Vec3d{12, 5, 2};
    const Vec3d nearest = *drum->EvaluatePoint(drum->ClosestPointNewton(target, 1e-9));
    EXPECT_LT(Length(nearest - (kAxis + Vec3d{12 * kRadius / 13, 5 * kRadius / 13, 2})), 1e-6);
}

TEST(NurbsSurface, StoresItsDefinitionInTheLaidDownLayout)
{
    NurbsSurfaceData surface{.aux_b = 7, .close_status_u = CloseStatus::Open, .order_u = 4, .n_ctrl_u = 4};
    surface.order_v = 3;
    surface.n_ctrl_v = 5;
    surface.knots_u = {0, 0, 0, 0, 1, 1, 1, 1};
    surface.knots_v = {0, 0, 0, 0.3, 0.6, 1, 1, 1};
    // A grid of 4 by 5 points: i = 7 gives x = 6 and y = 3, since i / 4 is an integer division.
    for (int i = 0; i < 20; ++i)
        surface.ctrl.insert(surface.ctrl.end(), {i % 4 * 2.0, i / 4 * 3.0, std::sin(i), 1});
    const std::string body = LastDataBody(*MakeSurface(surface));
    // Nine 32-bit integers, then 100 doubles: four values ahead of the knots, 8 knots for each
    // direction and 20 points of four values, 836 bytes in all.
    ASSERT_EQ(body.size(), 9 * 4 + (4 + 8 + 8 + 80) * 8U);
    int32_t integers[9];
    std::memcpy(integers, body.data(), sizeof integers);
    // Order comes before count, which only the v pair 3, 5 can show because both are 4 in u. The 7
    // is aux_b.
    EXPECT_EQ(std::vector(std::begin(integers), std::end(integers)),
              (std::vector{4, 4, 3, 5, 0, 7, 0, 0, 0}));
    double firstPoint[4];
    // The points start behind the 36 bytes of integers and the first 20 doubles. Copying avoids
    // reading doubles from an unaligned address.
    std::memcpy(firstPoint, body.data() + 36 + 20 * 8, sizeof firstPoint);
    EXPECT_EQ(std::vector(std::begin(firstPoint), std::end(firstPoint)), (std::vector{0.0, 0.0, 0.0, 1.0}));
}

TEST(NurbsSurface, MovesWithATransformUnlessItHasSuppliers)
{
    // Weights other than 1 make the stored coordinates differ from the points'.
    const auto drum = MakeSurface(MakeQuarterDrum());
    const Box3f box = drum->GetBox3D();
    EXPECT_LT(Length(box.max.As<double>() - (kAxis + Vec3d{kRadius, kRadius, kHeight})), 1e-5);

    MTransform move;
    // Turning about a point away from the origin includes a shift, and a shift has to be
    // multiplied by the weight when it is added to stored control points. A pure rotation would
    // not show that.
    move.SetRotationAbout({20, 0, 30}, {4, 5, -6});
    const Vec3d before = *drum->EvaluatePoint({0.4, 0.7});
    drum->ApplyTransform(move);
    // The transform takes single precision points, hence the wide tolerance.
    EXPECT_LT(Length(*drum->EvaluatePoint({0.4, 0.7}) - move.Apply(before.As<float>()).As<double>()), 1e-4);

    const NurbsSurfaceData moved = drum->GetSurface();
    drum->AddSupplier(MakeRef<IVCoordSystem>());
    drum->ApplyTransform(move);
    EXPECT_EQ(drum->GetSurface(), moved);
}

TEST(NurbsCurve, RefinesItsSamplesOnlyForAFinerTolerance)
{
    const auto curve = MakeQuarterArc();

    EXPECT_LT(Length(*curve->Evaluate(-0.5) - Vec3d{11, 2, 3}), 1e-12) << "before the start is the start";
    curve->Resample(0.1f);
    // Copied, because the next Resample may change the curve's own list.
    const std::vector<double> coarse(curve->GetParameters().begin(), curve->GetParameters().end());
    curve->Resample(0.2f);
    EXPECT_TRUE(std::ranges::equal(curve->GetParameters(), coarse));
    curve->Resample(0.01f);
    // Both lists have to ascend for this comparison. It also holds for equal lists, so the count
    // below is what proves that samples were added.
    EXPECT_TRUE(std::ranges::includes(curve->GetParameters(), coarse)) << "samples are only added";
    ASSERT_GT(curve->GetPointCount(), static_cast<int>(coarse.size()));
    // Each chord of the polyline lies within the tolerance of the arc.
    const std::span<const double> parameters = curve->GetParameters();
    for (size_t i = 1; i < parameters.size(); ++i) {
        const Vec3d middle = (*curve->Evaluate(parameters[i - 1]) + *curve->Evaluate(parameters[i])) / 2.0;
        // A chord over the angle a sags by 10 * (1 - cos(a / 2)). For 0.01 mm that allows about
        // 5.1 degrees, so the quarter needs at least 18 chords, against 6 for 0.1 mm.
        EXPECT_LT(kRadius - Length(middle - Vec3d{1, 2, 3}), 0.0101);
    }

    NurbsCurveData straight{.order = 3, .n_ctrl = 4};
    straight.knots = {0, 0, 0, 0.5, 1, 1, 1};
    // All control points are multiples of (1, 2, 3), so the curve is a straight line although they
    // are unevenly spaced. A finer tolerance finds no sag and must add nothing.
    straight.ctrl = {0, 0, 0, 1, 1, 2, 3, 1, 5, 10, 15, 1, 6, 12, 18, 1};
    const auto line = MakeRef<IVNurbsCurve>();
    line->SetCurve(straight);
    line->Resample(0.1f);
    const std::vector<double> kept(line->GetParameters().begin(), line->GetParameters().end());
    line->Resample(0.001f);
    EXPECT_TRUE(std::ranges::equal(line->GetParameters(), kept));
}

TEST(NurbsCurve, StoresItsDefinitionAndStaysPutWithSuppliers)
{
    NurbsCurveData curve{.aux_a = 3, .close_status = CloseStatus::OpenUnclamped, .order = 4, .n_ctrl = 4};
    // The end knots are not repeated, so the curve is defined only between the fourth and fifth
    // knot, 0.3 to 0.6, which is the range set below.
    curve.knots = {0, 0.1, 0.2, 0.3, 0.6, 0.7, 0.8, 0.9};
    curve.u_min = 0.3;
    curve.u_max = 0.6;
    // A rational bulge above the box of the stored coordinates.
    curve.ctrl = {100, 100, 0, 1, 50, 100, 0, 0.5, 50, 100, 0, 0.5, 200, 100, 0, 1};
    const auto object = MakeRef<IVNurbsCurve>();
    object->SetCurve(curve);

    const std::string body = LastDataBody(*object);
    // Five integers, the two ends of the range, 8 knots and 4 points of four values: 20 + 26 * 8 =
    // 228 bytes.
    ASSERT_EQ(body.size(), 5 * 4 + (2 + 8 + 16) * 8U);
    int32_t integers[5];
    std::memcpy(integers, body.data(), sizeof integers);
    EXPECT_EQ(std::vector(std::begin(integers), std::end(integers)), (std::vector{4, 4, 3, 0, 2}));
    double range[2];
    std::memcpy(range, body.data() + 20, sizeof range);
    EXPECT_EQ(std::pair(range[0], range[1]), std::pair(0.3, 0.6));

    const Box3f box = object->GetBox3D();
    for (const double u : {0.3, 0.4, 0.45, 0.5, 0.6}) {
        const Vec3f point = object->Evaluate(u)->As<float>();
        EXPECT_TRUE(point.y <= box.max.y + 1e-3f && point.x >= box.min.x - 1e-3f) << u;
    }

    MTransform move;
    move.SetRotationAbout({40, 0, 10}, {1, 2, 3});
    const Vec3d before = *object->Evaluate(0.45);
    object->ApplyTransform(move);
    EXPECT_LT(Length(*object->Evaluate(0.45) - move.Apply(before.As<float>()).As<double>()), 1e-3);
    const NurbsCurveData moved = object->GetCurve();
    object->AddSupplier(MakeRef<IVCoordSystem>());
    object->ApplyTransform(move);
    EXPECT_EQ(object->GetCurve(), moved);
}

TEST(NurbsSurface, ShowsItsMeshIn3DAndItsCutOnASlice)
{
    // Seen from the side, the drum covers a rectangle of 10 x 6 mm; the pane shows 60 mm on 200 pixels.
    TestPane pane;
    pane.scene.SetWindow({{-20, -20}, {40, 40}});
    pane.scene.SetRotation({90, 0, 0});
    const auto drum = MakeSurface(MakeQuarterDrum());
    drum->SetAxis(IVAxisOrient());
    pane.Add(drum);
    pane.Draw();
    pane.SavePicture("nurbs-surface-3d.png");
    const double pixelsPerMillimetre = 200 / 60.0;
    // 60 square millimetres at 3.33 pixels per millimetre are about 667 pixels; the slack is for
    // the rim.
    EXPECT_NEAR(pane.GetDrawnPixels().size(), 10 * 6 * pixelsPerMillimetre * pixelsPerMillimetre, 40);

    // Across its axis, a slice cuts it in a quarter circle.
    pane.scene.SetRotation({0, 0, 0});
    const Vec3d middle = kAxis + Vec3d{0, 0, kHeight / 2};
    pane.ShowSliceThrough(middle.As<float>());
    pane.Draw();
    pane.SavePicture("nurbs-surface-slice.png");
    std::vector<MPoint> arc;
    for (int i = 0; i <= 100; ++i) {
        // Steps of 0.9 degrees are about half a pixel apart, so the reference arc has no gaps.
        const double angle = kPi / 2 * i / 100;
        arc.push_back(
            pane.GetPixelOf((middle + Vec3d{std::cos(angle), std::sin(angle), 0} * kRadius).As<float>()));
    }
    const std::vector<MPoint> cut = pane.GetDrawnPixels();
    // The arc is about 52 pixels long. The loop below only shows that drawn pixels lie on it; this
    // count shows that it is drawn over its length.
    EXPECT_NEAR(cut.size(), kPi / 2 * kRadius * pixelsPerMillimetre, 15);
    for (const MPoint pixel : cut) {
        const auto nearest =
            std::ranges::min(arc, {}, [&](MPoint on) { return Length((on - pixel).As<float>()); });
        EXPECT_LT(Length((nearest - pixel).As<float>()), 1.5f) << pixel.x << " " << pixel.y;
    }
}

TEST(NurbsCurve, IsHitNearItsSamplesAndOnlyShowsItsDefinition)
{
    TestPane pane;
    pane.scene.SetWindow({{-20, -20}, {40, 40}});
    const auto curve = MakeQuarterArc();
    curve->SetAxis(IVAxisOrient());
    pane.Add(curve);
    pane.Draw();
    EXPECT_FALSE(pane.GetDrawnPixels().empty());
    const Vec3f centre{1, 2, 3};
    // Off the samples: straight out from one, no chord next to it is reached.
    const Vec3f outwards{std::cos(0.7f), std::sin(0.7f), 0};
    // The distance is taken to the point of a sample chord as far from its start as the pointer, which
    // makes the reach a little shorter than 1 mm on a finely sampled curve.
    for (const float reach : {9.3f, 10.7f})
        EXPECT_EQ(curve->HitTest(pane.PointAt(*curve, centre + outwards * reach)), IVObjectMouse::kHit)
            << reach;
    // The reaches above are 0.7 mm off the arc on either side, and this one is 1.1 mm off, just
    // past the limit.
    EXPECT_EQ(curve->HitTest(pane.PointAt(*curve, centre + outwards * 11.1f)), IVObjectMouse::kMiss);
    MMouseEvent nothingDrawn = pane.PointAt(*curve, centre + outwards * 10.0f);
    // The pointer is right on the curve, but without a depth there is no point in space to measure
    // from.
    nothingDrawn.point.z = kNoDepth;
    EXPECT_EQ(curve->HitTest(nothingDrawn), IVObjectMouse::kMiss);

    MPopupMenu menu;
    EXPECT_FALSE(curve->AddPopupItems(nullptr, menu, IVObjectMouse::kMiss));
    EXPECT_TRUE(curve->AddPopupItems(nullptr, menu, IVObjectMouse::kHit));
    ASSERT_EQ(menu.GetItems().size(), 2U) << "no title";
    EXPECT_EQ(menu.GetItems()[1].command, PopupCommand::Properties);

    // Passed to nothing: it receives the calls by being alive while the commands run.
    const InfoDialogs dialogs;
    const NurbsCurveData before = curve->GetCurve();
    EXPECT_TRUE(curve->OnCommand(PopupCommand::Properties, nullptr, pane.engine));
    ASSERT_EQ(dialogs.shown.size(), 1U);
    EXPECT_EQ(dialogs.shown[0].knots, before.knots);
    EXPECT_EQ(curve->GetCurve(), before);
    EXPECT_TRUE(pane.notices.empty());
    EXPECT_TRUE(curve->OnCommand(PopupCommand::Delete, nullptr, pane.engine));
    const std::vector<TestPane::Notice> deleted{{NoticeCode::ObjectDeleted, curve.Get()}};
    EXPECT_EQ(pane.notices, deleted);

    const auto drum = MakeSurface(MakeQuarterDrum());
    const NurbsSurfaceData surface = drum->GetSurface();
    // The dialog is answered with true, yet nothing counts as edited, because it only informs.
    EXPECT_FALSE(drum->EditProperties());
    EXPECT_EQ(dialogs.shown.size(), 3U);
    EXPECT_EQ(dialogs.shown[1].order, 3);
    EXPECT_EQ(drum->GetSurface(), surface);
}

TEST(NurbsSurface, StaysCoarseWhereAVanishingWeightThrowsItsPointsAway)
{
    // Found by fuzzing: the tessellation went on halving edges between points far beyond the mesh's range
    // until half a million vertices stopped it.
    NurbsSurfaceData damaged{.close_status_u = CloseStatus::Open, .order_u = 3, .n_ctrl_u = 3};
    damaged.knots_u = {0, 0, 0, 1, 1, 1};
    damaged.knots_v = {0, 0, 1, 1};
    // Dividing 31 by the weight 4.96e-05 puts the second point at z = 625000 mm, or 6.25e9 mesh
    // units, more than 32 bits hold. The fifth weight is so small that it is no longer a normal
    // double.
    damaged.ctrl = {
        5, 0,        0,        1,       5,       7.29e-304, 31, 4.96e-05,     3.53553,      3.53553,
        0, 0.707107, 1.7e-308, 3.53553, 2.82843, 0.707107,  0,  1.08646e-310, 3.47328e-310, 3.48092e-310,
        0, 0,        4.22522,  1};
    const auto surface = MakeSurface(damaged);
    surface->Rebuild(0.1f);
    EXPECT_GT(surface->GetMesh().GetTriangleCount(), 0U);
    EXPECT_LT(surface->GetMesh().GetVertexCount(), 1000U);
}
