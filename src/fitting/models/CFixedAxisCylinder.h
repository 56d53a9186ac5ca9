#pragma once

#include "fitting/models/CCylinder.h"

/// A cylinder whose fit, by conjugate gradients, leaves the direction of the axis alone. It gives circles
/// and cylinders their starting values.
class CFixedAxisCylinder final : public CCylinder {
public:
    using CCylinder::CCylinder;

    double Fit(const CPointList& points, double tolerance, FitStart start = FitStart::Estimate) override;
    /// Points downhill, unlike every other model's; conjugate gradients do not mind.
    [[nodiscard]] CFitVector Gradient(const CPointList& points) const override;
    void InitialEstimate(const CPointList& points) override;
    [[nodiscard]] CFitVector ConstrainDirection(CFitVector direction) const override;
};
