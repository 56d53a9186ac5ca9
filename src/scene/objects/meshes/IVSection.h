#pragma once

#include "meshes/queries/MMeshSection.h"
#include "scene/base/IVDependency.h"
#include "scene/parameters/IVParBaseLine.h"

#include <list>

class IVParSection : public IVParBaseLine {
    M_DECLARE_PERSISTENT(IVParSection)

    IVParSection() { line.colour = IVColor::Red; }

    [[nodiscard]] bool Read(MFileStream& stream) override { return ReadOrSkipFlatChunk(stream); }
};

/// The outline along which a plane cuts a mesh. The mesh is its first supplier, an IVSTLData, and its local
/// coordinates are that mesh's units.
///
/// All panes take turns with one section, so it keeps the cuts of the planes that were asked for last. It
/// cuts only when its contours are read.
class IVSection : public IVDependency {
    M_DECLARE_PERSISTENT(IVSection)

    IVSection() { SetKindMask(DrawPass::Buffer2D); }

    /// The normal may have any length. There are no contours until Update().
    void SetPlane(Vec3f point, Vec3f normal);

    /// From now on the contours are the cut of the mesh with the plane.
    void Update() { m_hasContours = true; }
    /// Valid until the next call on the section.
    [[nodiscard]] const std::vector<MSectionContour>& GetContours() const;
    void FreeContours();

    /// Copies the plane, but not the contours.
    void CopyFrom(const MDynBase& source) override;
    /// That of the mesh.
    [[nodiscard]] Box3f GetBox3D() const override;
    /// Moves the plane, and updates.
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParSection>(); }
    /// In any pass. The engine's object transform must start from mesh units.
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

private:
    struct Cut {
        Vec3f point;
        Vec3f normal;
        MMeshSection section{};
    };

    Vec3f m_point;
    Vec3f m_normal;
    bool m_hasContours = false;
    /// The one that was used last comes first.
    mutable std::list<Cut> m_cuts;
};
