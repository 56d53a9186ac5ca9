#include "render/raster/MRasterizerPixels.h"

namespace {

/// A triangle whose depth changes faster than this along a row is as good as edge-on.
constexpr float kSteepestDepthSlope = 100;
/// A span and the clip plane count as parallel when their slopes are closer than this.
constexpr float kParallelSlopes = 0.001f;

// Inlined, as the corners would otherwise go through memory, where reading them back stalls on the writes.
[[gnu::always_inline]] inline void SortByY(Vec3f& top, Vec3f& middle, Vec3f& bottom)
{
    if (middle.y < top.y)
        std::swap(top, middle);
    if (bottom.y < middle.y)
        std::swap(middle, bottom);
    if (middle.y < top.y)
        std::swap(top, middle);
}

/// The row of a coordinate, held within [0, height].
int RowOf(float y, int height)
{
    return y > 0 ? static_cast<int>(std::min(y, static_cast<float>(height))) : 0;
}

} // namespace

/// One side of a triangle, from its first visible row on.
struct MRasterizer::Edge {
    Vec3f start;
    /// In fixed point.
    int64_t x = 0;
    int64_t step = 0;

    Edge(Vec3f from, Vec3f to)
    {
        const Vec3f delta = to - from;
        start = from.y < 0 ? from - delta * (from.y / delta.y) : from;
        x = ToFixed(start.x);
        step = ToFixed(delta.x / delta.y);
    }
};

/// What all the spans of one triangle share.
struct MRasterizer::Facet {
    /// The change of depth from column to column and from row to row.
    Vec2f slope;
    uint32_t colour = 0;
    bool longEdgeIsLeft = false;
};

uint32_t MRasterizer::Shade(float normalZ) const
{
    const int facing = static_cast<int>(std::min(1.0f, std::abs(normalZ)) * kFixedOne);
    const auto mix = [facing](int edgeOn, int full) {
        return static_cast<uint8_t>(edgeOn + (((full - edgeOn) * facing) >> kFractionBits));
    };
    if (m_mode == RasterMode::Indexed)
        return mix(m_edgeOnColour.red, m_facingColour.red);
    const IVColor colour(mix(m_edgeOnColour.red, m_facingColour.red),
                         mix(m_edgeOnColour.green, m_facingColour.green),
                         mix(m_edgeOnColour.blue, m_facingColour.blue));
    return uint32_t{m_facingColour.GetTransparency()} << 24 | colour.GetBGRValue();
}

bool MRasterizer::TrimSpan(const Facet& facet, int row, int64_t& left, int64_t& right, float rowDepth) const
{
    if (m_clipPlane.c0 == kLargestFloat)
        return false;
    const auto column = static_cast<float>(left >> kFractionBits);
    const float depth = column * facet.slope.x + rowDepth;
    const float planeDepth = GetClipDepth(column, static_cast<float>(row));
    const float approach = facet.slope.x - m_clipPlane.cx;
    const auto crossing = [&] { return left + ToFixed(std::trunc((planeDepth - depth) / approach)); };

    if (depth > planeDepth) {
        if (!(approach < -kParallelSlopes))
            return false;
        left = std::max(left, crossing());
    } else if (approach >= kParallelSlopes) {
        right = std::min(right, crossing());
    }
    return left <= right && left >> kFractionBits < m_width;
}

template <RasterMode Mode>
void MRasterizer::FillSpan(const Facet& facet, int row, int64_t left, int64_t right, float rowDepth)
{
    if (m_clipping && !TrimSpan(facet, row, left, right, rowDepth))
        return;
    size_t index = ToIndex(static_cast<int>(left >> kFractionBits), row);
    const size_t end = ToIndex(static_cast<int>(right >> kFractionBits), row);
    float depth = static_cast<float>(left) * facet.slope.x / kFixedOne + rowDepth;
    if (m_drawEdges) {
        Plot<Mode>(index++, depth, ToPixel(m_edgeColour));
        depth += facet.slope.x;
    }
    for (; index < end; ++index, depth += facet.slope.x)
        Plot<Mode>(index, depth, facet.colour);
}

template <RasterMode Mode>
void MRasterizer::ScanHalf(const Facet& facet, Edge& longEdge, Vec3f from, Vec3f to, bool upper)
{
    int row = RowOf(from.y, m_height);
    const int endRow = RowOf(to.y, m_height);
    if (row >= endRow)
        return;

    Edge shortEdge(from, to);
    const Vec3f origin = upper ? longEdge.start : shortEdge.start;
    const int64_t limit = int64_t{m_width} << kFractionBits;
    for (float rowDepth = origin.z - facet.slope.x * origin.x; row < endRow; ++row) {
        const int64_t left = facet.longEdgeIsLeft ? longEdge.x : shortEdge.x;
        const int64_t right = facet.longEdgeIsLeft ? shortEdge.x : longEdge.x;
        if (left < limit && right >= 0 && right >= left)
            FillSpan<Mode>(facet, row, std::max<int64_t>(left, 0), std::min(right, limit), rowDepth);
        longEdge.x += longEdge.step;
        shortEdge.x += shortEdge.step;
        rowDepth += facet.slope.y;
    }
}

// Most triangles of a fine mesh cover no row at all, so whatever only rows need is put off until one is sure.
template <RasterMode Mode>
inline bool MRasterizer::ScanTriangle(Vec3f top, Vec3f middle, Vec3f bottom, Vec3f normal, bool isUnitNormal)
{
    SortByY(top, middle, bottom);
    const bool inside = std::max({top.x, middle.x, bottom.x}) >= 0
                        && std::min({top.x, middle.x, bottom.x}) <= static_cast<float>(m_width)
                        && bottom.y >= 0 && top.y <= static_cast<float>(m_height);
    if (!inside || !(top.y < bottom.y) || normal.z == 0
        || !(std::abs(normal.x) <= kSteepestDepthSlope * std::abs(normal.z)))
        return false;
    const float longEdgeX = top.x + (bottom.x - top.x) * (middle.y - top.y) / (bottom.y - top.y);
    if (longEdgeX == middle.x || !std::isfinite(longEdgeX))
        return false;

    if (RowOf(top.y, m_height) < RowOf(bottom.y, m_height)) {
        const Facet facet{normal.XY() / -normal.z,
                          Shade(isUnitNormal ? normal.z : normal.z / std::sqrt(Dot(normal, normal))),
                          longEdgeX < middle.x};
        Edge longEdge(top, bottom);
        ScanHalf<Mode>(facet, longEdge, top, middle, true);
        ScanHalf<Mode>(facet, longEdge, middle, bottom, false);
    }
    m_farthest = std::min({m_farthest, top.z, middle.z, bottom.z});
    m_nearest = std::max({m_nearest, top.z, middle.z, bottom.z});
    return true;
}

bool MRasterizer::RasterTriangle(Vec3f a, Vec3f b, Vec3f c, Vec3f normal)
{
    return WithMode([&]<RasterMode Mode> { return ScanTriangle<Mode>(a, b, c, normal, true); });
}

template <RasterMode Mode>
void MRasterizer::ScanMesh(std::span<const Vec3f> vertices, std::span<const Corners> triangles,
                           Winding winding)
{
    const float sense = winding == Winding::CounterClockwise ? 1 : -1;
    for (const Corners& corners : triangles) {
        if (std::max({corners[0], corners[1], corners[2]}) >= vertices.size())
            continue;
        const Vec3f a = vertices[corners[0]];
        const Vec3f b = vertices[corners[1]];
        const Vec3f c = vertices[corners[2]];
        const Vec3f normal = Cross(b - a, c - a);
        if (normal.z * sense > 0)
            ScanTriangle<Mode>(a, b, c, normal, false);
    }
}

void MRasterizer::RasterMesh(std::span<const Vec3f> vertices, std::span<const Corners> triangles,
                             Winding winding)
{
    WithMode([&]<RasterMode Mode> { ScanMesh<Mode>(vertices, triangles, winding); });
}
