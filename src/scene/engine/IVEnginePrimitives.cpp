/*
 * Keeps the styles with which an engine draws and passes its shapes to the rasterizer.
 * SetParameter() stores a style, matches its colours to the render mode and hands on what the
 * rasterizer must know beforehand. The raster methods then map their points and draw with the
 * styles stored last, so parameters have to be set before the shapes that use them.
 */
#include "core/system/ParallelParts.h"
#include "meshes/MTriangleMesh.h"
#include "scene/engine/IVEngine.h"
#include "scene/parameters/IVParBaseLine.h"
#include "scene/parameters/IVParBasePoint.h"

IVColor IVEngine::MatchToRenderMode(IVColor colour)
{
    // An engine without a palette gets one here on first use.
    const IVPalette& palette = m_palette ? *m_palette : m_palette.New();
    if (m_parameters.renderMode == RenderMode::Palette)
        palette.MatchColor(colour);
    else
        palette.ResolveColor(colour);
    return colour;
}

// The stored colours are overwritten, so matching them again starts from the matched values and
// not from those first given.
void IVEngine::MatchCurrentColours()
{
    m_marker.value.colour = MatchToRenderMode(m_marker.value.colour);
    m_line.value.colour = MatchToRenderMode(m_line.value.colour);
    ApplyFaceStyle();
}

void IVEngine::ApplyFaceStyle()
{
    MFaceStyle& faces = m_faces.value;
    for (IVColor* colour :
         {&faces.edge, &faces.frontDark, &faces.frontBright, &faces.backDark, &faces.backBright})
        *colour = MatchToRenderMode(*colour);
    m_rasterizer.SetEdgeColour((faces.flags & MFaceStyle::kEdges) != 0, faces.edge);
    // Front colours are the resting state; RasterTriangle() selects a side again for each
    // triangle.
    SelectFaceColours(true);
}

void IVEngine::SelectFaceColours(bool front)
{
    const MFaceStyle& faces = m_faces.value;
    m_rasterizer.SetShadeColours(front ? faces.frontDark : faces.backDark,
                                 front ? faces.frontBright : faces.backBright);
}

// The coefficients are worked out with m_total as it stands at this moment, so they hold for that
// transform only.
void IVEngine::ApplyClipPlane()
{
    const MClipPlane& clip = m_clip.value;
    m_rasterizer.SetClipPlane(clip.enabled, clip.enabled
                                                ? PlaneToDepthCoefficients(m_total, clip.normal, clip.point)
                                                : MDepthPlane());
}

bool IVEngine::SetParameter(const IVPar& parameter)
{
    // The tests are not exclusive: a parameter that is of several kinds sets each of those styles.
    const auto* const clip = parameter.DynCast<IVParClip>();
    if (clip && m_clip.Take(clip->clip, parameter.forced)) {
        // A disabled plane keeps its normal as given, because ApplyClipPlane() does not read it.
        if (m_clip.value.enabled)
            m_clip.value.normal = Normalized(m_clip.value.normal);
        ApplyClipPlane();
    }
    const auto* const point = parameter.DynCast<IVParBasePoint>();
    if (point && m_marker.Take(point->marker, parameter.forced))
        m_marker.value.colour = MatchToRenderMode(m_marker.value.colour);
    const auto* const line = parameter.DynCast<IVParBaseLine>();
    if (line && m_line.Take(line->line, parameter.forced))
        m_line.value.colour = MatchToRenderMode(m_line.value.colour);
    const auto* const triangle = parameter.DynCast<IVParTriangle>();
    if (triangle && m_faces.Take(triangle->faces, parameter.forced))
        ApplyFaceStyle();
    const auto* const depth = parameter.DynCast<IVParDepth>();
    // Nothing is passed to the rasterizer yet; FinishRasterPass() reads these values once the
    // objects are drawn.
    if (depth)
        m_depthShading.Take({depth->ramps, depth->minimumBrightness}, parameter.forced);
    // Tells whether the kind of parameter is known here, even if its values brought no change.
    return clip || point || line || triangle || depth;
}

// Fills in just the styles that the parameter's kind has, and leaves other parameters untouched.
// Colours come back as matched to the render mode.
void IVEngine::GetParameter(IVPar& parameter) const
{
    if (auto* const depth = parameter.DynCast<IVParDepth>()) {
        depth->ramps = m_depthShading.value.ramps;
        depth->minimumBrightness = m_depthShading.value.minimumBrightness;
    }
    if (auto* const clip = parameter.DynCast<IVParClip>())
        clip->clip = m_clip.value;
    if (auto* const line = parameter.DynCast<IVParBaseLine>())
        line->line = m_line.value;
    if (auto* const point = parameter.DynCast<IVParBasePoint>())
        point->marker = m_marker.value;
    if (auto* const triangle = parameter.DynCast<IVParTriangle>())
        triangle->faces = m_faces.value;
}

void IVEngine::RasterTriangle(Vec3f a, Vec3f b, Vec3f c, Vec3f normal)
{
    const Vec3f seen = m_normalTransform.ApplyToDirection(normal);
    // A normal with a positive z faces the viewer. A triangle seen exactly edge-on has z = 0 and
    // counts as a back, which is dropped unless faces are two-sided.
    const bool front = seen.z > 0;
    if (!front && (m_faces.value.flags & MFaceStyle::kTwoSided) == 0)
        return;
    SelectFaceColours(front);
    m_rasterizer.RasterTriangle(m_total.Apply(a), m_total.Apply(b), m_total.Apply(c), seen);
}

void IVEngine::RasterMesh(const MTriangleMesh& mesh)
{
    const auto vertices = mesh.GetVertices();
    // Each vertex is mapped once, however many triangles share it. The parts run in parallel
    // without a lock, since each writes only its own elements, and the list must have its full
    // size before they start.
    m_mappedVertices.resize(vertices.size());
    ParallelParts::ForEachItem(
        vertices.size(), ParallelParts::Grain::kMappedVertices, [&, total = m_total](size_t vertex) {
            m_mappedVertices[vertex] = total.Apply(vertices[vertex].GetPosition().As<float>());
        });

    const auto triangles = mesh.GetTriangles();
    // The corners are read in place, stepping from one mesh triangle to the next, so the mesh has
    // to stay unchanged until RasterFaces() returns. An empty mesh has no front element to point
    // at, hence the test.
    MRasterizer::CornerList corners;
    if (!triangles.empty())
        corners.first = reinterpret_cast<const std::byte*>(&triangles.front().GetVertices());
    corners.stride = sizeof(MMeshTriangle);
    corners.count = triangles.size();
    RasterFaces(corners);
}

void IVEngine::RasterFaces(const MRasterizer::CornerList& triangles)
{
    using enum MRasterizer::Winding;
    const MFaceStyle& faces = m_faces.value;
    // A mirroring transform reverses the order in which corners are seen. Flipping x alone has a
    // determinant of -1, and a front that ran counterclockwise then runs clockwise.
    const bool mirrored = m_normalTransform.GetLinear().GetDeterminant() < 0;
    const MRasterizer::MeshSide sides[] = {
        {mirrored ? Clockwise : CounterClockwise, faces.frontDark, faces.frontBright},
        {mirrored ? CounterClockwise : Clockwise, faces.backDark, faces.backBright}};
    // The front comes first in the array, so a count of 1 leaves out the back.
    const size_t sideCount = (faces.flags & MFaceStyle::kTwoSided) ? 2 : 1;
    m_rasterizer.RasterMesh(m_mappedVertices, triangles, {sides, sideCount});
}

// Both ends are mapped here with the full transform, so callers give them in the object's own
// coordinates.
void IVEngine::RasterLine(Vec3f from, Vec3f to)
{
    m_rasterizer.RasterLine(m_total.Apply(from), m_total.Apply(to), m_line.value.colour);
}

void IVEngine::RasterPoint(Vec3f point)
{
    m_rasterizer.RasterPoint(point, m_marker.value.colour, m_marker.value.size);
}
