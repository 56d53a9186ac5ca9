/*
 * Draws the axes straight into the device context, at a size taken from the window and turned by
 * the rotation of the view point. Without matching parameters or a view point it draws nothing and
 * still reports success.
 */
#include "scene/objects/IVCoordSystem.h"

#include "render/context/MDeviceContext.h"
#include "scene/base/IVViewPoint.h"
#include "scene/engine/IVEngine.h"

M_REGISTER_CLASS(IVParCoordSystem, IVPar);
M_REGISTER_CLASS(IVCoordSystem, IVObject);

MRefHandle<IVPar> IVCoordSystem::CreateDefaultPar() const
{
    const auto par = MakeRef<IVParCoordSystem>();
    par->colours = {IVColor::Red, IVColor::Green, IVColor::Yellow};
    return par;
}

bool IVCoordSystem::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass)
{
    constexpr const char* kLabels[] = {"X", "Y", "Z"};

    const auto* look = dynamic_cast<const IVParCoordSystem*>(par);
    if (!look || !engine.GetViewPoint())
        return true;
    engine.SetMappingMode(MappingMode::Buffer);
    MTransform rotation;
    rotation.SetRotationAbout(engine.GetViewPoint()->GetRotation());
    const Mat3f& matrix = rotation.GetLinear();

    const MSize extent = dc.GetWindowExt();
    // A window of 800 by 600 gives an inset of 75, an origin at (725, 75) and arms of 3 * 18 = 54
    // pixels, which leaves room for the letters before the edge.
    const int inset = std::min(extent.width, extent.height) >> 3;
    const auto length = static_cast<float>(3 * (inset >> 2));
    const MPoint origin{extent.width - inset, inset};

    // From the farthest to the nearest.
    std::array axes{2, 1, 0};
    // The z of a column is the depth of that axis's tip. The nearest arm is drawn last and so
    // covers the others where they cross.
    std::ranges::stable_sort(axes, {}, [&](int axis) { return matrix.GetColumn(axis).z; });

    const MSavedDC saved(dc);
    dc.SelectFont(MFont(MLogFont{}, &dc));
    dc.SetBkMode(BackgroundMode::Transparent);
    for (const int axis : axes) {
        const Vec3f arm = matrix.GetColumn(axis) * length;
        const MPoint end = origin + MPoint{TruncateTo(arm.x), TruncateTo(arm.y)};
        dc.SelectPen({PenStyle::Solid, 1, look->colours[axis]});
        dc.DrawLine(origin, end);
        dc.SetTextColor(look->colours[axis]);
        dc.TextOut({end.x + 1, end.y}, kLabels[axis]);
    }
    return true;
}
