/*
 * Flattens the clicked points to one height, makes the curve from them and then its images.
 */
#include "views/tools/planning/IVDentalPolylineCreateTool.h"

#include "dental/curve/IVDentalPolyline.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"

void IVDentalPolylineCreateTool::Finish(const IVEngine& engine, std::vector<Vec3f> points)
{
    // Needs at least one point; the base class passes two or more.
    const float height = points.front().z;
    for (Vec3f& point : points)
        point.z = height;
    // The order and the direction of the cross-sections rely on this.
    if (points.front().x > points.back().x)
        std::ranges::reverse(points);

    const auto curve = MakeRef<IVDentalPolyline>();
    curve->SetAxis(GetAxis());
    curve->SetPoints(std::move(points));
    Announce(engine, *curve);
    // If the build fails, the curve stays without images.
    if (const auto images = MakeRef<IVResliceSetMultiPanoramic>(); images->Build(*curve))
        Announce(engine, *images);
}
