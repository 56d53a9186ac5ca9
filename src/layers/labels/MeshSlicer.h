#pragma once

#include "core/geometry/Vec.h"
#include "meshes/kernel/MeshIds.h"

#include <optional>
#include <vector>

class MMeshTriangle;
class MTriangleMesh;

/// Cuts a mesh with a horizontal plane by walking from triangle to triangle, so that the cut comes out in
/// order. What only touches the plane from above is not cut.
class MeshSlicer {
public:
    /// The ends of successive segments. Around a closed solid the last point repeats the first.
    using Chain = std::vector<Vec2i>;

    /// The height is in mesh units. The mesh must outlive the slicer.
    MeshSlicer(const MTriangleMesh& mesh, int32_t height);

    /// Those that meet the plane and have not been walked yet.
    [[nodiscard]] int CountCutTriangles() const;
    /// Uses the cut triangles up.
    [[nodiscard]] std::vector<Chain> Slice();

private:
    /// Where the cut meets the border of a triangle.
    struct Port {
        bool isVertex;
        /// Of the corner or the edge.
        int index;

        bool operator==(const Port&) const = default;
    };
    struct Cut {
        enum class State : uint8_t { Apart, Crossed, InPlane, Used };

        State state = State::Apart;
        /// Of a crossed triangle.
        Port entry{};
        Port exit{};
    };
    struct Place {
        TriangleId triangle;
        Port port;
    };

    [[nodiscard]] Cut ClassifyTriangle(const MMeshTriangle& triangle) const;
    [[nodiscard]] Vec2i IntersectEdge(const MMeshTriangle& triangle, int edge) const;
    [[nodiscard]] Vec2i GetPoint(Place place) const;
    /// Both return where the segment leaves its triangle.
    Place StartSegment(TriangleId triangle, Chain& chain);
    Place ContinueSegment(Place entry, Chain& chain);
    /// Where the cut enters the next unused triangle.
    [[nodiscard]] std::optional<Place> FindEntry(Place exit) const;

    const MTriangleMesh& m_mesh;
    int32_t m_height;
    std::vector<Cut> m_cuts;
};
