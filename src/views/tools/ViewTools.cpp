/*
 * Changes the window or the rotation of a pane's view point with the mouse. Zooming shows a
 * rectangle during the drag and sets the window on release, while moving sets it at each step from
 * values noted at the press. Turning adds each step of the trackball to the rotation and sends a
 * notice.
 */
#include "views/tools/ViewTools.h"

#include "core/notices/MUpdateInfo.h"
#include "render/context/MDeviceContext.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"

namespace {

/// A smaller rectangle counts as a click.
constexpr int kLeastBandSize = 5;

MRect BandBetween(MPoint first, MPoint second)
{
    return MRect{first.x, first.y, second.x, second.y}.Ordered();
}

void SendRotated(IVEngine& engine)
{
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ViewRotated)
        .SetParamObject(0, engine.GetViewPoint())
        .Send();
}

} // namespace

void ZoomAboutCentre(IVViewPoint& viewPoint, float factor)
{
    const Box2f window = viewPoint.GetWindow();
    const Vec2f centre = (window.min + window.max) * 0.5f;
    // The 1 counts the edges in: 0 to 99 by 0.75 gives a half of 37.5 about 49.5, so 12 to 87.
    const Vec2f half = (window.max - window.min + Vec2f{1, 1}) * (factor / 2);
    viewPoint.SetWindow({centre - half, centre + half});
}

void MZoomTool::ShowBand(MDeviceContext& dc, std::optional<MRect> band)
{
    dc.SelectPen({PenStyle::Solid, 0, IVColor::Yellow});
    dc.SetRasterOp(RasterOp::Xor);
    // The old rectangle is drawn over, which erases it, before the new one.
    for (const std::optional<MRect>& rect : {std::exchange(m_drawn, band), band}) {
        if (rect) {
            const MPoint corners[] = {{rect->left, rect->top},
                                      {rect->right, rect->top},
                                      {rect->right, rect->bottom},
                                      {rect->left, rect->bottom},
                                      {rect->left, rect->top}};
            dc.Polyline(corners);
        }
    }
}

bool MZoomTool::OnLButtonDown(const MMouseEvent& event)
{
    m_start = PixelOf(event);
    m_drawn.reset();
    return true;
}

void MZoomTool::OnLButtonDrag(const MMouseEvent& event)
{
    ShowBand(*event.engine.GetDC(), BandBetween(m_start, PixelOf(event)));
}

void MZoomTool::OnLButtonUp(const MMouseEvent& event)
{
    // Erased before the window changes, while the picture under it is still the same.
    ShowBand(*event.engine.GetDC(), std::nullopt);
    const MRect band = BandBetween(m_start, PixelOf(event));
    // One short side is enough: 4 by 300 pixels is a click.
    if (band.GetWidth() < kLeastBandSize || band.GetHeight() < kLeastBandSize) {
        // A click zooms in about the middle of the window, wherever it was.
        ZoomAboutCentre(*event.engine.GetViewPoint(), kZoomInFactor);
        return;
    }

    Box2f window;
    // Each corner is added as a box of no size, so the direction of the drag does not matter.
    for (const MPoint corner : {m_start, PixelOf(event)}) {
        const Vec2f point =
            event.engine.GetDeviceTransform().ApplyInverse(Vec3i{corner.x, corner.y, 0}.As<float>()).XY();
        window.Add({point, point});
    }
    event.engine.GetViewPoint()->SetWindow(window);
}

bool MMoveTool::OnLButtonDown(const MMouseEvent& event)
{
    // Each step of the drag starts again from these values; from the current window, the whole way
    // since the press would be added every time.
    m_windowToPixels = event.engine.GetDeviceTransform();
    m_window = event.engine.GetViewPoint()->GetWindow();
    m_pressed = event.point;
    return true;
}

void MMoveTool::OnLButtonDrag(const MMouseEvent& event)
{
    // Backwards, since the window must go left for the picture to go right: 20 pixels right at 2
    // pixels to a unit turn 0 to 100 into -10 to 90.
    const Vec2f back =
        m_windowToPixels
            .ApplyInverseToDirection({m_pressed.x - event.point.x, m_pressed.y - event.point.y, 0})
            .XY();
    event.engine.GetViewPoint()->SetWindow({m_window.min + back, m_window.max + back});
}

bool MRotateTool::OnLButtonDown(const MMouseEvent& event)
{
    m_trackball.Press(event);
    return true;
}

void MRotateTool::OnLButtonDrag(const MMouseEvent& event)
{
    IVViewPoint& viewPoint = *event.engine.GetViewPoint();
    MTransform rotation;
    rotation.SetRotationAbout(viewPoint.GetRotation());
    rotation.Rotate(m_trackball.Drag(event));
    viewPoint.SetRotation(rotation.GetAngles());
    SendRotated(event.engine);
}

void MRotateTool::OnLButtonUp(const MMouseEvent& event)
{
    // Sent after a press without a drag too.
    SendRotated(event.engine);
}
