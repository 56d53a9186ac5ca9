/*
 * Fits a circle from running sums alone: Add() gathers them without storing a point, and Solve()
 * changes nothing, so points may be added after it.
 */
#include "core/geometry/MCircleFitSums.h"

#include "core/geometry/Algebra.h"

void MCircleFitSums::Add(Vec2d point)
{
    ++m_count;
    m_sum += point;
    m_squares += {point.x * point.x, point.y * point.y};
    m_xy += point.x * point.y;
    m_cubes += point * Dot(point, point);
}

MCircle2D MCircleFitSums::Solve() const
{
    constexpr MCircle2D kNoCircle{{}, kLargestDouble};
    if (m_count < 3)
        return kNoCircle;

    const Vec2d mean = m_sum / m_count;
    const double squares = m_squares.x + m_squares.y;
    // Taking the sums about the mean leaves two equations for the centre. Points (0,0), (2,0) and
    // (0,2) give the centre (1,1) and the squared radius 2.
    const std::optional<Vec2d> centre =
        Solve2x2(m_squares.x - m_sum.x * mean.x, m_xy - m_sum.x * mean.y, m_squares.y - m_sum.y * mean.y,
                 (m_cubes - mean * squares) / 2);
    if (!centre)
        return kNoCircle;
    // Rounding may bring this just below 0, whose root would be NaN.
    const double squaredRadius = (squares - 2 * Dot(m_sum, *centre)) / m_count + Dot(*centre, *centre);
    return {*centre, std::sqrt(std::max(squaredRadius, 0.0))};
}
