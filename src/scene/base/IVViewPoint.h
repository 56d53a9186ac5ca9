#pragma once

#include "core/geometry/MRect.h"
#include "core/geometry/MTransform.h"
#include "core/object/MDynBase.h"
#include "scene/base/Box2f.h"

/// From where a scene is seen: it is turned about the centre, the centre is moved onto the target, and the
/// window is what shows. Every setter marks the view point changed, which makes the engine redraw.
class IVViewPoint : public virtual MDynBase {
    M_DECLARE_PERSISTENT(IVViewPoint)

    static constexpr Box2f kDefaultWindow{{0, 0}, {300, 200}};

    void SetCenter(Vec3f centre) { SetCenterAndTarget(centre, centre); }
    void SetCenterAndTarget(Vec3f centre, Vec3f target);
    /// In degrees about x, y and z.
    void SetRotation(Vec3f angles);
    void SetWindow(const Box2f& window);

    [[nodiscard]] Vec3f GetCenter() const { return m_centre; }
    [[nodiscard]] Vec3f GetTarget() const { return m_target; }
    [[nodiscard]] Vec3f GetRotation() const { return m_rotation; }
    [[nodiscard]] const Box2f& GetWindow() const { return m_window; }
    /// From scene coordinates into view units.
    [[nodiscard]] const MTransform& GetViewTransform() const { return m_transform; }
    /// From scene coordinates into pixels, at the largest uniform scale that shows the whole window. The
    /// corners are the first and the last pixel of the output, and `aspect` is the size of one pixel.
    [[nodiscard]] MTransform GetViewportMatrix(MPoint first, MPoint last, Vec2f aspect = {1, 1}) const;

    [[nodiscard]] bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed = true) { m_changed = changed; }

    void CopyFrom(const MDynBase& source) override;

private:
    void UpdateTransform();

    Vec3f m_rotation;
    Vec3f m_centre;
    Vec3f m_target;
    Box2f m_window = kDefaultWindow;
    bool m_changed = true;
    MTransform m_transform;
};
