#pragma once

#include "scene/base/IVObjectMouse.h"

#include <span>
#include <vector>

/// The inverted polyline that follows the mouse during a drag. It is a copy in device coordinates, so the
/// object stays whole until it takes the result on release, and a drag that never ends does no harm.
class MRubberBand {
public:
    static constexpr int kAllPoints = -1;

    /// Takes hold of one point, which is shown joined to its neighbours, or of all. They are in the
    /// coordinates of the engine's current object.
    void Begin(const MMouseEvent& press, std::span<const Vec3f> points, int held);
    [[nodiscard]] bool IsActive() const { return !m_start.empty(); }
    [[nodiscard]] int GetHeldPoint() const { return m_held; }

    /// As far as the mouse has come since the press, in depth too.
    void Follow(const MMouseEvent& event);
    /// Parallel to the screen: one point goes to that place, and all go as far as it is from the press.
    void SlideTo(Vec2f place, const IVEngine& engine);

    /// Takes the band away and moves the held ones of the object's points. Answers by how much.
    Vec3f End(const MMouseEvent& release, std::span<Vec3f> points);
    /// The engine has painted over whatever was inverted.
    void OnRedrawn(const IVEngine& engine);

private:
    [[nodiscard]] bool Holds(int index) const { return m_held == kAllPoints || index == m_held; }
    void SetOffset(Vec3f offset, const IVEngine& engine);
    void Show(const IVEngine& engine, bool shown);

    std::vector<Vec3f> m_start;
    int m_held = kAllPoints;
    Vec3f m_press;
    Vec3f m_offset;
    /// Only compared.
    const IVEngine* m_shownIn = nullptr;
};
