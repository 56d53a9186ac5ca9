#pragma once

#include "meshes/kernel/MeshIds.h"

#include <array>
#include <cstddef>
#include <vector>

class MTriangleMesh;

// The plan of smoothing: which vertices move, with which rings, in which order and on which core. Vertices
// are named by their places in the mesh's vertex order (MVertexOrder), so that a pass reads its positions
// nearly in sequence instead of all over the mesh. Nothing of the plan changes from pass to pass.

/// The most neighbours of a vertex that moves.
inline constexpr size_t kLargestRing = 100;
/// Places to a tile: enough that the reach of most tiles is a few tiles on, and few enough that the passes
/// can follow each other closely.
inline constexpr size_t kTilePlaces = 1 << 11;

/// One step of a pass: two vertices that move at once, one in each lane of the arithmetic, or one vertex
/// that moves alone and fills both lanes. Two that move together are no neighbours, so that neither would
/// have seen the other move; a vertex whose predecessor in the order is its neighbour moves alone.
struct MoveStep {
    /// The places of the vertices of lanes 0 and 1; the same place twice for a vertex that moves alone.
    std::array<uint32_t, 2> centres;
    /// The sizes of their rings.
    std::array<uint8_t, 2> sizes;
    /// The larger size. Each ring is filled up to it with its centre, which adds nothing to the mean.
    uint8_t length;

    [[nodiscard]] bool MovesAlone() const { return centres[0] == centres[1]; }
};

/// The steps of a run of places in the order, which one core moves by one pass.
struct Tile {
    std::vector<MoveStep> steps;
    /// Pair k of a step holds the places of the k-th neighbours of its two lanes.
    std::vector<uint32_t> neighbours;
    uint32_t vertexCount = 0;
    /// No later tile holds a neighbour of a vertex of this one, nor a vertex that reads one of them.
    uint32_t lastReach = 0;
};

/// The vertices that may move, in the order in which they do, with their rings, cut into tiles.
///
/// A pass moves the vertices as if one after the other in the order, each seeing the moves before it, so
/// each pass moves its tiles in order. The next pass may move a tile as soon as this one has moved every
/// tile up to the tile's reach: by then all vertices that read the tile's vertices have done so, and all
/// that it reads have moved. So the passes follow each other over the mesh on several cores, and every
/// vertex sees what it would see on one.
struct MovePlan {
    /// The vertex at each place.
    std::vector<VertexId> order;
    std::vector<Tile> tiles;
    size_t vertexCount = 0;
};

/// The vertices that move are those whose first triangle lies in a closed fan of at most kLargestRing
/// triangles that joins only by regular edges; the others, borders among them, stay.
[[nodiscard]] MovePlan PlanMoves(const MTriangleMesh& mesh);
