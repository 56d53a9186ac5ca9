#pragma once

#include "fitting/freeform/NurbsCurveData.h"

/// A surface's point and its partial derivatives; those not asked for are zero.
struct NurbsSurfacePoint {
    Vec3d point;
    Vec3d du;
    Vec3d dv;
    Vec3d duu;
    Vec3d dvv;
    Vec3d duv;
};

/// The definition of a free-form surface in millimetres, in the form that the NURBS library takes. Without
/// its arrays it is the request for a fit, in which v runs along the sections and u across them.
struct NurbsSurfaceData {
    /// Stored with the surface; they mean nothing here.
    int32_t aux_a = 0;
    int32_t aux_b = 0;
    int32_t aux_c = 0;
    CloseStatus close_status_u = CloseStatus::Closed;
    CloseStatus close_status_v = CloseStatus::Open;
    int32_t order_u = 2;
    int32_t n_ctrl_u = 2;
    double u_min = 0;
    double u_max = 1;
    int32_t order_v = 2;
    int32_t n_ctrl_v = 2;
    double v_min = 0;
    double v_max = 1;
    /// As many as control points and order together, in each direction.
    std::vector<double> knots_u;
    std::vector<double> knots_v;
    /// Control point (i, j) is number i * n_ctrl_v + j.
    std::vector<double> ctrl;

    /// Whether the counts are possible and the arrays have the sizes that they announce.
    [[nodiscard]] bool IsComplete() const;
    /// Drops the arrays.
    void Detach();

    /// The nearest (u, v) within the ranges.
    [[nodiscard]] Vec2d Clamp(Vec2d uv) const;

    // These clamp (u, v). An incomplete surface, a vanishing weight and an empty span give nothing.
    [[nodiscard]] std::optional<Vec3d> Evaluate(Vec2d uv) const;
    [[nodiscard]] std::optional<NurbsSurfacePoint> EvaluateD1(Vec2d uv) const;
    [[nodiscard]] std::optional<NurbsSurfacePoint> EvaluateD2(Vec2d uv) const;

    bool operator==(const NurbsSurfaceData&) const = default;
};
