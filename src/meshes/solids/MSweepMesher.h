#pragma once

#include "meshes/MTriangleMesh.h"

/// Builds a closed tube around a path, with mitred joints and, unless the path is closed, flat ends. Lengths
/// are mesh units. A tolerance is the largest gap between a chord and its arc; it counts as at least 1 and at
/// most the radius.
class MSweepMesher {
public:
    /// A point that repeats the last one is ignored.
    void AddPathPoint(Vec3d point);
    void SetClosed(bool closed) { m_closed = closed; }
    [[nodiscard]] const std::vector<Vec3d>& GetPath() const { return m_path; }

    void BuildTube(int32_t radius, int32_t tolerance);
    /// First replaces each corner of the path by an arc, of a smaller radius where the segments are short.
    void BuildTubeWithCaps(int32_t radius, int32_t tolerance, int32_t bendRadius, int32_t arcTolerance);
    /// The tube that was built last, with its bounds and topology; null when there is none.
    [[nodiscard]] std::unique_ptr<MTriangleMesh> TakeMesh();

private:
    void NewMesh();
    void RemoveRepeatedPoints();
    void RoundCorners(int32_t bendRadius, int32_t arcTolerance);
    void SweepRings(int32_t radius, int ringSize);

    std::vector<Vec3d> m_path;
    bool m_closed = false;
    std::unique_ptr<MTriangleMesh> m_mesh;
};
