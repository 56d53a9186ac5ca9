#pragma once

#include "scene/base/IVObjectMouse.h"

#include <span>
#include <vector>

/// The inverted polyline that follows the mouse during a drag. It is a copy in device coordinates, so the
/// object stays whole until it takes the result on release, and a drag that never ends does no harm.
class MRubberBand {
public:
    /// The points are in the coordinates of the engine's current object.
    void Begin(const MMouseEvent& press, std::span<const Vec3f> points);
    [[nodiscard]] bool IsActive() const { return !m_points.empty(); }

    // In device coordinates. Each move draws the band anew.
    [[nodiscard]] Vec3f GetPoint(int index) const { return m_points[index]; }
    /// The point keeps its depth.
    void MovePointTo(int index, Vec2f position, const IVEngine& engine);
    /// As far as the mouse has come since the press, in depth too.
    void FollowWithPoint(int index, const MMouseEvent& event);
    void FollowWithAll(const MMouseEvent& event);
    /// The same, but parallel to the screen.
    void SlideAll(const MMouseEvent& event);

    /// Takes the band away, and answers how far a point has come in the object's coordinates.
    [[nodiscard]] Vec3f End(int index, const MMouseEvent& release);
    /// The engine has painted over whatever was inverted.
    void OnRedrawn(const IVEngine& engine);

private:
    void Shift(size_t first, size_t end, Vec3f offset, const IVEngine& engine);
    void Show(const IVEngine& engine, bool shown);

    std::vector<Vec3f> m_start;
    std::vector<Vec3f> m_points;
    Vec3f m_press;
    /// Only compared.
    const IVEngine* m_shownIn = nullptr;
};
