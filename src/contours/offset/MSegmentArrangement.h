#pragma once

#include "contours/rings/MPointRing.h"

#include <map>
#include <unordered_map>

/// Finds the outline of what closed loops of segments cover, however they cross and overlap. A clockwise loop
/// covers its inside once, and a counter-clockwise one takes that away again. Every decision is exact; only
/// the points of the result are truncated.
class MSegmentArrangement {
public:
    /// Together the segments must make closed loops.
    void AddSegment(Vec2i from, Vec2i to);
    /// Clockwise around what is covered at least once, and counter-clockwise around its holes. Loops that
    /// touch in a point stay apart. Call it once.
    [[nodiscard]] MNodeList BuildOutline();

private:
    /// `whole` + `part` / `denominator`, in lowest terms and with parts from 0 up to the denominator.
    struct Point {
        Vec2i whole;
        Vec2<int64_t> part;
        int64_t denominator = 1;

        bool operator==(const Point&) const = default;
    };
    struct PointHash {
        size_t operator()(const Point& point) const;
    };
    struct Segment {
        Vec2i from;
        Vec2i to;

        [[nodiscard]] Vec2<int64_t> GetStep() const { return to.As<int64_t>() - from.As<int64_t>(); }
        [[nodiscard]] int32_t GetLow(int axis) const { return std::min(from[axis], to[axis]); }
        [[nodiscard]] int32_t GetHigh(int axis) const { return std::max(from[axis], to[axis]); }
    };
    /// A point of a segment, that fraction of the way along it.
    struct Split {
        size_t segment;
        int64_t numerator;
        int64_t denominator;
    };
    struct MArrVertex {
        Point point;
        /// Once they are sorted: counter-clockwise, starting at -x.
        std::vector<size_t> edges;
        bool visited = false;
    };
    struct MArrEdge {
        size_t from;
        size_t to;
        /// That of the segment, which is exact.
        Vec2<int64_t> direction;
        /// How much more often the right side is covered than the left.
        int weight = 1;
        /// How often the left side is covered.
        int winding = 0;
        bool walked = false;

        [[nodiscard]] bool IsOutline() const { return winding <= 0 && winding + weight > 0; }
    };

    void FillBands();
    [[nodiscard]] std::vector<Split> FindSplits() const;
    void Intersect(size_t first, size_t second, std::vector<Split>& splits) const;
    void SplitAtIntersections();
    [[nodiscard]] size_t GetVertex(const Point& point);
    [[nodiscard]] static Point PointAlong(const Segment& segment, const Split& split);
    /// Merges it with one between the same vertices.
    void AddEdge(size_t from, size_t to, Vec2<int64_t> direction);

    void SortAround(size_t vertex);
    void ComputeWindings();
    /// Just to the left of the point, and by still less above it.
    [[nodiscard]] int RayWinding(const Point& point) const;
    /// Goes round a vertex from one of its edges; `winding` is that just clockwise of it.
    void PropagateWinding(size_t vertex, size_t firstPlace, int winding);
    [[nodiscard]] size_t FindPlace(size_t vertex, size_t edge) const;
    [[nodiscard]] bool WalkRing(size_t start, MPointRing& ring);

    std::vector<Segment> m_segments;
    /// The segments that reach into each horizontal band, by their lowest x.
    std::map<int32_t, std::vector<size_t>> m_bands;
    std::vector<MArrVertex> m_vertices;
    std::unordered_map<Point, size_t, PointHash> m_vertexIndex;
    std::vector<MArrEdge> m_edges;
};
