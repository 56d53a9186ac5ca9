#pragma once

#include "fitting/engine/CQuasiNewtonFitModel.h"

/// A circle in space, in millimetres, with a normal of unit length.
class CCircle3 final : public CQuasiNewtonFitModel {
public:
    explicit CCircle3(const CPoint3& centre = {}, const CPoint3& normal = {0, 0, 1}, double radius = 0)
        : CQuasiNewtonFitModel({centre, normal, radius})
    {
    }

    [[nodiscard]] const CPoint3& GetCentre() const { return m_parameters.point; }
    [[nodiscard]] const CPoint3& GetNormal() const { return m_parameters.axis; }
    [[nodiscard]] double GetRadius() const { return m_parameters.scalar; }
    /// From the rim.
    [[nodiscard]] double PointDistance(const Vec3d& point) const;
    /// The centre and the radius only.
    [[nodiscard]] bool Serialize(MFileStream& stream, ArchiveMode mode);

    [[nodiscard]] int ParameterCount() const override { return 6; }
    [[nodiscard]] double MeanSquaredError(const CPointList& points) const override;
    [[nodiscard]] CFitVector Gradient(const CPointList& points) const override;
    void InitialEstimate(const CPointList& points) override;
};
