#pragma once

#include "core/geometry/MTransform.h"

#include <span>
#include <vector>

class MFileStream;

// What the free-form curve and surface do alike with their knots and their control points (w x, w y, w z, w).

/// The start, and every knot up to the end that exceeds the break before it by more than the tolerance.
[[nodiscard]] std::vector<double> GetKnotBreaks(std::span<const double> knots, double start, double end,
                                                double tolerance);
[[nodiscard]] Box3f GetControlBox(std::span<const double> points);
void TransformControlPoints(std::span<double> points, const MTransform& transform);
/// False when the stream holds fewer, or when one of them is not finite.
[[nodiscard]] bool ReadFiniteDoubles(MFileStream& stream, std::vector<double>& values, int64_t count);
