/*
 * Implements a point that is either placed directly or computed where a line meets a plane. In
 * intersection mode Invalidate() derives the dirty bit from the two suppliers and Recalculate()
 * solves for the position; in other modes both leave the position alone. Draw() works only without
 * an active object in the engine and Draw2D() only with one, so a point is never drawn by both in
 * the same state.
 */
#include "scene/objects/IVPoint.h"

#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/interaction/MShapeDialogs.h"
#include "scene/objects/GuardedMath.h"
#include "scene/objects/MPlanar.h"
#include "scene/objects/curves/IVLine.h"

M_REGISTER_PERSISTENT(IVParPoint, "PPOINT", 2, 0, IVParBasePoint);
M_REGISTER_PERSISTENT(IVPoint, "POINT", 1, 0, IVDependency);

namespace {

/// How far from a slice a point still shows on it, in millimetres.
constexpr float kSliceTolerance = 0.1f;

// Treats the line as endless and solves for the step along it that reaches the plane. The length
// of the normal cancels out. For the plane z = 5 with normal (0, 0, 2) and a line from z = 1 to z
// = 3, the slope is 4 and the quotient -8 / 4 = -2, so the result is 1 + 2 * 2 = 5, beyond the end
// of the line.
std::optional<Vec3f> Intersect(const MPlanar& plane, const IVLine& line)
{
    const Vec3f along = line.GetEnd() - line.GetStart();
    const float slope = DotProduct3F(plane.GetNormal(), along);
    // Written as a negation so that a NaN slope is turned away together with a line parallel to
    // the plane.
    if (!(std::abs(slope) > std::numeric_limits<float>::epsilon()))
        return std::nullopt;
    return line.GetStart()
           - along * (DotProduct3F(plane.GetNormal(), line.GetStart() - plane.GetPoint()) / slope);
}

} // namespace

IVParPoint::IVParPoint(const IVParBasePoint& other)
{
    marker = other.marker;
    marker.size = kMarkerSize;
}

bool IVParPoint::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(drawPass);
}

bool IVParPoint::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(drawPass);
}

IVPoint::IVPoint()
{
    ProposeName({"Point %lu", NameCounter::Point});
    SetKindMask(DrawPass::Raster | DrawPass::Buffer2D | DrawPass::Overlay);
}

void IVPoint::Recalculate()
{
    if (GetMode() != kIntersectionMode)
        return;
    const auto* plane = GetSupplier<MPlanar>(0);
    // The same supplier as the plane, asked for by its other base, because MPlanar itself cannot
    // tell whether it is defined.
    const auto* planeNode = GetSupplier<MDependency>(0);
    const auto* line = GetSupplier<IVLine>(1);
    std::optional<Vec3f> position;
    if (plane && planeNode && line && planeNode->IsDefined() && line->IsDefined())
        position = Intersect(*plane, *line);
    SetDefined(position.has_value());
    // While there is no intersection the point is undefined but keeps its last position.
    m_position = position.value_or(m_position);
}

void IVPoint::Invalidate()
{
    SetDirtyBits(GetMode() == kIntersectionMode && (IsSupplierDirty(0) || IsSupplierDirty(1)) ? 1 : 0);
}

bool IVPoint::EditProperties()
{
    const auto edited = EditShape(MPointValues{m_position});
    if (edited)
        m_position = edited->position;
    return edited.has_value();
}

void IVPoint::CopyFrom(const MDynBase& source)
{
    IVDependency::CopyFrom(source);
    if (const auto* other = source.DynCast<IVPoint>()) {
        m_position = other->m_position;
        m_colour = other->m_colour;
    }
}

bool IVPoint::Draw(IVEngine& engine, IVPar* par)
{
    const auto* look = dynamic_cast<const IVParBasePoint*>(par);
    if (!look || engine.GetActiveObject())
        return true;
    // The colour belongs to the point, not to the parameter, so it is set on a copy and the
    // caller's parameter stays unchanged.
    IVParPoint working(*look);
    working.marker.colour = m_colour;
    engine.SetParameter(working);
    engine.RasterPoint(engine.WorldToDevice(m_position));
    return true;
}

bool IVPoint::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    const auto* look = dynamic_cast<const IVParPoint*>(par);
    if (!look || !engine.GetActiveObject() || pass != look->drawPass)
        return true;
    const MClipPlane slice = GetSlicePlane(engine);
    // With a normal of length one the product is the distance in millimetres: on a slice at z =
    // 10, a point at z = 10.05 shows and one at 10.2 does not.
    if (std::abs(Dot(Normalized(slice.normal), m_position - slice.point)) > kSliceTolerance)
        return true;

    const MSavedDC saved(dc);
    dc.SelectPen({look->marker.penStyle, 0, m_colour});
    dc.SetRasterOp(look->marker.rasterOp);
    DrawCross(dc, ProjectToPixel(engine, m_position), look->marker.size);
    return true;
}

bool IVPoint::AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode)
{
    return AddShapePopupItems(menu, hitCode, "Point");
}

int IVPoint::HitTest(const MMouseEvent& event)
{
    if (!event.HasDepth())
        return kMiss;
    return Length(event.engine.DeviceToWorld(event.point) - m_position) < kHitDistance ? kHit : kMiss;
}

bool IVPoint::OnCommand(PopupCommand command, IVPar*, IVEngine& engine)
{
    return OnShapeCommand(command, engine);
}

bool IVPoint::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_position, m_colour);
}

// Must read the fields in the order in which WriteData() writes them.
bool IVPoint::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(m_position, m_colour);
}
