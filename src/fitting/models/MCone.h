#pragma once

#include "fitting/engine/CFitModel.h"

/// An endless double cone: an apex in millimetres, an axis of unit length and a half-angle in radians. A fit
/// starts from the axis that the cone holds.
class MCone final : public CFitModel {
public:
    explicit MCone(const CPoint3& apex = {}, const CPoint3& axis = {0, 0, 1}, double halfAngle = kPi / 4)
        : CFitModel({apex, axis, halfAngle})
    {
    }

    [[nodiscard]] const CPoint3& GetApex() const { return m_parameters.point; }
    [[nodiscard]] const CPoint3& GetAxis() const { return m_parameters.axis; }
    [[nodiscard]] double GetHalfAngle() const { return m_parameters.scalar; }
    /// From the nearer half.
    [[nodiscard]] double Distance(const Vec3d& point) const;
    [[nodiscard]] bool Serialize(MFileStream& stream, ArchiveMode mode);

    [[nodiscard]] int ParameterCount() const override { return 4; }
    [[nodiscard]] double MeanSquaredError(const CPointList& points) const override;
    [[nodiscard]] CFitVector Gradient(const CPointList& points) const override;
    void InitialEstimate(const CPointList& points) override;
    [[nodiscard]] double Norm(const CFitVector& vector) const override { return vector.Length(); }

private:
    /// The distance from the axis and along it to the apex.
    [[nodiscard]] Vec2d ToProfile(const Vec3d& point) const
    {
        return {DistanceFromAxis(point), std::abs(AxialOffset(point))};
    }
    /// The direction of the surface line in those coordinates.
    [[nodiscard]] Vec2d GetGenerator() const { return {std::sin(GetHalfAngle()), std::cos(GetHalfAngle())}; }
};
