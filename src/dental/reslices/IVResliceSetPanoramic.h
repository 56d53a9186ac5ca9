#pragma once

#include "dental/reslices/IVResliceSet.h"

#include <optional>
#include <vector>

class IVDentalPolyline;

/// One panoramic image: a strip for each segment of a curve.
class IVResliceSetPanoramic : public IVResliceSet {
    M_DECLARE_PERSISTENT(IVResliceSetPanoramic)

    /// A set that has members stays as it is. False for a curve of fewer than two points.
    bool Build(const IVDentalPolyline& curve, IVDependency& supplier);
    /// The panoramic curve itself, also for an image that runs beside it; null without one.
    [[nodiscard]] IVDentalPolyline* GetCurve() const;
    /// The member's place in the image; nothing for a reslice of another set.
    [[nodiscard]] std::optional<int> GetStripIndex(const IVReslice& strip) const;

    /// A line drawn straight on the image, from a point on strip `fromStrip` to one on strip `toStrip`, lies
    /// on the surface that the strips cut out, and bends where one strip meets the next. These are the
    /// bends, in the order from the first point to the second, each at the height that the line has there;
    /// none for two points on one strip. In the coordinates of the members, whose height is z.
    [[nodiscard]] std::vector<Vec3f> BendsBetween(Vec3f from, int fromStrip, Vec3f to, int toStrip) const;

    [[nodiscard]] GridKind GetGridKind() const override { return GridKind::Panoramic; }
};
