#pragma once

#include "fitting/models/CCylinder.h"
#include "fitting/models/CPlane.h"
#include "fitting/models/CSphere.h"
#include "fitting/models/MCone.h"
#include "meshes/traversal/MMeshTraversal.h"

#include <functional>

enum class MeshFitKind : uint8_t { Plane = 0, Cylinder = 1, Sphere = 2, Cone = 3 };

// What was found. Positions and radii are in mesh units, and directions have unit length.

struct MFittedPlane {
    Vec3f point;
    Vec3f normal;
};

struct MFittedCylinder {
    Vec3f point;
    Vec3f axis;
    float radius = 0;
};

struct MFittedSphere {
    Vec3f centre;
    float radius = 0;
};

/// Recognises a primitive around one picked triangle. A region grows from there over the triangles that stay
/// within 0.1 mm of the primitive and bend by less than 26 degrees, and the primitive is refitted to the
/// region's vertices after each pass. The mesh keeps its shape, but its marks are used.
class CMeshFit final : public MMeshTraversal {
public:
    CMeshFit();

    /// The mesh must stay as it is until the result has been read.
    void SetInput(TriangleId seed, MTriangleMesh* mesh);
    /// The fewest vertices that make a cylinder or a sphere; 100 unless set.
    void SetMinimumPoints(int count) { m_minimumPoints = count; }

    /// False, without a message and with an empty region, when there is no such primitive at the seed.
    [[nodiscard]] bool Fit(MeshFitKind kind);

    [[nodiscard]] MFittedPlane GetPlane() const;
    [[nodiscard]] MFittedCylinder GetCylinder() const;
    [[nodiscard]] MFittedSphere GetSphere() const;
    /// Such as "Cylinder3". The number counts the program's attempts of that kind.
    [[nodiscard]] const std::string& GetName() const { return m_name; }

    /// Replaces the content and the name of another mesh by the region's; null is ignored.
    void CreateResultMesh(MTriangleMesh* target) const;
    /// Leaves the region mark on exactly the triangles of the region.
    void ResetRegion();

private:
    using DistanceFunction = std::function<double(const Vec3d&)>;
    using Condition = std::function<bool()>;

    void CountVisit(VertexId vertex) override;

    [[nodiscard]] bool GrowPrimitive(MeshFitKind kind);
    [[nodiscard]] bool GrowPlane();
    [[nodiscard]] bool GrowCylinder();
    [[nodiscard]] bool GrowSphere();
    [[nodiscard]] bool GrowCone();

    /// Takes the smoothest neighbours, until there is enough of a curved surface for a first fit.
    [[nodiscard]] bool GrowSeed();
    /// The direction across the region's normals.
    [[nodiscard]] std::optional<CPoint3> EstimateAxis() const;
    /// Passes and refits in turn, until the region stops growing. Fails once the model fits badly or
    /// `isPlausible` says no.
    template <class Model>
    [[nodiscard]] bool GrowAlong(Model& model, const Condition& isPlausible = {});
    [[nodiscard]] bool RunPass(const DistanceFunction& distance, const Condition& isPlausible);
    /// The cosine of the bend at the gate, or 0 when a triangle is missing. Leaves the tip of the one beyond.
    [[nodiscard]] double GetNormalAgreement();
    [[nodiscard]] bool TakeGate() { return CanStep(GateSide::Outer) && ApplyStep(); }

    [[nodiscard]] Vec3d GetMillimetres(VertexId vertex) const;
    void ClearRegionMarks();
    void CopyRegion(MTriangleMesh& target) const;

    TriangleId m_seed = kNoTriangle;
    int m_minimumPoints = 100;
    std::string m_name;

    /// The region's vertices while it grows, and for each vertex of the mesh whether it is among them.
    CPointList m_points;
    std::vector<bool> m_isMeasured;
    /// CPointList::DiameterFromFirst(), kept up to date.
    double m_extent = 0;

    CPlane m_plane;
    CCylinder m_cylinder;
    CSphere m_sphere;
    MCone m_cone;
};
