#pragma once

#include "meshes/MTriangleMesh.h"
#include "meshes/files/MMeshCodeSteps.h"
#include "scene/base/IVDependency.h"
#include "scene/parameters/IVParBaseLine.h"
#include "scene/parameters/IVParClip.h"
#include "scene/parameters/IVParTriangle.h"

#include <memory>
#include <optional>

/// In which pass the borders of the holes in a mesh are drawn.
enum class BorderMode : int32_t { None = 0, In2D = 1, In3D = 2 };

/// How a mesh is drawn.
class IVParSTLData : public IVParTriangle, public IVParBaseLine, public IVParClip {
    M_DECLARE_PERSISTENT(IVParSTLData)

    // The bits of drawFlags.
    static constexpr int32_t kShaded = 1;
    static constexpr int32_t kFeatureEdges = 2;
    /// On its own: nothing but the bounding box, in the 2D pass.
    static constexpr int32_t kBoxOnly = 8;

    IVParSTLData();

    int32_t drawFlags = kShaded | kFeatureEdges;
    BorderMode borderMode = BorderMode::None;
    /// Stored, but without effect.
    int32_t reserved = 2;
    IVColor edgeColour = IVColor::White;
    IVColor shadedEdgeColour = IVColor::Black;
    IVColor boxColour{255, 255, 255, 255};
    IVColor borderColour{255, 255, 255, 255};
};

/// A triangle mesh as a scene object. Its local coordinates are mesh units.
class IVSTLData : public IVDependency {
    M_DECLARE_PERSISTENT(IVSTLData)

    IVSTLData() { SetKindMask(DrawPass::Raster | DrawPass::Buffer2D); }

    [[nodiscard]] MTriangleMesh& GetMesh() { return m_mesh; }
    [[nodiscard]] const MTriangleMesh& GetMesh() const { return m_mesh; }
    /// Starts the walk of the stored form over the triangles as they are now, on a thread of its own, for a
    /// caller that is about to move the vertices and keep the triangles (smoothing). The next write takes
    /// its steps, waiting for them if need be, when the mesh still has those triangles; otherwise, and after
    /// that write, the mesh is encoded as always. The bytes are the same either way.
    void PrepareWrite();

    [[nodiscard]] bool Read(MFileStream& stream) override;
    /// Reads a body of that version, and builds the topology.
    [[nodiscard]] bool ReadMesh(MFileStream& stream, uint8_t version);
    /// Copies the mesh's name, but not its triangles.
    void CopyFrom(const MDynBase& source) override;

    [[nodiscard]] Box3f GetBox3D() const override;
    void ApplyTransform(const MTransform& transform) override { m_mesh.Transform(transform); }
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override;
    bool Draw(IVEngine& engine, IVPar* par) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

    bool AddPopupItems(IVPar*, MPopupMenu&, int) override { return false; }
    /// Of the meshes in a scene only the nearest is hit.
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    bool OnUpdateCommandUI(MPopupItem&, IVPar*, IVEngine&) override { return true; }

private:
    /// Every mesh's hit test asks all the others about the same point.
    struct LastDistance {
        uint64_t revision = 0;
        Vec3f point;
        double distance = 0;
    };

    double GetDistanceTo(Vec3f point);
    void RasterGroups(IVEngine& engine, const MEdgeGroupList& groups, IVColor colour) const;

    struct PreparedWrite;

    /// The steps of a walk that PrepareWrite() started, when they fit the mesh as it is now.
    [[nodiscard]] std::optional<MMeshCodeSteps> TakePreparedSteps() const;

    /// Mutable for the coder, which takes a mesh that it may change.
    MTriangleMesh m_mesh;
    /// Used up by the write that takes it.
    mutable std::shared_ptr<PreparedWrite> m_prepared;
    LastDistance m_lastDistance;
};
