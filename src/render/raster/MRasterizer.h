#pragma once

#include "core/IVColor.h"
#include "core/geometry/MTransform.h"
#include "render/raster/Depth.h"
#include "render/raster/MDepthRamp.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <utility>
#include <vector>

enum class RasterMode {
    /// One palette index for each pixel. Of a colour only the red byte counts.
    Indexed = 1,
    /// 0xTTRRGGBB, where TT holds the transparency bits of a triangle.
    TrueColour = 2,
    /// Keeps the nearest three fragments of each pixel, which ApplyDepthShading() blends into true colour.
    Transparent = 4
};

/// Draws flat-shaded triangles, lines and markers with a depth test into pixels that it does not own.
/// Points are in pixels, x along a row and y from row to row; any value is safe.
class MRasterizer {
public:
    static constexpr int kLayers = 3;

    /// Binds rows of exactly `width` pixels of the current mode, 32-bit ones aligned as such. False, and
    /// nothing is bound, when the pixels are too few.
    bool Allocate(std::span<uint8_t> pixels, int width, int height);
    void FreeBuffers();
    /// Also switches off the clip plane and the edge colour.
    void SetMode(RasterMode mode);
    [[nodiscard]] RasterMode GetMode() const { return m_mode; }

    /// Cuts away what is nearer than the plane, and everything when the plane is seen edge-on.
    void SetClipPlane(bool on, const MDepthPlane& plane = {});
    /// The colour of the first pixel in each row of a triangle.
    void SetEdgeColour(bool on, IVColor colour = {});
    /// The colours of a face that is seen edge-on and of one that faces the viewer. The second also gives
    /// the transparency.
    void SetShadeColours(IVColor edgeOn, IVColor facing);
    /// `minimum` is the brightness of the farthest pixel, where the nearest has 1.
    void SetDepthShading(float minimum, std::span<const MDepthRamp> ramps);

    /// In true colour every fill but white darkens from row to row.
    void Clear(IVColor fill);
    /// Gives every pixel this depth and leaves the colours.
    void ResetDepth(float value);
    /// Darkens what is far away. In the transparent mode it is this that paints the pixels.
    void ApplyDepthShading();

    // Each of these is false when it rejects what it is given.
    /// The normal is of unit length.
    bool RasterTriangle(Vec3f a, Vec3f b, Vec3f c, Vec3f normal);
    /// Stays off the outermost rows and columns. A line shows on a surface in which it lies.
    bool RasterLine(Vec3f from, Vec3f to, IVColor colour);
    /// A cross that reaches `arm` pixels from its centre, and hides nothing that is drawn later.
    bool RasterPoint(Vec3f point, IVColor colour, int arm);

    /// Which triangles of a mesh are drawn: those whose corners run counter-clockwise with y upwards, or the
    /// others.
    enum class Winding { CounterClockwise, Clockwise };
    using Corners = std::array<uint32_t, 3>;
    /// The corners of triangles that are kept in larger records, `stride` bytes apart.
    struct CornerList {
        const std::byte* first = nullptr;
        size_t stride = sizeof(Corners);
        size_t count = 0;

        CornerList() = default;
        explicit CornerList(std::span<const Corners> triangles)
            : first(reinterpret_cast<const std::byte*>(triangles.data()))
            , count(triangles.size())
        {
        }
        [[nodiscard]] const Corners& operator[](size_t index) const
        {
            return *reinterpret_cast<const Corners*>(first + index * stride);
        }
    };
    /// Which faces of a mesh are drawn, and in which shade colours (see SetShadeColours()).
    struct MeshSide {
        Winding winding = Winding::CounterClockwise;
        IVColor edgeOn;
        IVColor facing;
    };
    /// A mesh is drawn in batches of so many triangles, each batch once for every side in turn.
    static constexpr size_t kMeshBatch = 1024;

    /// Many triangles over shared vertices, with normals that follow from the corners, in the current shade
    /// colours. Triangles that name a vertex that is not there are left out.
    void RasterMesh(std::span<const Vec3f> vertices, std::span<const Corners> triangles, Winding winding);
    /// The same for up to two sides of the faces. The last side's colours stay the current shade colours.
    /// A large mesh is drawn on all the cores of the shared worker pool, with exactly the pixels that one
    /// core would give: each core draws the rows of its own bands, in the order of the triangles.
    void RasterMesh(std::span<const Vec3f> vertices, const CornerList& triangles,
                    std::span<const MeshSide> sides);

    [[nodiscard]] float GetDepth(int column, int row) const;

private:
    struct Fragment {
        float depth = kNoDepth;
        uint32_t colour = 0;
    };
    using Fragments = std::array<Fragment, kLayers>;
    struct Edge;
    /// What all the spans of one triangle share.
    struct Facet {
        /// The change of depth from column to column and from row to row.
        Vec2f slope;
        uint32_t colour = 0;
        bool longEdgeIsLeft = false;
    };
    /// A triangle that has passed every test, with its corners sorted from the lowest row to the highest.
    struct Prepared {
        Vec3f top;
        Vec3f middle;
        Vec3f bottom;
        Facet facet;
    };
    enum class Verdict : uint8_t {
        Rejected,
        /// Its depths count, but it covers no row.
        NoRows,
        Rows
    };
    /// The nearest and farthest depths of a run of triangles. Taken into the frame's range run by run, it
    /// gives what taking each triangle in would: infinities change no range, and ties keep the first value.
    struct DepthRange {
        float farthest = std::numeric_limits<float>::infinity();
        float nearest = -std::numeric_limits<float>::infinity();

        void TakeIn(const Prepared& triangle)
        {
            farthest = std::min({farthest, triangle.top.z, triangle.middle.z, triangle.bottom.z});
            nearest = std::max({nearest, triangle.top.z, triangle.middle.z, triangle.bottom.z});
        }
    };
    /// The triangles of one run of a mesh that cover rows: for each band of rows, a copy of each that reaches
    /// it, in drawing order, so that a band reads its triangles one after the other.
    struct alignas(64) MeshChunk {
        std::vector<std::vector<Prepared>> bands;
        DepthRange depths;
    };

    [[nodiscard]] size_t ToIndex(int column, int row) const
    {
        return static_cast<size_t>(row) * m_width + column;
    }
    [[nodiscard]] size_t PixelCount() const { return static_cast<size_t>(m_width) * m_height; }
    /// Calls `rows(first, end)` for runs of rows, on all cores. Each pixel must depend on itself alone.
    template <class Rows>
    void ForRowRuns(Rows rows) const;
    /// The same with the indices of the pixels of each run.
    template <class Pixels>
    void ForPixelRuns(Pixels pixels) const;
    [[nodiscard]] uint32_t* GetWords() const { return reinterpret_cast<uint32_t*>(m_pixels.data()); }
    [[nodiscard]] float GetClipDepth(float x, float y) const
    {
        return m_clipPlane.c0 + m_clipPlane.cx * x + m_clipPlane.cy * y;
    }
    [[nodiscard]] uint32_t ToPixel(IVColor colour) const;
    [[nodiscard]] uint32_t Shade(float normalZ, IVColor edgeOn, IVColor facing) const;
    void TakeInDepth(float depth)
    {
        m_farthest = std::min(m_farthest, depth);
        m_nearest = std::max(m_nearest, depth);
    }
    void TakeInDepth(const Prepared& triangle)
    {
        m_farthest = std::min({m_farthest, triangle.top.z, triangle.middle.z, triangle.bottom.z});
        m_nearest = std::max({m_nearest, triangle.top.z, triangle.middle.z, triangle.bottom.z});
    }

    template <class Action>
    auto WithMode(Action action);
    template <RasterMode Mode>
    void StoreColour(size_t index, uint32_t colour);
    template <RasterMode Mode>
    void Plot(size_t index, float depth, uint32_t colour);
    void InsertFragment(size_t index, float depth, uint32_t colour);

    template <RasterMode Mode>
    void ScanMesh(std::span<const Vec3f> vertices, const CornerList& triangles,
                  std::span<const MeshSide> sides);
    template <RasterMode Mode>
    void ScanMeshInBands(std::span<const Vec3f> vertices, const CornerList& triangles,
                         std::span<const MeshSide> sides);
    void PrepareChunk(MeshChunk& chunk, std::span<const Vec3f> vertices, const CornerList& triangles,
                      std::span<const MeshSide> sides, size_t first, size_t end, size_t bandRows) const;
    /// Calls `take(triangle, verdict)` for every triangle of a run that faces the side, in drawing order.
    template <class Take>
    void PrepareRun(std::span<const Vec3f> vertices, const CornerList& triangles, const MeshSide& side,
                    size_t first, size_t end, Take take) const;
    // Inlined, so that a mesh's corners stay in registers: most triangles of a fine mesh end here.
    [[gnu::always_inline]] Verdict PrepareTriangle(Vec3f top, Vec3f middle, Vec3f bottom, Vec3f normal,
                                                   bool isUnitNormal, IVColor edgeOn, IVColor facing,
                                                   Prepared& prepared) const;
    /// Draws the rows from `firstRow` up to `endRow`.
    template <RasterMode Mode>
    void ScanRows(const Prepared& triangle, int firstRow, int endRow);
    template <RasterMode Mode>
    void ScanHalf(const Facet& facet, Edge& longEdge, Vec3f from, Vec3f to, bool upper, int firstRow,
                  int endRow);
    template <RasterMode Mode>
    void FillSpan(const Facet& facet, int row, int64_t left, int64_t right, float rowDepth);
    bool TrimSpan(const Facet& facet, int row, int64_t& left, int64_t& right, float rowDepth) const;

    bool ClipLineToPlane(Vec3f& from, Vec3f& to) const;
    void RunX(Vec3f from, Vec3f to, uint32_t colour);
    void RunY(Vec3f from, Vec3f to, uint32_t colour);
    void PlotLinePixel(int column, int row, float depth, uint32_t colour);
    void PlotMarkerPixel(int column, int row, float depth, uint32_t colour);

    [[nodiscard]] uint32_t GetBackground(int row, bool stopAtLastBand) const;
    void ShadeIndexed();
    void ShadeTrueColour();
    void ResolveFragments();

    RasterMode m_mode = RasterMode::Indexed;
    std::span<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    std::vector<float> m_depths;
    /// In the transparent mode, in place of the depths. A pixel's fragments count only while it is marked;
    /// until then it stands for the template.
    std::vector<Fragments> m_fragments;
    std::vector<uint8_t> m_hasFragments;
    Fragments m_template{};

    float m_farthest = kLargestFloat;
    float m_nearest = kNoDepth;
    bool m_clipping = false;
    MDepthPlane m_clipPlane;
    bool m_drawEdges = false;
    IVColor m_edgeColour;
    IVColor m_edgeOnColour;
    IVColor m_facingColour;
    IVColor m_fill;
    float m_minimumBrightness = 1;
    std::vector<MDepthRamp> m_ramps;
    /// Kept from frame to frame, so that no frame has to allocate.
    std::vector<MeshChunk> m_chunks;
};
