#pragma once

#include "fitting/freeform/NurbsCurveData.h"
#include "nurbs/KvtNurbs.h"

#include <span>

// What curves, surfaces and their fits share in calling the NURBS library.

[[nodiscard]] inline bool IsNurbsError(int status)
{
    const char* message = nullptr;
    return NURBS_ERROR_HANDLING(&message, status);
}

[[nodiscard]] inline bool IsKnotVectorComplete(std::span<const double> knots, int order,
                                               int controlPointCount)
{
    return order >= 1 && controlPointCount >= order
           && std::ssize(knots) == int64_t{controlPointCount} + order;
}

/// Unlike std::clamp(), defined for a range that a damaged file has turned round.
[[nodiscard]] inline double ClampParameter(double value, double lowest, double highest)
{
    return std::min(std::max(value, lowest), highest);
}

[[nodiscard]] inline Vec3d VectorAt(std::span<const double> values, size_t offset)
{
    return {values[offset], values[offset + 1], values[offset + 2]};
}
