#pragma once

#include "core/geometry/Vec.h"

#include <optional>
#include <vector>

/// How a curve, or one direction of a surface, ends. The values are stored.
enum class CloseStatus : int32_t {
    Open = 0,
    /// The last order - 1 control points repeat the first.
    Closed = 1,
    OpenUnclamped = 2,
};

/// The doubles of one control point: w x, w y, w z and the weight w.
inline constexpr int kControlPointSize = 4;

/// A curve's point and its derivatives by u; those not asked for are zero.
struct NurbsCurvePoint {
    Vec3d point;
    Vec3d du;
    Vec3d duu;
};

/// The definition of a free-form curve in millimetres, in the form that the NURBS library takes. Without
/// its arrays it is the request for a fit.
struct NurbsCurveData {
    /// Stored with the curve; they mean nothing here.
    int32_t aux_a = 0;
    int32_t aux_b = 0;
    CloseStatus close_status = CloseStatus::Open;
    /// The degree plus one.
    int32_t order = 2;
    int32_t n_ctrl = 2;
    double u_min = 0;
    double u_max = 1;
    /// n_ctrl + order values.
    std::vector<double> knots;
    /// n_ctrl control points.
    std::vector<double> ctrl;

    /// Whether the counts are possible and the arrays have the sizes that they announce.
    [[nodiscard]] bool IsComplete() const;
    /// Drops the arrays.
    void Detach();

    // u is clamped to the range. An incomplete curve, a vanishing weight and an empty span give nothing.
    [[nodiscard]] std::optional<Vec3d> Evaluate(double u) const;
    [[nodiscard]] std::optional<NurbsCurvePoint> EvaluateD1(double u) const;
    [[nodiscard]] std::optional<NurbsCurvePoint> EvaluateD2(double u) const;

    bool operator==(const NurbsCurveData&) const = default;
};
