#pragma once

#include "dental/reslices/IVResliceSet.h"

class IVDentalPolyline;

/// One panoramic image: a strip for each segment of a curve.
class IVResliceSetPanoramic : public IVResliceSet {
    M_DECLARE_PERSISTENT(IVResliceSetPanoramic)

    /// A set that has members stays as it is. False for a curve of fewer than two points.
    bool Build(const IVDentalPolyline& curve, IVDependency& supplier);
    /// The panoramic curve itself, also for an image that runs beside it; null without one.
    [[nodiscard]] IVDentalPolyline* GetCurve() const;

    [[nodiscard]] GridKind GetGridKind() const override { return GridKind::Panoramic; }
};
