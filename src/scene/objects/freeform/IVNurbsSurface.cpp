/*
 * Supplies IVuvSurface with the domain, the breaks and the starting guess of a NURBS surface, for
 * the base to search and triangulate. These are computed from m_surface on each call, so a new
 * definition takes effect in them at once, while triangles wait for the next Rebuild(). The box,
 * the transform and the file work on the same definition.
 */
#include "scene/objects/freeform/IVNurbsSurface.h"

#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "scene/interaction/MShapeDialogs.h"
#include "scene/objects/freeform/ControlPoints.h"

M_REGISTER_CLASS(IVParNurbsSurface, IVParSTLBased);
M_REGISTER_PERSISTENT(IVNurbsSurface, "FFSURF", 1, 0, IVuvSurface);

namespace {

/// Hands the fields in front of the arrays to a reader or a writer, in their stored order.
bool TransferFields(auto& surface, auto transfer)
{
    // One list serves both ReadData() and WriteData(), so their order cannot drift apart; changing
    // it changes the file format.
    return transfer(surface.order_u, surface.n_ctrl_u, surface.order_v, surface.n_ctrl_v, surface.aux_a,
                    surface.aux_b, surface.aux_c, surface.close_status_u, surface.close_status_v,
                    surface.u_min, surface.u_max, surface.v_min, surface.v_max);
}

} // namespace

IVNurbsSurface::IVNurbsSurface()
{
    ProposeName({"Nurbs Surface %lu", NameCounter::NurbsSurface});
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
}

IVuvSurface::Domain IVNurbsSurface::GetDomain() const
{
    return {{m_surface.u_min, m_surface.v_min}, {m_surface.u_max, m_surface.v_max}};
}

IVuvSurface::Breaks IVNurbsSurface::GetParameterBreaks() const
{
    // Knots within the tolerance of the break before them are merged, which avoids pieces of
    // almost no width. The curve's InitialBreaks() passes 0 instead.
    return {GetKnotBreaks(m_surface.knots_u, m_surface.u_min, m_surface.u_max, kParameterTolerance),
            GetKnotBreaks(m_surface.knots_v, m_surface.v_min, m_surface.v_max, kParameterTolerance)};
}

Vec2d IVNurbsSurface::InitialGuess(Vec3d target) const
{
    constexpr int kStepsPerPiece = 5;
    const Breaks breaks = GetParameterBreaks();
    Breaks samples;
    for (const int axis : {0, 1}) {
        // Each piece adds only its steps 1 to 5, so the first break goes in by itself and shared
        // breaks are not doubled. Breaks 0, 1, 3 give 0, 0.2 and so on to 1, then 1.4 to 3: 11
        // values, or 121 evaluations if both directions are alike.
        samples[axis].push_back(breaks[axis].front());
        for (size_t piece = 1; piece < breaks[axis].size(); ++piece) {
            for (int step = 1; step <= kStepsPerPiece; ++step)
                samples[axis].push_back(std::lerp(breaks[axis][piece - 1], breaks[axis][piece],
                                                  static_cast<double>(step) / kStepsPerPiece));
        }
    }
    return FindNearestSample(target, samples);
}

bool IVNurbsSurface::EditProperties()
{
    if (MShapeDialogs* dialogs = MServiceSlot<MShapeDialogs>::Get()) {
        const NurbsSurfaceData& surface = m_surface;
        dialogs->ShowFreeformSurface({surface.order_u, surface.n_ctrl_u,
                                      surface.close_status_u == CloseStatus::Closed, surface.knots_u},
                                     {surface.order_v, surface.n_ctrl_v,
                                      surface.close_status_v == CloseStatus::Closed, surface.knots_v});
    }
    return false;
}

void IVNurbsSurface::CopyFrom(const MDynBase& source)
{
    IVuvSurface::CopyFrom(source);
    if (const auto* other = source.DynCast<IVNurbsSurface>())
        m_surface = other->m_surface;
}

Box3f IVNurbsSurface::GetBox3D() const
{
    // Bounds the control points rather than the triangles, so it does not depend on Rebuild().
    return GetControlBox(m_surface.ctrl);
}

void IVNurbsSurface::ApplyTransform(const MTransform& transform)
{
    // Tested before anything is mapped, so that the definition and the state of the base stay
    // together.
    if (!GetSuppliers().empty())
        return;
    TransformControlPoints(m_surface.ctrl, transform);
    IVuvSurface::ApplyTransform(transform);
}

bool IVNurbsSurface::WriteData(MFileStream& stream) const
{
    // The chain stops at the first failure, and an incomplete surface writes nothing at all.
    return m_surface.IsComplete()
           && TransferFields(m_surface, [&](const auto&... fields) { return stream.WriteValues(fields...); })
           && stream.WriteArray(m_surface.knots_u) && stream.WriteArray(m_surface.knots_v)
           && stream.WriteArray(m_surface.ctrl);
}

bool IVNurbsSurface::ReadData(MFileStream& stream, MChunkVersion)
{
    // Filled aside and handed over only at the end, so a failed read keeps the present surface.
    NurbsSurfaceData surface;
    if (!TransferFields(surface, [&](auto&... fields) { return stream.ReadValues(fields...); }))
        return false;
    // Widened before the multiplication, so that two large counts do not overflow an int.
    const int64_t pointCount = int64_t{surface.n_ctrl_u} * surface.n_ctrl_v;
    // Checks the point count against the stream before an array is read, and so bounds it before
    // it is multiplied again below. A net of 4 by 5 makes 20 points of 32 bytes, read as 80
    // doubles.
    if (!stream.HasRoomFor(pointCount, kControlPointSize * sizeof(double))
        || !ReadFiniteDoubles(stream, surface.knots_u, int64_t{surface.n_ctrl_u} + surface.order_u)
        || !ReadFiniteDoubles(stream, surface.knots_v, int64_t{surface.n_ctrl_v} + surface.order_v)
        || !ReadFiniteDoubles(stream, surface.ctrl, pointCount * kControlPointSize) || !surface.IsComplete())
        return false;
    SetSurface(std::move(surface));
    return true;
}
