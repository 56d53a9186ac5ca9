/*
 * Fills the brush's shape or inverts its outline through one helper, where the two differ just in
 * pen, brush and raster operation.
 */
#include "scene/image/MBrushCanvasDC.h"

#include "render/context/MDeviceContext.h"

namespace {

void DrawShape(MDeviceContext& dc, BrushShape shape, const MRect& bounds, const MPen& pen,
               const MBrush& brush, RasterOp operation)
{
    const MSavedDC saved(dc);
    // The bounds count as device pixels here, so slice pixels have to go through ToDevice first.
    dc.SetPixelMapping();
    dc.SelectPen(pen);
    dc.SelectBrush(brush);
    dc.SetRasterOp(operation);
    if (shape == BrushShape::Square)
        dc.Rectangle(bounds);
    else
        dc.Ellipse(bounds);
}

} // namespace

MRect MBrushCanvasDC::ToDevice(const MRect& slicePixels) const
{
    return m_dc.LPtoDP(slicePixels);
}

void MBrushCanvasDC::FillShape(BrushShape shape, const MRect& bounds, IVColor color)
{
    DrawShape(m_dc, shape, bounds, MPen::Null(), MBrush(color), RasterOp::Copy);
}

void MBrushCanvasDC::InvertOutline(BrushShape shape, const MRect& bounds)
{
    // Inverting restores what was there when done twice, so the same call with the same bounds
    // erases the outline.
    DrawShape(m_dc, shape, bounds, MPen(), MBrush::Hollow(), RasterOp::Not);
}
