/*
 * Keeps a straight segment as two ends and derives its defined state, box, hit test and samples
 * from them. The ends come from the setters, the properties dialog, the stream or, in
 * kTwoPointsMode, the two supplier points that Recalculate() reads. Setting an end does not
 * refresh the samples held by the base, so Sample() has to follow, as in EditProperties();
 * ApplyTransform() maps ends and samples together instead.
 */
#include "scene/objects/curves/IVLine.h"

#include "core/geometry/Segments.h"
#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "scene/engine/IVEngine.h"
#include "scene/interaction/MShapeDialogs.h"
#include "scene/objects/IVPoint.h"

M_REGISTER_PERSISTENT(IVParLine, "PLINE", 2, 0, IVParCurveBased);
M_REGISTER_PERSISTENT(IVLine, "LINE", 1, 0, IVCurveBased);

// The class adds no stored fields of its own, so nothing is written and ReadData() takes nothing
// back.
bool IVParLine::WriteData(MFileStream&) const
{
    return true;
}

bool IVParLine::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

IVLine::IVLine()
{
    ProposeName({"Line %lu", NameCounter::Line});
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
}

void IVLine::SetStart(Vec3f start)
{
    m_start = start;
    SetDefined(m_start != m_end);
}

void IVLine::SetEnd(Vec3f end)
{
    m_end = end;
    SetDefined(m_start != m_end);
}

void IVLine::Recalculate()
{
    if (GetMode() != kTwoPointsMode)
        return;
    const auto* from = GetSupplier<IVPoint>(0);
    const auto* to = GetSupplier<IVPoint>(1);
    // A supplier that is absent or undefined, or two points that coincide, leave the line
    // undefined with its last ends kept.
    SetDefined(from && to && from->IsDefined() && to->IsDefined()
               && from->GetPosition() != to->GetPosition());
    if (IsDefined()) {
        m_start = from->GetPosition();
        m_end = to->GetPosition();
    }
}

void IVLine::Invalidate()
{
    // Bit 0 stands for the first point and bit 1 for the second, so 3 means that both are dirty.
    SetDirtyBits(GetMode() == kTwoPointsMode ? (IsSupplierDirty(0) ? 1 : 0) | (IsSupplierDirty(1) ? 2 : 0)
                                             : 0);
}

bool IVLine::EditProperties()
{
    const auto edited = EditShape(MLineValues{m_start, m_end, GetDirection()});
    if (!edited)
        return false;
    // The defined state is settled only by the second call. Moving (0,0,0)-(1,0,0) to
    // (1,0,0)-(2,0,0) makes the ends coincide for a moment, and SetEnd() then defines the line
    // again.
    SetStart(edited->start);
    SetEnd(edited->end);
    Sample(kSampleTolerance);
    return true;
}

void IVLine::CopyFrom(const MDynBase& source)
{
    IVCurveBased::CopyFrom(source);
    if (const auto* other = source.DynCast<IVLine>()) {
        m_start = other->m_start;
        m_end = other->m_end;
    }
}

Box3f IVLine::GetBox3D() const
{
    Box3f box;
    box.Add(m_start);
    box.Add(m_end);
    return box;
}

void IVLine::ApplyTransform(const MTransform& transform)
{
    m_start = transform.Apply(m_start);
    m_end = transform.Apply(m_end);
    IVCurveBased::ApplyTransform(transform);
}

MRefHandle<IVPar> IVLine::CreateDefaultPar() const
{
    const auto par = MakeRef<IVParLine>();
    // Replaces the white that the constructor of IVParLine sets.
    par->line.colour = IVColor::Yellow;
    return par;
}

bool IVLine::AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode)
{
    return AddShapePopupItems(menu, hitCode, "Line");
}

int IVLine::HitTest(const MMouseEvent& event)
{
    if (!event.HasDepth())
        return kMiss;
    event.engine.SetObjectTransformFor(*this);
    const Vec3f point = event.engine.DeviceToWorld(event.point);
    return IsPointNearSegment3D(m_start, m_end, point, kHitDistance) ? kHit : kMiss;
}

bool IVLine::OnCommand(PopupCommand command, IVPar*, IVEngine& engine)
{
    return OnShapeCommand(command, engine);
}

bool IVLine::WriteData(MFileStream& stream) const
{
    // ReadData() takes the ends in this same order.
    return stream.WriteValues(m_start, m_end);
}

bool IVLine::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(m_start, m_end);
}
