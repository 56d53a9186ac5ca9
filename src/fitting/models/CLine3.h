/*
 * Describes an endless line as a model for the quasi-Newton fit. Point and direction live in the
 * parameters shared with the base class, and the overrides supply the line's error, slope,
 * starting values and permitted steps.
 */
#pragma once

#include "fitting/engine/CQuasiNewtonFitModel.h"

/// An endless line through a point, with a direction of unit length.
class CLine3 final : public CQuasiNewtonFitModel {
public:
    // Does not scale the direction itself, so callers should pass a unit vector.
    explicit CLine3(const CPoint3& point = {}, const CPoint3& direction = {0, 0, 1})
        : CQuasiNewtonFitModel({point, direction})
    {
    }

    [[nodiscard]] const CPoint3& GetPoint() const { return m_parameters.point; }
    [[nodiscard]] const CPoint3& GetDirection() const { return m_parameters.axis; }
    // Covers both the point and the direction.
    [[nodiscard]] bool Serialize(MFileStream& stream, ArchiveMode mode);

    [[nodiscard]] int ParameterCount() const override { return 2; }
    [[nodiscard]] double MeanSquaredError(const CPointList& points) const override;
    [[nodiscard]] CFitVector Gradient(const CPointList& points) const override;
    void InitialEstimate(const CPointList& points) override;
    [[nodiscard]] CFitVector ConstrainDirection(CFitVector direction) const override;
};
