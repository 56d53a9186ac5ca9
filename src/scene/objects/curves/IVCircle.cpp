/*
 * Holds a circle as centre, normal and radius, together with the samples that the base class
 * draws. Recalculate() derives the geometry from three points, and Sample() turns geometry into
 * points, so it has to follow a change of the geometry. A transform moves both and needs no new
 * sampling. The optional arc serves only the end points and Evaluate(), not the samples.
 */
#include "scene/objects/curves/IVCircle.h"

#include "core/geometry/Triangles.h"
#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "scene/engine/IVEngine.h"
#include "scene/interaction/MShapeDialogs.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/CurveSampling.h"

M_REGISTER_PERSISTENT(IVParCircle, "PCIRCL", 2, 0, IVParCurveBased);
M_REGISTER_PERSISTENT(IVCircle, "CIRCLE", 1, 0, IVCurveBased);

namespace {

constexpr uint32_t kFloatsPerPoint = 3;

// The arc cosine gives half the angle of an arc that strays from its chord by the tolerance, and
// using it as the whole step stays well within that. For a radius of 10 and a tolerance of 0.1 the
// angle is about 0.1415, which goes 11 times into a quarter turn and gives 44 samples.
int CountSamples(double radius, double tolerance)
{
    constexpr int kQuarters = 4;
    const double angle = std::acos(1 - tolerance / radius);
    // A radius under half the tolerance makes the angle NaN, and a tolerance of 0 makes it 0. Both
    // fail the comparison, and the circle gets the minimum of four samples.
    const int perQuarter = angle > 0 ? TruncateTo(kPi / 2 / angle) : 1;
    return kQuarters * std::clamp(perQuarter, 1, kMostCurveSamples / kQuarters);
}

} // namespace

// The circle's parameter adds no values of its own to those of its base classes.
bool IVParCircle::WriteData(MFileStream&) const
{
    return true;
}

bool IVParCircle::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

IVCircle::IVCircle()
{
    ProposeName({"Circle %lu", NameCounter::Circle});
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
}

void IVCircle::SetGeometry(Vec3f centre, Vec3f normal, float radius)
{
    m_centre = centre;
    m_normal = normal;
    m_radius = radius;
}

// Without that mode, or when a supplier is missing or not a point, the geometry stays as it was.
void IVCircle::Recalculate()
{
    const auto* a = GetSupplier<IVPoint>(0);
    const auto* b = GetSupplier<IVPoint>(1);
    const auto* c = GetSupplier<IVPoint>(2);
    if (GetMode() != kThreePointsMode || !a || !b || !c)
        return;
    const auto [centre, radius] =
        CircleThroughThreePoints(a->GetPosition(), b->GetPosition(), c->GetPosition());
    SetGeometry(centre, TriangleCentroidNormal(a->GetPosition(), b->GetPosition(), c->GetPosition()).normal,
                radius);
}

bool IVCircle::EditProperties()
{
    const auto edited = EditShape(MCircleValues{m_centre, m_normal, m_radius});
    if (!edited)
        return false;
    SetGeometry(edited->centre, edited->normal, edited->radius);
    Sample(kSampleTolerance);
    return true;
}

// The samples are not copied, neither here nor in IVCurveBased, so the copy gets its points from
// Sample().
void IVCircle::CopyFrom(const MDynBase& source)
{
    IVCurveBased::CopyFrom(source);
    if (const auto* other = source.DynCast<IVCircle>()) {
        SetGeometry(other->m_centre, other->m_normal, other->m_radius);
        m_arc = other->m_arc;
    }
}

void IVCircle::Sample(float tolerance)
{
    constexpr int kAxisZ = 2;
    MTransform placement;
    placement.SetRotationAbout(VectorToAngles(m_normal, kAxisZ));
    // Maps the origin, about which the flat circle is built, to the centre.
    placement.SetPointMapping({}, m_centre);

    const int count = CountSamples(m_radius, tolerance);
    // One step fewer than samples, so that the last one completes the turn: 44 samples make 43
    // steps.
    const double step = 2 * kPi / (count - 1);
    std::vector<Vec3f> points;
    for (int i = 0; i < count; ++i) {
        const Vec3d flat = Vec3d{std::cos(i * step), std::sin(i * step), 0} * m_radius;
        points.push_back(placement.Apply(flat.As<float>()));
    }
    SetPoints(std::move(points));
}

std::optional<Vec3d> IVCircle::Evaluate(double parameter) const
{
    if (!m_arc)
        return std::nullopt;
    const Vec3d centre = m_centre.As<double>();
    const Vec3d spoke = m_arc->start - centre;
    // Turns the spoke from the centre to the start about the normal. The parameter 0 gives the
    // start itself, and pi the point opposite.
    return centre + spoke * std::cos(parameter) + Cross(m_normal.As<double>(), spoke) * std::sin(parameter);
}

Box3f IVCircle::GetBox3D() const
{
    const Vec3f reach{m_radius, m_radius, m_radius};
    return {m_centre - reach, m_centre + reach};
}

void IVCircle::ApplyTransform(const MTransform& transform)
{
    // The length of a column is the scale along its axis, and the first stands for all three: a
    // uniform scaling by 2 turns a radius of 5 into 10.
    SetGeometry(transform.Apply(m_centre), transform.ApplyToDirection(m_normal),
                m_radius * Length(transform.GetLinear().GetColumn(0)));
    // Moves the samples along with the geometry.
    IVCurveBased::ApplyTransform(transform);
}

MRefHandle<IVPar> IVCircle::CreateDefaultPar() const
{
    const auto par = MakeRef<IVParCircle>();
    par->line.colour = IVColor::Yellow;
    return par;
}

bool IVCircle::AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode)
{
    return AddShapePopupItems(menu, hitCode, "Circle");
}

int IVCircle::HitTest(const MMouseEvent& event)
{
    if (!event.HasDepth())
        return kMiss;
    const float distance = Length(event.engine.DeviceToWorld(event.point) - m_centre);
    // Only the distance from the centre counts, so a click on the centre itself misses unless the
    // radius is below kHitDistance.
    return std::abs(distance - m_radius) < kHitDistance ? kHit : kMiss;
}

bool IVCircle::OnCommand(PopupCommand command, IVPar*, IVEngine& engine)
{
    return OnShapeCommand(command, engine);
}

bool IVCircle::WriteData(MFileStream& stream) const
{
    // The stored count is in floats, not points: 44 samples are announced as 132. ReadData()
    // divides by the same constant.
    return stream.WriteValues(m_centre, m_normal, m_radius,
                              kFloatsPerPoint * static_cast<uint32_t>(GetPointCount()))
           && std::ranges::all_of(GetPoints(), [&](Vec3f point) { return stream.WriteValues(point); });
}

bool IVCircle::ReadData(MFileStream& stream, MChunkVersion)
{
    uint32_t floatCount = 0;
    std::vector<Vec3f> points;
    if (!stream.ReadValues(m_centre, m_normal, m_radius, floatCount)
        || !stream.ReadRecordArray(points, floatCount / kFloatsPerPoint))
        return false;
    // The old samples are replaced only after the whole array has been read.
    SetPoints(std::move(points));
    return true;
}
