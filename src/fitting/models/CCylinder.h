#pragma once

#include "fitting/engine/CQuasiNewtonFitModel.h"

/// An endless circular cylinder, in millimetres, with an axis of unit length. A fit does not estimate the
/// axis: it starts from the one that the cylinder holds.
class CCylinder : public CQuasiNewtonFitModel {
public:
    explicit CCylinder(const CPoint3& point = {}, const CPoint3& axis = {0, 0, 1}, double radius = 0)
        : CQuasiNewtonFitModel({point, axis, radius})
    {
    }

    /// A point on the axis.
    [[nodiscard]] const CPoint3& GetPoint() const { return m_parameters.point; }
    [[nodiscard]] const CPoint3& GetAxis() const { return m_parameters.axis; }
    [[nodiscard]] double GetRadius() const { return m_parameters.scalar; }
    /// From the surface.
    [[nodiscard]] double Distance(const Vec3d& point) const
    {
        return std::abs(DistanceFromAxis(point) - GetRadius());
    }
    /// The point and the radius only.
    [[nodiscard]] bool Serialize(MFileStream& stream, ArchiveMode mode);

    [[nodiscard]] int ParameterCount() const override { return 5; }
    [[nodiscard]] double MeanSquaredError(const CPointList& points) const override;
    [[nodiscard]] CFitVector Gradient(const CPointList& points) const override;
    void InitialEstimate(const CPointList& points) override;
    [[nodiscard]] double Norm(const CFitVector& vector) const override;
    [[nodiscard]] CFitVector ConstrainDirection(CFitVector direction) const override;
};
