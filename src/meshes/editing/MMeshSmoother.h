#pragma once

class MTriangleMesh;

/// Moves each vertex toward a weighted mean of its neighbours, unless that would fold the surface. Vertices
/// on a border stay. The normals are left to the caller (MTriangleMesh::ComputeNormals). The work is shared
/// among the cores, with the result of one.
class MMeshSmoother {
public:
    virtual ~MMeshSmoother() = default;

    /// A pass moves a vertex by factor / (factor + 1) of the way. A null mesh means that of the last run.
    /// False when there is no mesh or it has no vertices, and when the user presses Abort, which the passes
    /// heed between each few tiles and which leaves the mesh as it was.
    bool Run(MTriangleMesh* mesh, int passCount = 1, float factor = 0.5f);

protected:
    virtual bool Smooth();

private:
    MTriangleMesh* m_mesh = nullptr;
    int m_passCount = 1;
    float m_factor = 0.5f;
};
