#pragma once

#include "meshes/solids/MeshSolids.h"
#include "scene/interaction/MShapeDialogs.h"
#include "scene/objects/meshes/IVSTLBased.h"

#include <functional>

/// What the planes, spheres, cones and cylinders share: a mesh that is made about the origin and then put in
/// its place. It is no registered class, so it adds nothing to their chunks.
class IVSolid : public IVSTLBased {
public:
    /// The solid was fitted on its one supplier, and is never computed from it again.
    static constexpr int32_t kAttachedMode = 1;

    /// Does nothing to a solid that is not free.
    void AttachSource(const MDynHandle& source) { AttachIfFree(source, kAttachedMode); }

    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override { return GetShapeCursor(event); }
    bool OnCommand(PopupCommand command, IVPar*, IVEngine& engine) override
    {
        return OnShapeCommand(command, engine);
    }

protected:
    /// By how much a rotation or a uniform scaling changes lengths.
    [[nodiscard]] static float GetScale(const MTransform& transform)
    {
        return Length(transform.GetLinear().GetColumn(0));
    }

    /// The first step of a rebuild.
    MTriangleMesh& BeginMesh();

    /// Runs the solid's dialog; after OK the solid takes the edited values and is rebuilt.
    template <class Values, class Take>
    bool EditAndRebuild(const Values& values, Take take)
    {
        const std::optional<Values> edited = EditShape(values);
        if (!edited)
            return false;
        take(*edited);
        Rebuild(kDisplayAccuracy);
        return true;
    }

    /// A hit when something was drawn under the mouse and lies within reach of the surface. `distance` gives
    /// the distance of a point, in the solid's coordinates, from the surface; its sign does not matter.
    [[nodiscard]] static int HitNearSurface(const MMouseEvent& event,
                                            const std::function<float(Vec3f)>& distance);
    void PlaceMesh(Vec3f direction, Vec3f point) { MeshPlace(GetMesh(), direction, point); }
};
