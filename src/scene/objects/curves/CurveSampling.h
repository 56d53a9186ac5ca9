#pragma once

#include "core/geometry/Vec.h"

#include <functional>
#include <span>
#include <vector>

/// The point of a curve at a parameter.
using CurveFunction = std::function<Vec3d(double)>;

/// No curve gets many more samples, whatever its size and however small the tolerance.
inline constexpr int kMostCurveSamples = 100000;

/// Halves the intervals between the parameters until each midpoint lies within the tolerance of its chord.
void RefineParameters(std::vector<double>& parameters, const CurveFunction& curve, double tolerance);

/// Drops the inner parameters whose point coincides with a neighbour's. The two ends stay.
void RemoveCoincidentParameters(std::vector<double>& parameters, const CurveFunction& curve);

/// Where a polyline meets a plane.
struct MPolylineCut {
    /// Where it goes through between two points.
    std::vector<Vec3f> crossings;
    /// The segments that lie in it.
    std::vector<std::pair<Vec3f, Vec3f>> segments;
};

/// Cuts with the plane on which a coordinate has the value. Points nearer than the tolerance lie in it; a
/// single such point leaves no trace.
[[nodiscard]] MPolylineCut CutPolyline(std::span<const Vec3f> points, int axis, float value, float tolerance);
