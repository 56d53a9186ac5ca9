/*
 * Answers what a view is showing and draws the markers that planning objects have in common. The
 * slice queries go by the engine's active object and parameter, while the cut test sections the
 * solid and compares the result with the pane in pixels. Marker drawing relies on the pen and
 * brush selected beforehand.
 */
#include "dental/PlanningDisplay.h"

#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/objects/meshes/IVSTLBased.h"

#include <limits>

const IVParImageSeg3D* GetShownSlice(const IVEngine& engine)
{
    // The parameter counts only while there is an active object. One of another type gives null as
    // well, so callers have to check.
    return engine.GetActiveObject() ? dynamic_cast<const IVParImageSeg3D*>(engine.GetActiveParameter())
                                    : nullptr;
}

bool ShowsAxialSlice(const IVEngine& engine)
{
    const IVParImageSeg3D* const slice = GetShownSlice(engine);
    return slice && slice->kind == SliceKind::Axial;
}

bool CutsShownSlice(const IVSTLBased& solid, IVEngine& engine)
{
    const MMeshUnitsScope meshUnits(engine);
    const MClipPlane slice = GetSlicePlane(engine);
    // This is the solid's own section, not a copy: the test leaves it set to this slice's plane.
    IVSection& section = solid.GetSection();
    section.SetPlane(slice.point, slice.normal);
    section.Update();
    // The plane runs on beyond the part of it that the pane shows, as a strip of a panorama does, and a
    // cut out there would put the solid's label where the solid is not.
    MRect cut{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
              std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const MSectionContour& contour : section.GetContours()) {
        for (const Vec3f point : contour.points) {
            const MPoint pixel = ProjectToPixel(engine, point);
            cut = {std::min(cut.left, pixel.x), std::min(cut.top, pixel.y), std::max(cut.right, pixel.x),
                   std::max(cut.bottom, pixel.y)};
        }
    }
    const MViewRect shown = engine.GetOutputRect();
    // Boxes that merely touch count as meeting. A cut from 120 to 150 is out of a pane that ends
    // at 100. Only the bounding box is compared, so a slanted outline may pass just outside a
    // corner and still count.
    return cut.left <= shown.right && cut.right >= shown.left && cut.top <= shown.bottom
           && cut.bottom >= shown.top;
}

void SelectMarkerStyle(MDeviceContext& dc, const MStroke& stroke, const MLogFont& font)
{
    dc.SelectPen({stroke.penStyle, stroke.size, stroke.colour, &dc});
    dc.SelectBrush(MBrush(stroke.colour, &dc));
    dc.SelectFont(MFont(font, &dc));
    dc.SetTextColor(stroke.colour);
    dc.SetTextAlign({});
    dc.SetBkMode(BackgroundMode::Transparent);
}

void DrawMarker(MDeviceContext& dc, MPoint centre, int radius)
{
    dc.Ellipse({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

bool CheckStateItem(MPopupItem& item, bool active, bool visible)
{
    if (item.command != PopupCommand::Active && item.command != PopupCommand::Visible)
        return false;
    // Past the check above, any command other than Active is Visible.
    item.checked = item.command == PopupCommand::Active ? active : visible;
    return true;
}
