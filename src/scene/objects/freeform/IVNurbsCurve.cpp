/*
 * Presents a NurbsCurveData as a curve of the scene: the definition answers for evaluation, box
 * and file, while the base holds the samples drawn from it. Reading and copying both go through
 * SetCurve(), which keeps the base's parameter range in step with the definition. The samples are
 * separate state, which Resample() refines as finer tolerances are asked for.
 */
#include "scene/objects/freeform/IVNurbsCurve.h"

#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "scene/engine/IVEngine.h"
#include "scene/interaction/MShapeDialogs.h"
#include "scene/objects/curves/CurveSampling.h"
#include "scene/objects/freeform/ControlPoints.h"

M_REGISTER_CLASS(IVParNurbsCurve, IVParCurveBased);
M_REGISTER_PERSISTENT(IVNurbsCurve, "FFCURV", 1, 0, IVCurveBased);

namespace {

std::optional<MCurveDerivatives> ToDerivatives(const std::optional<NurbsCurvePoint>& at)
{
    return at ? std::optional(MCurveDerivatives{at->point, at->du, at->duu}) : std::nullopt;
}

} // namespace

IVNurbsCurve::IVNurbsCurve()
{
    ProposeName({"Nurbs Curve %lu", NameCounter::NurbsCurve});
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
}

void IVNurbsCurve::SetCurve(NurbsCurveData curve)
{
    m_curve = std::move(curve);
    // The base evaluates its start and end points at these bounds.
    SetParameterRange(m_curve.u_min, m_curve.u_max);
}

void IVNurbsCurve::Resample(float tolerance)
{
    // Phrased so that NaN is turned away along with an equal or coarser tolerance: after 0.01, a
    // call with 0.05 returns at once and one with 0.001 refines.
    if (!(tolerance < m_resampleTolerance))
        return;
    m_resampleTolerance = tolerance;
    // One parameter or none leaves no interval to refine.
    if (GetParameters().size() <= 1)
        return Sample(tolerance);

    // A copy, because GetParameters() is only a view of the vector that the base owns.
    std::vector<double> parameters(GetParameters().begin(), GetParameters().end());
    RefineParameters(
        parameters, [this](double u) { return Evaluate(u).value_or(Vec3d{}); }, tolerance);
    SetSamples(std::move(parameters));
}

std::optional<MCurveDerivatives> IVNurbsCurve::EvaluateD1(double parameter) const
{
    return ToDerivatives(m_curve.EvaluateD1(parameter));
}

std::optional<MCurveDerivatives> IVNurbsCurve::EvaluateD2(double parameter) const
{
    return ToDerivatives(m_curve.EvaluateD2(parameter));
}

std::vector<double> IVNurbsCurve::InitialBreaks() const
{
    // With a tolerance of 0 even knots that nearly coincide become separate breaks, so no sampled
    // interval spans a knot, where a derivative may jump.
    return GetKnotBreaks(m_curve.knots, m_curve.u_min, m_curve.u_max, 0);
}

bool IVNurbsCurve::EditProperties()
{
    if (MShapeDialogs* dialogs = MServiceSlot<MShapeDialogs>::Get())
        dialogs->ShowFreeformCurve(
            {m_curve.order, m_curve.n_ctrl, m_curve.close_status == CloseStatus::Closed, m_curve.knots});
    return false;
}

void IVNurbsCurve::CopyFrom(const MDynBase& source)
{
    IVCurveBased::CopyFrom(source);
    if (const auto* other = source.DynCast<IVNurbsCurve>())
        SetCurve(other->m_curve);
}

Box3f IVNurbsCurve::GetBox3D() const
{
    // Needs no samples. With positive weights the box encloses the curve, but it can be larger
    // than the curve.
    return GetControlBox(m_curve.ctrl);
}

void IVNurbsCurve::ApplyTransform(const MTransform& transform)
{
    if (!GetSuppliers().empty())
        return;
    // An affine map of the control points yields the mapped curve at the same parameters, so the
    // base can map the existing samples and their parameters stay valid.
    TransformControlPoints(m_curve.ctrl, transform);
    IVCurveBased::ApplyTransform(transform);
}

bool IVNurbsCurve::AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode)
{
    if (hitCode == kMiss)
        return false;
    menu.Add(PopupCommand::Delete, "&Delete");
    menu.Add(PopupCommand::Properties, "&Properties");
    return true;
}

int IVNurbsCurve::HitTest(const MMouseEvent& event)
{
    return event.HasDepth() && IsNearPoint(event.engine.DeviceToWorld(event.point), kHitDistance) ? kHit
                                                                                                  : kMiss;
}

bool IVNurbsCurve::WriteData(MFileStream& stream) const
{
    const NurbsCurveData& curve = m_curve;
    // An incomplete curve is refused before anything is written.
    return curve.IsComplete()
           && stream.WriteValues(curve.order, curve.n_ctrl, curve.aux_a, curve.aux_b, curve.close_status,
                                 curve.u_min, curve.u_max)
           && stream.WriteArray(curve.knots) && stream.WriteArray(curve.ctrl);
}

bool IVNurbsCurve::ReadData(MFileStream& stream, MChunkVersion)
{
    // Read into a local, so that a failure leaves the present curve as it was. The counts come
    // first because they give the array lengths: order 4 with 7 control points takes 11 knots and
    // 28 doubles of points.
    NurbsCurveData curve;
    if (!stream.ReadValues(curve.order, curve.n_ctrl, curve.aux_a, curve.aux_b, curve.close_status,
                           curve.u_min, curve.u_max)
        || !ReadFiniteDoubles(stream, curve.knots, int64_t{curve.n_ctrl} + curve.order)
        || !ReadFiniteDoubles(stream, curve.ctrl, int64_t{curve.n_ctrl} * kControlPointSize)
        || !curve.IsComplete())
        return false;
    SetCurve(std::move(curve));
    return true;
}
