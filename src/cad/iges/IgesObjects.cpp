/*
 * Translates scene objects into IGES entities. WriteObject() tries the known classes in turn, and
 * the Write() overload of the matching class checks its values before it writes the first entity,
 * since an entity cannot be taken back. Round shapes are built around the origin and moved by a
 * transformation entity. Helper entities come first, because the entity that uses them needs their
 * directory numbers.
 */
#include "cad/iges/CIgesWriter.h"
#include "core/feedback/MProgressMonitor.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/objects/solids/IVSphere.h"

#include <numbers>

namespace {

using std::numbers::pi;
using Parameters = std::vector<MIgesParameter>;

// Unscoped, so that the names convert to the int type of a directory entry.
enum EntityType {
    kArc = 100,
    kCompositeCurve = 102,
    kCopiousData = 106,
    kPlane = 108,
    kLine = 110,
    kPoint = 116,
    kRevolution = 120,
    kTransformation = 124,
    kSplineCurve = 126,
    kSplineSurface = 128
};

// Status numbers.
constexpr char kBlanked[] = "01000000";
// The eight digits are four pairs: the first hides the entity with 01, the second marks it with 01
// as part of another entity, and the third tells its use, with 05 for a curve in parameter space.
constexpr char kDependent[] = "00010000";
constexpr char kBlankedDependent[] = "01010000";
constexpr char kBlankedParametric[] = "01010500";

/// IGES has no form for an infinite or undefined number; an object that holds one is left out whole.
bool AreFinite(std::initializer_list<Vec3d> points, std::initializer_list<double> values = {})
{
    return std::ranges::all_of(points, [](Vec3d point) { return IsFinite(point); })
           && std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

// For whole knot and control arrays. An empty range passes, so completeness has to be tested
// separately.
bool AreFinite(std::span<const double> values)
{
    return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

int WriteSegment(CIgesWriter& writer, const char* label, const char* status, Vec3d from, Vec3d to)
{
    return writer.WriteEntity({kLine, label, status}, {from.x, from.y, from.z, to.x, to.y, to.z});
}

/// Turns the z axis onto a direction of unit length, and moves the origin to the point.
int WritePlacement(CIgesWriter& writer, Vec3d direction, Vec3d point)
{
    // Rounding can leave a unit vector's z slightly beyond 1, which would not be a cosine.
    const double cosTilt = std::clamp(direction.z, -1.0, 1.0);
    const double sinTilt = std::hypot(direction.x, direction.y);
    // For a direction along +z both arguments are 0 and so is the angle, which leaves the rotation
    // as the identity and only the point as a shift.
    const double turn = std::atan2(direction.y, direction.x);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    // Written row by row, each row ending in its part of the shift. The third column is (c *
    // sinTilt, s * sinTilt, cosTilt), which is the direction itself, so local z lands on it.
    // Subtracting from 0 instead of negating keeps a zero from being written as "-0.000000E+000".
    return writer.WriteEntity({kTransformation, "T-FORM", kBlanked},
                              {c * cosTilt, 0 - s, c * sinTilt, point.x, s * cosTilt, c, s * sinTilt, point.y,
                               0 - sinTilt, 0.0, cosTilt, point.z});
}

void WriteCentre(CIgesWriter& writer, Vec3d point)
{
    // Serves as form and as first parameter, which both say that the data are x, y, z triples; the
    // 1 after it is their number.
    constexpr int kTriples = 2;
    writer.WriteEntity({.type = kCopiousData, .label = "CENTER", .form = kTriples},
                       {kTriples, 1, point.x, point.y, point.z});
}

bool Write(CIgesWriter& writer, const IVPoint& point)
{
    const Vec3d position = point.GetPosition().As<double>();
    if (!AreFinite({position}))
        return false;
    writer.WriteEntity({kPoint, "POINT"}, {position.x, position.y, position.z, 0});
    return true;
}

bool Write(CIgesWriter& writer, const IVLine& line)
{
    const Vec3d start = line.GetStart().As<double>();
    const Vec3d end = line.GetEnd().As<double>();
    if (!AreFinite({start, end}))
        return false;
    WriteSegment(writer, "LINE", "00000000", start, end);
    return true;
}

bool Write(CIgesWriter& writer, const IVPlane& plane)
{
    const Vec3d normal = plane.GetNormal().As<double>();
    const Vec3d point = plane.GetPoint().As<double>();
    // A zero normal defines no plane.
    if (normal == Vec3d{} || !AreFinite({normal, point}))
        return false;
    // The fourth value is the right side of the plane equation, which holds for a normal of any
    // length: normal (0, 0, 2) and point (0, 0, 5) give 10, and 2z = 10 puts the plane at z = 5.
    // The 0 after it names no bounding curve.
    writer.WriteEntity({kPlane, "PLANE"},
                       {normal.x, normal.y, normal.z, Dot(normal, point), 0, point.x, point.y, point.z, 0});
    return true;
}

bool Write(CIgesWriter& writer, const IVCircle& circle)
{
    const Vec3d normal = Normalized(circle.GetNormal().As<double>());
    const Vec3d centre = circle.GetCentre().As<double>();
    const double r = circle.GetRadius();
    if (normal == Vec3d{} || !AreFinite({normal, centre}, {r}))
        return false;
    const int placement = WritePlacement(writer, normal, centre);
    // In the local plane z = 0: the centre (0, 0), then the start and the end, both at (r, 0). An
    // arc whose ends coincide is a full circle.
    writer.WriteEntity({.type = kArc, .label = "ARC", .transformation = placement},
                       {0.0, 0.0, 0.0, r, 0.0, r, 0.0});
    return true;
}

bool Write(CIgesWriter& writer, const IVSphere& sphere)
{
    const Vec3d centre = sphere.GetCentre().As<double>();
    const double r = sphere.GetRadius();
    if (!AreFinite({centre}, {r}))
        return false;
    // The ball is a half circle turned around the local x axis. The arc runs counter-clockwise
    // from (r, 0) to (-r, 0), so both of its ends lie on that axis and a full turn closes the
    // surface.
    const int axis = WriteSegment(writer, "AXIS", kDependent, {}, {1, 0, 0});
    const int arc = writer.WriteEntity({kArc, "ARC", kBlankedDependent}, {0.0, 0.0, 0.0, r, 0.0, -r, 0.0});
    // The direction (0, 0, 1) leaves the axes alone, so this placement only moves the ball to its
    // centre.
    const int placement = WritePlacement(writer, {0, 0, 1}, centre);
    writer.WriteEntity({.type = kRevolution, .label = "S_REV", .transformation = placement},
                       {axis, arc, 0.0, 2 * pi});
    // The centre has no placement of its own and is therefore given in scene coordinates.
    WriteCentre(writer, centre);
    return true;
}

bool Write(CIgesWriter& writer, const IVCylinder& cylinder)
{
    const Vec3d start = cylinder.GetStart().As<double>();
    const Vec3d end = cylinder.GetEnd().As<double>();
    const double r = cylinder.GetRadius();
    const double length = Length(end - start);
    // Equal ends would make the division by the length below undefined.
    if (start == end || !AreFinite({start, end}, {r, length}))
        return false;

    const int axis = WriteSegment(writer, "AXIS", kBlankedDependent, {}, {0, 0, 1});
    // WritePlacement() needs a unit direction, so the difference is divided by its length. Local z
    // = 0 falls on the start and z = length on the end.
    const int placement = WritePlacement(writer, (end - start) / length, start);
    // The three segments join end to end from the axis outwards, up and back to the axis. With r =
    // 2 and length = 10 they run (0, 0, 0), (2, 0, 0), (2, 0, 10), (0, 0, 10), so turning them
    // gives both caps as well as the side.
    const int bottom = WriteSegment(writer, "LINE", kBlankedDependent, {}, {r, 0, 0});
    const int side = WriteSegment(writer, "LINE", kBlankedDependent, {r, 0, 0}, {r, 0, length});
    const int top = WriteSegment(writer, "LINE", kBlankedDependent, {r, 0, length}, {0, 0, length});
    // A composite curve lists the number of its parts and then their directory numbers in the
    // order in which they connect.
    const int outline =
        writer.WriteEntity({kCompositeCurve, "COMPCURV", kBlankedParametric}, {3, bottom, side, top});
    writer.WriteEntity({.type = kRevolution, .label = "S_REV", .transformation = placement},
                       {axis, outline, -pi, pi});
    WriteCentre(writer, start);
    WriteCentre(writer, end);
    return true;
}

/// All weights, then all points, with the first index running fastest.
void AddControlNet(Parameters& parameters, const std::vector<double>& net, int firstCount, int secondCount)
{
    const auto at = [&](int index) {
        // The net is stored with the second index fastest, so the running number is split and put
        // together the other way round. In a net of 3 by 2, index 4 is first 1 and second 1,
        // stored at 1 * 2 + 1 = 3. With a second count of 1, as for curves, the order stays the
        // same.
        return &net[size_t(index % firstCount * secondCount + index / firstCount) * kControlPointSize];
    };
    for (int i = 0; i < firstCount * secondCount; ++i)
        parameters.emplace_back(at(i)[3]);
    // The stored coordinates are multiplied by the weight, the fourth value, while IGES wants them
    // plain.
    for (int i = 0; i < firstCount * secondCount; ++i)
        parameters.insert(parameters.end(), {at(i)[0] / at(i)[3], at(i)[1] / at(i)[3], at(i)[2] / at(i)[3]});
}

bool Write(CIgesWriter& writer, const IVNurbsCurve& object)
{
    const NurbsCurveData& curve = object.GetCurve();
    if (!curve.IsComplete() || !AreFinite(curve.knots) || !AreFinite(curve.ctrl)
        || !AreFinite({}, {curve.u_min, curve.u_max}))
        return false;
    const int closed = curve.close_status == CloseStatus::Closed;
    // Highest control point index and degree come first, and a reader derives the number of knots
    // from them: 4 points of order 4 give 3 and 3, and thus 8 knots. The flags say not planar,
    // closed or open, rational, and periodic or not.
    Parameters parameters{curve.n_ctrl - 1, curve.order - 1, 0, closed, 0, closed};
    parameters.insert(parameters.end(), curve.knots.begin(), curve.knots.end());
    AddControlNet(parameters, curve.ctrl, curve.n_ctrl, 1);
    parameters.insert(parameters.end(), {curve.u_min, curve.u_max});
    writer.WriteEntity({kSplineCurve, "FFCURVE"}, parameters);
    return true;
}

bool Write(CIgesWriter& writer, const IVNurbsSurface& object)
{
    const NurbsSurfaceData& surface = object.GetSurface();
    if (!surface.IsComplete() || !AreFinite(surface.knots_u) || !AreFinite(surface.knots_v)
        || !AreFinite(surface.ctrl)
        || !AreFinite({}, {surface.u_min, surface.u_max, surface.v_min, surface.v_max}))
        return false;
    const int closedU = surface.close_status_u == CloseStatus::Closed;
    const int closedV = surface.close_status_v == CloseStatus::Closed;
    // As for the curve, but with both directions side by side. The third flag, 0, marks the
    // surface as rational, so the weights are used.
    Parameters parameters{surface.n_ctrl_u - 1,
                          surface.n_ctrl_v - 1,
                          surface.order_u - 1,
                          surface.order_v - 1,
                          closedU,
                          closedV,
                          0,
                          closedU,
                          closedV};
    // The order is fixed: knots of u, knots of v, weights, points, and last the ranges.
    parameters.insert(parameters.end(), surface.knots_u.begin(), surface.knots_u.end());
    parameters.insert(parameters.end(), surface.knots_v.begin(), surface.knots_v.end());
    AddControlNet(parameters, surface.ctrl, surface.n_ctrl_u, surface.n_ctrl_v);
    parameters.insert(parameters.end(), {surface.u_min, surface.u_max, surface.v_min, surface.v_max});
    writer.WriteEntity({kSplineSurface, "FFSURF"}, parameters);
    return true;
}

// False means either another class or an object that Write() refused, so after a refusal the
// caller goes on to the remaining classes. The progress pass opens only for a matching class.
template <class Object>
bool WriteIfOfClass(CIgesWriter& writer, const MDynHandle& handle, const char* progressText)
{
    const Object* object = handle.As<Object>();
    if (!object)
        return false;
    const MProgressPass pass(0, 1, "%s", progressText);
    return Write(writer, *object);
}

} // namespace

bool CIgesWriter::WriteObject(const MDynHandle& object)
{
    return WriteIfOfClass<IVPoint>(*this, object, "Writing Point")
           || WriteIfOfClass<IVLine>(*this, object, "Writing Line")
           || WriteIfOfClass<IVSphere>(*this, object, "Writing Sphere")
           || WriteIfOfClass<IVPlane>(*this, object, "Writing Plane")
           || WriteIfOfClass<IVCircle>(*this, object, "Writing Circle")
           || WriteIfOfClass<IVCylinder>(*this, object, "Writing Cylinder")
           || WriteIfOfClass<IVNurbsCurve>(*this, object, "Writing Nurbs Curve")
           || WriteIfOfClass<IVNurbsSurface>(*this, object, "Writing Nurbs Surface");
}
