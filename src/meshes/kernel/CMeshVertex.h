#pragma once

#include "core/geometry/Vec.h"

/// How the triangles lie around a vertex. Any change of them makes it Unknown again.
enum class FanClass : uint8_t {
    Unknown,
    /// One closed fan.
    Interior,
    /// One open fan.
    Border,
    /// No triangles.
    Unused
};

/// A vertex of an MTriangleMesh. Only the mesh moves it; the public fields are notes of the algorithms.
class CMeshVertex {
public:
    explicit CMeshVertex(Vec3i position)
        : m_position(position)
    {
    }

    /// In mesh units.
    [[nodiscard]] Vec3i GetPosition() const { return m_position; }
    [[nodiscard]] uint32_t GetTriangleCount() const { return m_referenceCount; }

    /// Belongs to whichever algorithm is walking the mesh, which clears it first.
    uint16_t mark = 0;
    /// How many users have entered the vertex (see MAxisFrame); cleared with the mark.
    uint8_t nesting = 0;
    FanClass fanClass = FanClass::Unknown;

private:
    friend class MTriangleMesh;
    /// Which builds a mesh in place on all cores.
    friend class MFacetImport;

    Vec3i m_position;
    // The vertex's slice of the mesh's table of triangle references.
    uint32_t m_firstReference = 0;
    uint32_t m_referenceCount = 0;
    uint32_t m_referenceCapacity = 0;
};

/// The position as floats, still in mesh units.
[[nodiscard]] inline Vec3f Vec3FromIntPoint(const CMeshVertex& vertex)
{
    return vertex.GetPosition().As<float>();
}
