#pragma once

#include "core/geometry/Vec.h"

struct MCircle2D {
    Vec2d centre;
    double radius = 0;
};

/// Running sums for the algebraic least-squares circle through points of a plane.
class MCircleFitSums {
public:
    void Reset() { *this = {}; }
    void Add(Vec2d point);
    [[nodiscard]] int32_t GetCount() const { return m_count; }

    /// Fewer than three points, or points on one line, give the largest double as the radius.
    [[nodiscard]] MCircle2D Solve() const;

private:
    int32_t m_count = 0;
    Vec2d m_sum;
    Vec2d m_squares;
    double m_xy = 0;
    /// The sums of x (x^2 + y^2) and y (x^2 + y^2).
    Vec2d m_cubes;
};
