/*
 * Projects points through the engine to whole pixels, and draws crosses and polylines there.
 */
#include "scene/base/Drawing.h"

#include "render/context/MDeviceContext.h"
#include "scene/engine/IVEngine.h"

namespace {

int LimitPixels(int pixels)
{
    // Twice this, 1 << 29, still fits an int, so a centre and an arm can be added without
    // overflow.
    constexpr int kFarthest = 1 << 28;
    return std::clamp(pixels, -kFarthest, kFarthest);
}

} // namespace

MPoint ProjectToPixel(const IVEngine& engine, Vec3f point)
{
    const Vec3f device = engine.WorldToDevice(point);
    return {LimitPixels(TruncateTo(device.x)), LimitPixels(TruncateTo(device.y))};
}

MClipPlane GetSlicePlane(const IVEngine& engine)
{
    const MClipPlane& plane = engine.GetClipPlane();
    return {engine.GetNormalTransform().ApplyInverseToDirection(plane.normal),
            engine.DeviceToWorld(plane.point), plane.enabled};
}

void DrawCross(MDeviceContext& dc, MPoint centre, int size)
{
    const int arm = LimitPixels(size / 2);
    // The end of a line is not drawn, hence the 1: at size 5 the arm is 2, and the line covers
    // centre.x - 2 to centre.x + 2.
    dc.DrawLine({centre.x - arm, centre.y}, {centre.x + arm + 1, centre.y});
    dc.DrawLine({centre.x, centre.y - arm}, {centre.x, centre.y + arm + 1});
}

void DrawProjectedPolyline(const IVEngine& engine, MDeviceContext& dc, std::span<const Vec3f> points,
                           bool closed)
{
    // A fine mesh puts many points on each pixel.
    std::vector<MPoint> pixels;
    for (const Vec3f point : points) {
        const MPoint pixel = ProjectToPixel(engine, point);
        // Only neighbours are compared, so a line may return to an earlier pixel.
        if (pixels.empty() || pixel != pixels.back())
            pixels.push_back(pixel);
    }
    if (closed && !pixels.empty())
        pixels.push_back(pixels.front());
    dc.Polyline(pixels);
}
