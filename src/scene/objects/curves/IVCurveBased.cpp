/*
 * Gives curves their common sampling, drawing and storage. Sampling turns a list of parameters
 * into m_parameters and m_points, which match index by index, and everything later works on the
 * points alone: Draw() joins them, Draw2D() cuts them with the slice, and IsNearPoint() measures
 * against their segments. A derived class supplies Evaluate() or fills the points through a
 * Sample() of its own. The parameter range and the samples are not part of what WriteData() stores
 * here.
 */
#include "scene/objects/curves/IVCurveBased.h"

#include "core/geometry/Segments.h"
#include "core/io/MFileStream.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/objects/curves/CurveSampling.h"
#include "scene/objects/curves/MUvSurface.h"

M_REGISTER_PERSISTENT(IVParCurveBased, "PCURVB", 2, 0, IVParBaseLine, IVParClip);
M_REGISTER_PERSISTENT(IVCurveBased, "IVCRVB", 1, 0, IVDependency);

namespace {

/// How far from a slice a sample still lies in it, in millimetres.
constexpr float kCutTolerance = 0.01f;
constexpr int kCrossingMarkerSize = 3;

/// The coordinate axis along which a unit normal points, give or take the rounding of a few transforms.
std::optional<int> FindAxisAlong(Vec3f normal)
{
    constexpr float kRounding = 1e-5f;
    for (int axis = 0; axis < 3; ++axis) {
        // The outer absolute value allows for rounding and the inner one for either direction: (0,
        // 0, -1) gives axis 2.
        if (std::abs(std::abs(normal[axis]) - 1) <= kRounding)
            return axis;
    }
    return std::nullopt;
}

} // namespace

bool IVParCurveBased::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(drawPass);
}

bool IVParCurveBased::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(drawPass);
}

IVCurveBased::IVCurveBased()
{
    SetKindMask(DrawPass::Raster | DrawPass::Buffer2D | DrawPass::Overlay);
}

void IVCurveBased::Sample(float tolerance)
{
    // The origin stands in where Evaluate() has nothing, so a curve without an evaluation needs
    // its own Sample().
    const auto curve = [this](double parameter) { return Evaluate(parameter).value_or(Vec3d{}); };
    std::vector<double> parameters = InitialBreaks();
    RefineParameters(parameters, curve, tolerance);
    // Has to come after the refinement, which may add midpoints that fall together with their
    // neighbours.
    RemoveCoincidentParameters(parameters, curve);
    SetSamples(std::move(parameters));
}

// Reads x and y of the curve as parameters of the surface and refines by the distance in space,
// not in the parameter plane. One pair per sample is appended to the caller's list, which may
// already hold those of other curves. Coincident samples are kept.
void IVCurveBased::SampleOnSurface(const MUvSurface& surface, std::vector<Vec2d>& pairs, bool reverse,
                                   float tolerance)
{
    const auto pairAt = [&](double parameter) {
        return surface.ClampParameters(Evaluate(parameter).value_or(Vec3d{}).XY(), false);
    };
    const auto curve = [&](double parameter) {
        return surface.EvaluatePoint(pairAt(parameter)).value_or(Vec3d{});
    };

    // Both ends of a single interval may be one point of a closed surface, and then there is no chord.
    m_parameters = InitialBreaks();
    // The distance from such a chord counts as 0, which would end the refinement at once. The
    // range 0 to 1 therefore starts as 0, 0.5 and 1.
    if (m_parameters.size() == 2)
        m_parameters.insert(m_parameters.begin() + 1, (m_parameters[0] + m_parameters[1]) / 2);
    RefineParameters(m_parameters, curve, tolerance);

    m_points.clear();
    for (const double parameter : m_parameters) {
        m_points.push_back(curve(parameter).As<float>());
        pairs.push_back(surface.SnapParameters(pairAt(parameter)));
    }
    // Turns round only the pairs appended by this call; earlier ones, and the curve's own points
    // and parameters, keep their order.
    if (reverse)
        std::reverse(pairs.end() - std::ssize(m_parameters), pairs.end());
}

void IVCurveBased::SetSamples(std::vector<double> parameters)
{
    m_parameters = std::move(parameters);
    m_points.clear();
    for (const double parameter : m_parameters)
        m_points.push_back(Evaluate(parameter).value_or(Vec3d{}).As<float>());
}

void IVCurveBased::SetParameterRange(double start, double end)
{
    m_startParameter = start;
    m_endParameter = end;
}

bool IVCurveBased::IsClosed() const
{
    // An exact comparison, without a tolerance. A single sample counts as closed, an empty curve
    // does not.
    return !m_points.empty() && m_points.front() == m_points.back();
}

bool IVCurveBased::IsNearPoint(Vec3f point, float tolerance) const
{
    const auto isNear = [&](Vec3f from, Vec3f to) {
        return IsPointNearSegment3D(from, to, point, tolerance);
    };
    // Stops at the first two neighbouring samples whose segment is near enough. With fewer than
    // two samples there is no segment, and the answer is false.
    return std::ranges::adjacent_find(m_points, isNear) != m_points.end();
}

std::optional<Vec3d> IVCurveBased::Evaluate(double) const
{
    return std::nullopt;
}

std::optional<MCurveDerivatives> IVCurveBased::EvaluateD1(double) const
{
    return std::nullopt;
}

std::optional<MCurveDerivatives> IVCurveBased::EvaluateD2(double) const
{
    return std::nullopt;
}

void IVCurveBased::SetAxis(const IVAxis& axis)
{
    // The axis must be in place before sampling, so that an evaluation that depends on it uses the
    // new one.
    IVObject::SetAxis(axis);
    Sample(kSampleTolerance);
}

// Moves the samples only. A derived class that keeps geometry has to transform that as well, as
// IVCircle does, or the next Sample() would undo the move.
void IVCurveBased::ApplyTransform(const MTransform& transform)
{
    for (Vec3f& point : m_points)
        point = transform.Apply(point);
}

bool IVCurveBased::Draw(IVEngine& engine, IVPar* par)
{
    const auto* look = dynamic_cast<const IVParCurveBased*>(par);
    if (!look || engine.GetActiveObject())
        return true;
    // The curve's own colour goes into a copy, so the caller's parameter is not altered.
    IVParCurveBased working = *look;
    working.line.colour = m_colour;
    engine.SetParameter(working);
    for (size_t i = 1; i < m_points.size(); ++i)
        engine.RasterLine(m_points[i - 1], m_points[i]);
    return true;
}

bool IVCurveBased::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    const auto* look = dynamic_cast<const IVParCurveBased*>(par);
    // Normally the slice is cut only when the engine has an active object; m_alwaysCut lifts that
    // condition, but not the one on the pass.
    if (!look || pass != look->drawPass || !(m_alwaysCut || engine.GetActiveObject()))
        return true;
    const MClipPlane slice = GetSlicePlane(engine);
    // CutPolyline() compares a single coordinate, so on an oblique slice the curve leaves no mark.
    const std::optional<int> axis = FindAxisAlong(slice.normal);
    if (!axis)
        return true;

    const MSavedDC saved(dc);
    dc.SelectPen({look->line.penStyle, look->line.size, m_colour});
    dc.SetRasterOp(look->line.rasterOp);
    // A curve that passes through the slice is marked by a cross, and a stretch that lies within
    // it is drawn as a line.
    const MPolylineCut cut = CutPolyline(m_points, *axis, slice.point[*axis], kCutTolerance);
    for (const Vec3f crossing : cut.crossings)
        DrawCross(dc, ProjectToPixel(engine, crossing), kCrossingMarkerSize);
    for (const auto& [from, to] : cut.segments)
        dc.DrawLine(ProjectToPixel(engine, from), ProjectToPixel(engine, to));
    return true;
}

void IVCurveBased::CopyFrom(const MDynBase& source)
{
    IVDependency::CopyFrom(source);
    if (const auto* other = source.DynCast<IVCurveBased>()) {
        m_alwaysCut = other->m_alwaysCut;
        SetParameterRange(other->m_startParameter, other->m_endParameter);
    }
}

bool IVCurveBased::WriteData(MFileStream& stream) const
{
    // The flag is stored as one byte after the colour, and ReadData() relies on this order.
    return stream.WriteValues(m_colour, uint8_t{m_alwaysCut});
}

bool IVCurveBased::ReadData(MFileStream& stream, MChunkVersion)
{
    return stream.ReadValues(m_colour) && stream.ReadFlag(m_alwaysCut);
}
