#pragma once

#include "fitting/engine/CQuasiNewtonFitModel.h"

/// An endless plane through a point, with a normal of unit length.
class CPlane final : public CQuasiNewtonFitModel {
public:
    explicit CPlane(const CPoint3& point = {}, const CPoint3& normal = {0, 0, 1})
        : CQuasiNewtonFitModel({point, normal})
    {
    }

    [[nodiscard]] const CPoint3& GetPoint() const { return m_parameters.point; }
    /// Zero after a fit to points on one line.
    [[nodiscard]] const CPoint3& GetNormal() const { return m_parameters.axis; }
    [[nodiscard]] double Distance(const Vec3d& point) const { return std::abs(AxialOffset(point)); }
    [[nodiscard]] bool Serialize(MFileStream& stream, ArchiveMode mode);

    [[nodiscard]] int ParameterCount() const override { return 3; }
    [[nodiscard]] double MeanSquaredError(const CPointList& points) const override;
    [[nodiscard]] CFitVector Gradient(const CPointList& points) const override;
    void InitialEstimate(const CPointList& points) override;
    [[nodiscard]] CFitVector ConstrainDirection(CFitVector direction) const override;
};
