/*
 * Turns triangles into pixels, singly or as meshes. PrepareTriangle() sorts the corners by y,
 * rejects what cannot show and works out slope and colour; ScanRows() then walks the long edge
 * against the two short ones, and FillSpan() plots each row. For a mesh, PrepareRun() first picks
 * the triangles that face each side. Small meshes are scanned as they are prepared, while large
 * ones are prepared in chunks, sorted into bands of rows and then scanned band by band.
 */
#include "core/system/ParallelParts.h"
#include "render/raster/MRasterizerPixels.h"

#include <bit>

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

/// A mesh is prepared in runs of so many triangles, a whole number of batches.
constexpr size_t kChunkTriangles = ParallelParts::Grain::kRasterTriangles;
// ScanMesh() takes all sides batch by batch, and chunks have to cut the triangles at the same
// places to keep that order.
static_assert(kChunkTriangles % MRasterizer::kMeshBatch == 0);
constexpr int kBandsPerThread = 4;
/// Bands have a power of two of rows, between these.
constexpr int kFewestBandRows = 4;
constexpr int kMostBandRows = 64;

/// The row of a coordinate, held within [0, height].
int RowOf(float y, int height)
{
    // Limited before the cast, as a float beyond the range of int has no defined conversion. The
    // bottom's row is not drawn, so a triangle from y 3.2 to 3.9 covers none.
    return y > 0 ? static_cast<int>(std::min(y, static_cast<float>(height))) : 0;
}

} // namespace

/// One side of a triangle, from its first visible row on.
struct MRasterizer::Edge {
    Vec3f start;
    /// In fixed point.
    int64_t x = 0;
    int64_t step = 0;

    // The two ends must differ in y, or this divides by zero; the callers build an edge only after
    // RowOf() has given its ends different rows.
    Edge(Vec3f from, Vec3f to)
    {
        const Vec3f delta = to - from;
        // A start above the raster moves along the edge to y 0: from (10, -5) to (30, 15) that is
        // a quarter of the way, so x becomes 15, and the step is 256, one pixel for each row.
        start = from.y < 0 ? from - delta * (from.y / delta.y) : from;
        x = ToFixed(start.x);
        step = ToFixed(delta.x / delta.y);
    }
};

uint32_t MRasterizer::Shade(float normalZ, IVColor edgeOn, IVColor facing) const
{
    // From 0 to 256, so that a normal straight along z gives the full colour exactly. With dark
    // 40, full 200 and normalZ 0.5, share is 128 and the mix is 40 + (160 * 128 >> 8) = 120.
    const int share = static_cast<int>(std::min(1.0f, std::abs(normalZ)) * kFixedOne);
    const auto mix = [share](int dark, int full) {
        return static_cast<uint8_t>(dark + (((full - dark) * share) >> kFractionBits));
    };
    if (m_mode == RasterMode::Indexed)
        return mix(edgeOn.red, facing.red);
    const IVColor colour(mix(edgeOn.red, facing.red), mix(edgeOn.green, facing.green),
                         mix(edgeOn.blue, facing.blue));
    return uint32_t{facing.GetTransparency()} << 24 | colour.GetBGRValue();
}

bool MRasterizer::TrimSpan(const Facet& facet, int row, int64_t& left, int64_t& right, float rowDepth) const
{
    if (m_clipPlane.c0 == kLargestFloat)
        return false;
    const auto column = static_cast<float>(left >> kFractionBits);
    const float depth = column * facet.slope.x + rowDepth;
    const float planeDepth = GetClipDepth(column, static_cast<float>(row));
    // How much the span gains on the plane with each column. At depth 10 against a plane at 4 and
    // a gain of -2, they meet (4 - 10) / -2 = 3 columns on, which moves left by 768.
    const float approach = facet.slope.x - m_clipPlane.cx;
    const auto crossing = [&] { return left + ToFixed(std::trunc((planeDepth - depth) / approach)); };

    if (depth > planeDepth) {
        // The span starts in front of the plane, and unless it falls back towards it, all of it is
        // cut away. The negated test also catches NaN.
        if (!(approach < -kParallelSlopes))
            return false;
        left = std::max(left, crossing());
    } else if (approach >= kParallelSlopes) {
        right = std::min(right, crossing());
    }
    // left may equal right here, and FillSpan() still plots an edge pixel for such a span, so its
    // column has to lie within the row.
    return left <= right && left >> kFractionBits < m_width;
}

template <RasterMode Mode>
void MRasterizer::FillSpan(const Facet& facet, int row, int64_t left, int64_t right, float rowDepth)
{
    if (m_clipping && !TrimSpan(facet, row, left, right, rowDepth))
        return;
    size_t index = ToIndex(static_cast<int>(left >> kFractionBits), row);
    // The column of the right end is not filled, so a right end at the width stops the span with
    // its row.
    const size_t end = ToIndex(static_cast<int>(right >> kFractionBits), row);
    float depth = static_cast<float>(left) * facet.slope.x / kFixedOne + rowDepth;
    // The first pixel takes the edge colour, even where both ends share a column and the loop
    // below draws nothing.
    if (m_drawEdges) {
        Plot<Mode>(index++, depth, ToPixel(m_edgeColour));
        depth += facet.slope.x;
    }
    for (; index < end; ++index, depth += facet.slope.x)
        Plot<Mode>(index, depth, facet.colour);
}

// Draws the rows between two corners. longEdge belongs to the caller and moves on row by row, so
// the upper half has to run first and leave it where the lower half begins.
template <RasterMode Mode>
void MRasterizer::ScanHalf(const Facet& facet, Edge& longEdge, Vec3f from, Vec3f to, bool upper, int firstRow,
                           int endRow)
{
    int row = RowOf(from.y, m_height);
    endRow = std::min(RowOf(to.y, m_height), endRow);
    if (row >= endRow)
        return;

    Edge shortEdge(from, to);
    // The depth has to start from a point on the half's first row. In the lower half that is the
    // short edge's start, as longEdge.start may lie further up.
    const Vec3f origin = upper ? longEdge.start : shortEdge.start;
    const int64_t limit = int64_t{m_width} << kFractionBits;
    // Rows before the first are stepped over as they would be drawn, since the depths add up row by row.
    for (float rowDepth = origin.z - facet.slope.x * origin.x; row < endRow; ++row) {
        const int64_t left = facet.longEdgeIsLeft ? longEdge.x : shortEdge.x;
        const int64_t right = facet.longEdgeIsLeft ? shortEdge.x : longEdge.x;
        if (row >= firstRow && left < limit && right >= 0 && right >= left)
            FillSpan<Mode>(facet, row, std::max<int64_t>(left, 0), std::min(right, limit), rowDepth);
        longEdge.x += longEdge.step;
        shortEdge.x += shortEdge.step;
        rowDepth += facet.slope.y;
    }
}

template <RasterMode Mode>
void MRasterizer::ScanRows(const Prepared& triangle, int firstRow, int endRow)
{
    // Where the upper half stops early, the lower one lies wholly beyond the last row.
    Edge longEdge(triangle.top, triangle.bottom);
    ScanHalf<Mode>(triangle.facet, longEdge, triangle.top, triangle.middle, true, firstRow, endRow);
    ScanHalf<Mode>(triangle.facet, longEdge, triangle.middle, triangle.bottom, false, firstRow, endRow);
}

// Most triangles of a fine mesh cover no row at all, so whatever only rows need is put off until one is sure.
inline MRasterizer::Verdict MRasterizer::PrepareTriangle(Vec3f top, Vec3f middle, Vec3f bottom, Vec3f normal,
                                                         bool isUnitNormal, IVColor edgeOn, IVColor facing,
                                                         Prepared& prepared) const
{
    SortByY(top, middle, bottom);
    const bool inside = std::max({top.x, middle.x, bottom.x}) >= 0
                        && std::min({top.x, middle.x, bottom.x}) <= static_cast<float>(m_width)
                        && bottom.y >= 0 && top.y <= static_cast<float>(m_height);
    // The negated comparisons reject NaN too. A normal of (0.9, 0, 0.005) falls out here, as 0.9
    // is more than 100 * 0.005 = 0.5.
    if (!inside || !(top.y < bottom.y) || normal.z == 0
        || !(std::abs(normal.x) <= kSteepestDepthSlope * std::abs(normal.z)))
        return Verdict::Rejected;
    // Where the long edge passes the height of the middle corner: from (0, 0) to (10, 10) with the
    // middle at (8, 5) that is x 5, less than 8, so the long edge is on the left. Equality means
    // that the corners lie on one line.
    const float longEdgeX = top.x + (bottom.x - top.x) * (middle.y - top.y) / (bottom.y - top.y);
    if (longEdgeX == middle.x || !std::isfinite(longEdgeX))
        return Verdict::Rejected;

    // Set before the test for rows, as the callers take the corners into the depth range for
    // NoRows as well. The facet is not filled in then, so only a verdict of Rows may be scanned.
    prepared.top = top;
    prepared.middle = middle;
    prepared.bottom = bottom;
    if (RowOf(top.y, m_height) >= RowOf(bottom.y, m_height))
        return Verdict::NoRows;
    // On a plane with this normal the depth changes by -x/z for each column and by -y/z for each
    // row.
    prepared.facet = {
        normal.XY() / -normal.z,
        Shade(isUnitNormal ? normal.z : normal.z / std::sqrt(Dot(normal, normal)), edgeOn, facing),
        longEdgeX < middle.x};
    return Verdict::Rows;
}

// The normal must have unit length, as Shade() gets its z unscaled. A triangle that covers no row
// still returns true and counts towards the depth range.
bool MRasterizer::RasterTriangle(Vec3f a, Vec3f b, Vec3f c, Vec3f normal)
{
    Prepared triangle;
    const Verdict verdict = PrepareTriangle(a, b, c, normal, true, m_edgeOnColour, m_facingColour, triangle);
    if (verdict == Verdict::Rows)
        WithMode([&]<RasterMode Mode> { ScanRows<Mode>(triangle, 0, m_height); });
    if (verdict == Verdict::Rejected)
        return false;
    TakeInDepth(triangle);
    return true;
}

// Hands over each triangle that faces the side and is not rejected. One Prepared serves the whole
// run, so take() has to copy what it keeps.
template <class Take>
void MRasterizer::PrepareRun(std::span<const Vec3f> vertices, const CornerList& triangles,
                             const MeshSide& side, size_t first, size_t end, Take take) const
{
    const float sense = side.winding == Winding::CounterClockwise ? 1 : -1;
    Prepared triangle;
    for (size_t i = first; i < end; ++i) {
        const Corners& corners = triangles[i];
        if (std::max({corners[0], corners[1], corners[2]}) >= vertices.size())
            continue;
        const Vec3f a = vertices[corners[0]];
        const Vec3f b = vertices[corners[1]];
        const Vec3f c = vertices[corners[2]];
        const Vec3f normal = Cross(b - a, c - a);
        // The sign of z tells the winding; a triangle without area gives 0 and suits neither.
        if (normal.z * sense > 0) {
            const Verdict verdict =
                PrepareTriangle(a, b, c, normal, false, side.edgeOn, side.facing, triangle);
            if (verdict != Verdict::Rejected)
                take(triangle, verdict);
        }
    }
}

template <RasterMode Mode>
void MRasterizer::ScanMesh(std::span<const Vec3f> vertices, const CornerList& triangles,
                           std::span<const MeshSide> sides)
{
    for (size_t batch = 0; batch < triangles.count; batch += kMeshBatch) {
        const size_t end = std::min(batch + kMeshBatch, triangles.count);
        for (const MeshSide& side : sides) {
            PrepareRun(vertices, triangles, side, batch, end,
                       [this](const Prepared& triangle, Verdict verdict) {
                           if (verdict == Verdict::Rows)
                               ScanRows<Mode>(triangle, 0, m_height);
                           TakeInDepth(triangle);
                       });
        }
    }
}

void MRasterizer::PrepareChunk(MeshChunk& chunk, std::span<const Vec3f> vertices, const CornerList& triangles,
                               std::span<const MeshSide> sides, size_t first, size_t end,
                               size_t bandRows) const
{
    using ParallelParts::PartOf;
    // The bands are the parts into which ScanMeshInBands() cuts the rows.
    chunk.bands.resize(ParallelParts::PartCount(static_cast<size_t>(m_height), bandRows));
    for (std::vector<Prepared>& band : chunk.bands)
        band.clear();
    DepthRange depths;
    for (size_t batch = first; batch < end; batch += kMeshBatch) {
        for (const MeshSide& side : sides) {
            PrepareRun(vertices, triangles, side, batch, std::min(batch + kMeshBatch, end),
                       [&](const Prepared& triangle, Verdict verdict) {
                           // Into every band that holds one of its rows.
                           if (const int rowEnd = RowOf(triangle.bottom.y, m_height);
                               verdict == Verdict::Rows && rowEnd > 0) {
                               const auto top = static_cast<size_t>(RowOf(triangle.top.y, m_height));
                               const auto last = static_cast<size_t>(rowEnd - 1);
                               // With 32 rows to a band, rows 30 to 69 go into bands 0, 1 and 2.
                               // Each gets a copy, of which ScanRows() draws only the band's own
                               // rows.
                               for (size_t band = PartOf(top, bandRows); band <= PartOf(last, bandRows);
                                    ++band)
                                   chunk.bands[band].push_back(triangle);
                           }
                           depths.TakeIn(triangle);
                       });
        }
    }
    // A local until here, since neighbouring chunks share cache lines and other threads fill them.
    chunk.depths = depths;
}

template <RasterMode Mode>
void MRasterizer::ScanMeshInBands(std::span<const Vec3f> vertices, const CornerList& triangles,
                                  std::span<const MeshSide> sides)
{
    // Several bands for each thread, so that those over the bone share out the work; a band of a 3D pane
    // stays within the second-level cache.
    const int threads = ParallelParts::GetThreadCount();
    // With 600 rows and 8 threads, 600 / 32 gives 18, and the power of two below that is 16.
    const size_t bandRows = std::bit_floor(static_cast<size_t>(
        std::clamp(m_height / (kBandsPerThread * threads), kFewestBandRows, kMostBandRows)));
    m_chunks.resize(ParallelParts::PartCount(triangles.count, kChunkTriangles));
    ParallelParts::ForEachPart(triangles.count, kChunkTriangles, [&](const ParallelParts::Part& part) {
        PrepareChunk(m_chunks[part.index], vertices, triangles, sides, part.first, part.last, bandRows);
    });
    // Needs every chunk complete. A band draws only its own rows and takes the chunks in order, so
    // that at equal depths the triangle drawn first stays in front, as in ScanMesh().
    ParallelParts::ForEachPart(static_cast<size_t>(m_height), bandRows, [&](const ParallelParts::Part& band) {
        for (const MeshChunk& chunk : m_chunks) {
            for (const Prepared& triangle : chunk.bands[band.index])
                ScanRows<Mode>(triangle, static_cast<int>(band.first), static_cast<int>(band.last));
        }
    });
    for (const MeshChunk& chunk : m_chunks) {
        m_farthest = std::min(m_farthest, chunk.depths.farthest);
        m_nearest = std::max(m_nearest, chunk.depths.nearest);
    }
}

void MRasterizer::RasterMesh(std::span<const Vec3f> vertices, std::span<const Corners> triangles,
                             Winding winding)
{
    const MeshSide side{winding, m_edgeOnColour, m_facingColour};
    RasterMesh(vertices, CornerList(triangles), {&side, 1});
}

void MRasterizer::RasterMesh(std::span<const Vec3f> vertices, const CornerList& triangles,
                             std::span<const MeshSide> sides)
{
    if (sides.empty())
        return;
    // The colours of the last side stay set after the call, and a later RasterTriangle() shades
    // with them.
    m_edgeOnColour = sides.back().edgeOn;
    m_facingColour = sides.back().facing;
    const bool inBands =
        triangles.count >= ParallelParts::Fewest::kRasterTriangles && ParallelParts::GetThreadCount() > 1;
    WithMode([&]<RasterMode Mode> {
        if (inBands)
            ScanMeshInBands<Mode>(vertices, triangles, sides);
        else
            ScanMesh<Mode>(vertices, triangles, sides);
    });
}
