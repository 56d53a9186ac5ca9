#pragma once

#include "core/geometry/Vec.h"

#include <vector>

class MTriangleMesh;

/// A chain of points in mesh units. A closed one does not repeat its first point; an open one runs from
/// border to border.
struct MSectionContour {
    std::vector<Vec3f> points;
    bool closed = false;
};

/// The lines along which a plane cuts a mesh.
class MMeshSection {
public:
    /// The point is in mesh units and the normal may have any length. A vertex on the plane counts as above
    /// it. Asking again for the same plane of an unedited mesh costs nothing, nor does a plane beside its
    /// bounds.
    void Cut(const MTriangleMesh& mesh, Vec3f normal, Vec3f point);
    void FreeContours();
    /// Forgets the plane too.
    void Reset() { *this = {}; }

    [[nodiscard]] const std::vector<MSectionContour>& GetContours() const { return m_contours; }

private:
    void Section(const MTriangleMesh& mesh);

    /// The plane holds the points p with normal . p = constant.
    Vec3f m_normal;
    float m_constant = 0;
    /// Of the mesh that the contours belong to; 0 for none.
    uint64_t m_revision = 0;
    std::vector<MSectionContour> m_contours;
};
