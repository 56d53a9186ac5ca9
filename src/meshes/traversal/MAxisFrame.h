#pragma once

#include "core/geometry/Vec.h"
#include "meshes/kernel/MeshIds.h"

class MTriangleMesh;

/// A change of axes that lays a part of a mesh flat.
class MAxisFrame {
public:
    /// The permutations are named after what Project() makes of (x, y, z).
    enum class Type { XYZ, YXZ, YZX, ZYX, ZXY, XZY, Direction };

    MAxisFrame() = default;
    explicit MAxisFrame(Type type)
        : m_type(type)
    {
    }
    /// The frame whose third axis is this unit direction. One along z changes nothing.
    explicit MAxisFrame(Vec3d direction)
        : m_type(Type::Direction)
        , m_direction(direction)
    {
    }

    /// The first two coordinates of the result are the projection.
    [[nodiscard]] Vec3d Project(Vec3d point) const;
    /// Move a vertex into the frame and back, truncating. Calls nest: only the outermost pair moves it.
    void Enter(MTriangleMesh& mesh, VertexId vertex) const;
    void Leave(MTriangleMesh& mesh, VertexId vertex) const;

private:
    Type m_type = Type::XYZ;
    Vec3d m_direction;
};
