#pragma once

#include "dental/MRubberBand.h"
#include "scene/objects/meshes/IVSTLBased.h"

class IVParTube : public IVParSTLBased {
    M_DECLARE_CLASS(IVParTube)
};

/// A solid of one radius around a polyline. A slice that cuts it also shows the points that lie in that
/// slice, and they can be dragged there.
class IVTube : public IVSTLBased {
    M_DECLARE_PERSISTENT(IVTube)

    /// The hit codes.
    enum Grip : int { kPoint = 1, kSegment = 3 };

    IVTube();

    [[nodiscard]] const std::vector<Vec3f>& GetPath() const { return m_path; }
    void SetPath(std::vector<Vec3f> path);
    [[nodiscard]] float GetRadius() const { return m_radius; }
    /// The accuracy of the mesh becomes a hundredth of it.
    void SetRadius(float radius);
    /// A path that gives no solid leaves the mesh as it is.
    void BuildMesh();

    /// The label, the radius and the colour.
    bool EditProperties() override;
    void ApplyTransform(const MTransform& transform) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    /// Adds or deletes a point where the tube was last hit.
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;

protected:
    /// A path needs two points.
    [[nodiscard]] bool CanDeletePoint() const { return m_path.size() > 2; }

private:
    [[nodiscard]] bool HasHitPoint() const { return m_hitIndex >= 0 && m_hitIndex < std::ssize(m_path); }
    void DrawPathInSlice(const IVEngine& engine, MDeviceContext& dc) const;

    std::vector<Vec3f> m_path;
    float m_radius = 1;
    float m_accuracy = 0.01f;
    /// The corners of the path are rounded.
    bool m_caps = true;
    /// The point, or the end of the segment, that was hit last; -1 after a miss.
    int m_hitIndex = -1;
    MRubberBand m_drag;
};
