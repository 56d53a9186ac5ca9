/*
 * Converts a pointer event to pane pixels, slice pixels or voxels for the drags, and asks a view
 * to show a slice.
 */
#include "scene/image/drags/MSliceDrag.h"

#include "scene/base/IVObjectMouse.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/SliceAxes.h"
#include "scene/notices/ObjectNotices.h"

MPoint GetPanePixel(const MMouseEvent& event)
{
    return {TruncateTo(event.point.x), TruncateTo(event.point.y)};
}

Vec3f GetSlicePixel(const MMouseEvent& event)
{
    return event.engine.GetBufferToOutput().ApplyInverse(event.point);
}

Vec3f GetVolumePoint(const MMouseEvent& event)
{
    const IVEngine& engine = event.engine;
    const auto* const shown = dynamic_cast<IVParImageSeg3D*>(engine.GetActiveParameter());
    // Without an image parameter the event's own depth is used.
    if (!shown)
        return engine.DeviceToWorld(event.point);

    // The event has no depth beside the picture, and rounding must not push the point off the first slice.
    Vec3f point = engine.DeviceToWorld({event.point.x, event.point.y, engine.GetClipPlane().point.z});
    // The coordinate across the slice comes from the slice, not from the pointer: an origin of
    // 12.7 gives 12, however the conversion rounded.
    if (const auto axes = GetSliceAxes(shown->kind))
        point[axes->across] = std::trunc(shown->plane.origin[axes->across]);
    return point;
}

void LookAt(IVParImageSeg3D& parameter, const IVEngine& engine)
{
    MUpdateLookAt(engine.GetSender(), engine.GetTarget(), parameter.MakeHandle()).Send();
}
