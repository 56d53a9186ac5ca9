#pragma once

#include "fitting/freeform/NurbsSurfaceData.h"

#include <span>
#include <string>

// Least-squares fits of free-form shapes to points in millimetres. The target says what is wanted (orders of
// 2 to 20, control-point counts, close statuses) and gets its arrays on success; otherwise it stays as it is.
// A request that the points cannot meet fails silently; an error of the fit itself is shown to the user.

/// Why a curve of this request cannot be fitted to so many points, in words for the user; empty when it can.
[[nodiscard]] std::string WhyCurveCannotFit(const NurbsCurveData& curve, int64_t pointCount);

/// Needs at least as many points as control points; a closed curve needs 2 * order - 1 control points.
[[nodiscard]] bool FitCurveFromPoints(std::span<const Vec3d> points, NurbsCurveData& curve);

/// Why a surface of this request cannot be fitted through sections of these sizes, in words for the user;
/// empty when it can.
[[nodiscard]] std::string WhySurfaceCannotFit(const NurbsSurfaceData& surface,
                                              std::span<const int> sectionSizes);

/// Fits a curve along each section (v), and then curves across those (u). `points` holds the sections one
/// after the other, and `sectionSizes` how many points each has.
[[nodiscard]] bool FitSurfaceFromSections(std::span<const int> sectionSizes, std::span<const Vec3d> points,
                                          NurbsSurfaceData& surface);
