/*
 * Draws filled rectangles, single pixels and images on an attached QImage or QPainter, after
 * mapping logical coordinates to device ones. Rectangles and pixels all pass through Fill(), which
 * cuts them to the clip area and resolves their colour through the palette. Clip, palette and
 * stretch mode belong to one state, which can be restored or copied as a snapshot, and which
 * attaching or detaching a target resets. Without a target the device size is 0 by 0, so fills
 * draw nothing.
 */
#include "render/context/MDeviceContext.h"

#include "render/context/MDeviceContextPainter.h"

#include <QImage>

namespace {

/// Coordinates are held within this, so that their differences and products cannot overflow.
constexpr int kCoordinateLimit = 1 << 27;
constexpr uint32_t kOpaque = 0xFF000000;

int MapCoordinate(int value, int fromOrigin, double scale, int toOrigin)
{
    // Halves are rounded up on both sides of zero, 2.5 to 3 and -2.5 to -2, so the spacing of
    // mapped points does not change where the sign does.
    const double mapped = std::floor((static_cast<double>(value) - fromOrigin) * scale + 0.5) + toOrigin;
    return std::clamp(TruncateTo(mapped), -kCoordinateLimit, kCoordinateLimit);
}

double Ratio(int viewportExtent, int windowExtent)
{
    // An extent of 0 counts as a scale of 1, which keeps the scale from being 0 or infinite.
    // Extents of opposite sign give a negative scale, which flips the axis.
    return viewportExtent != 0 && windowExtent != 0 ? static_cast<double>(viewportExtent) / windowExtent : 1;
}

MRect RectBetween(MPoint a, MPoint b)
{
    // A flipped axis swaps the corners, so they are put in order again.
    return MRect{a.x, a.y, b.x, b.y}.Ordered();
}

} // namespace

Vec2d MMapping::GetScale() const
{
    return {Ratio(viewportExtent.width, windowExtent.width),
            Ratio(viewportExtent.height, windowExtent.height)};
}

MPoint MMapping::ToDevice(MPoint logical) const
{
    const Vec2d scale = GetScale();
    return {MapCoordinate(logical.x, windowOrigin.x, scale.x, viewportOrigin.x),
            MapCoordinate(logical.y, windowOrigin.y, scale.y, viewportOrigin.y)};
}

MPoint MMapping::ToLogical(MPoint device) const
{
    // The inverse is the same mapping with window and viewport exchanged. Rounding can lose units:
    // at a scale of 0.5 with origins of 0, 3 maps to 2, and back to 4.
    return MMapping{viewportOrigin, viewportExtent, windowOrigin, windowExtent}.ToDevice(device);
}

MRect MBlitRect::GetBounds() const
{
    // A negative size runs backwards from x and includes it: x = 10 with a width of -3 covers
    // pixels 8 to 10, so left is 8 and right is 11.
    const int left = width < 0 ? x + width + 1 : x;
    const int top = height < 0 ? y + height + 1 : y;
    return {left, top, left + std::abs(width), top + std::abs(height)};
}

uint8_t ClassifyDC(const MDeviceContext* context)
{
    // No context counts as a screen, and the monochrome flag is given only to previews and
    // printers.
    if (!context || !(context->IsPreview() || context->IsPrinting()))
        return kScreenDC;
    return (context->IsPreview() ? kPreviewDC : kPrinterDC)
           | (context->GetDeviceCaps().monochrome ? kMonochromeDC : 0);
}

void MDeviceContext::Attach(QImage& image)
{
    // Clears the other kind of target, so that at most one is set. The image is not owned and must
    // outlive its use here.
    Detach();
    m_image = &image;
}

void MDeviceContext::Attach(QPainter& painter)
{
    Detach();
    m_painter = &painter;
}

void MDeviceContext::Detach()
{
    m_image = nullptr;
    m_painter = nullptr;
    m_state = {};
    m_saved.clear();
}

MSize MDeviceContext::GetDeviceSize() const
{
    if (m_image)
        return {m_image->width(), m_image->height()};
    // A painter that is not active has no device to ask for a size.
    if (m_painter && m_painter->isActive())
        return {m_painter->device()->width(), m_painter->device()->height()};
    return {};
}

void MDeviceContext::RestoreDC()
{
    // A restore without a matching save leaves the state as it is.
    if (m_saved.empty())
        return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
}

MDeviceContext::Snapshot MDeviceContext::TakeSnapshot() const
{
    return Snapshot(m_state);
}

void MDeviceContext::ApplySnapshot(const Snapshot& snapshot)
{
    m_state = snapshot.m_state;
}

MRect MDeviceContext::LPtoDP(const MRect& logical) const
{
    return RectBetween(LPtoDP(logical.GetTopLeft()), LPtoDP(MPoint{logical.right, logical.bottom}));
}

MRect MDeviceContext::DPtoLP(const MRect& device) const
{
    return RectBetween(DPtoLP(device.GetTopLeft()), DPtoLP(MPoint{device.right, device.bottom}));
}

void MDeviceContext::IntersectClipRect(const MRect& logical)
{
    const MRect device = LPtoDP(logical);
    // Kept in device coordinates, so a later change of the mapping does not move it. Each call can
    // only make the area smaller.
    m_state.clip = m_state.clip ? m_state.clip->Intersected(device) : device;
}

MRect MDeviceContext::GetDeviceClip() const
{
    const MSize size = GetDeviceSize();
    const MRect device{0, 0, size.width, size.height};
    const MRect clip = m_state.clip ? device.Intersected(*m_state.clip) : device;
    return clip.IsEmpty() ? MRect{} : clip;
}

bool MDeviceContext::RectVisible(const MRect& rect) const
{
    return !GetDeviceClip().Intersected(LPtoDP(rect)).IsEmpty();
}

IVColor MDeviceContext::ToRgb(IVColor colour) const
{
    if (m_state.palette)
        m_state.palette->ResolveColor(colour);
    return colour;
}

uint32_t MDeviceContext::ToPixel(IVColor colour) const
{
    return kOpaque | ToRgb(colour).GetBGRValue();
}

void MDeviceContext::Fill(const MRect& rect, IVColor colour, RasterOp operation)
{
    const MRect visible = rect.Intersected(GetDeviceClip());
    if (visible.IsEmpty())
        return;
    // The painter tests false when it cannot draw; otherwise it lives until the end of this
    // statement.
    if (const Painter painter{*this, operation})
        painter->fillRect(ToQRect(visible), QColor(ToPixel(colour)));
}

void MDeviceContext::FillSolidRect(const MRect& rect, IVColor colour)
{
    Fill(LPtoDP(rect), colour, RasterOp::Copy);
}

void MDeviceContext::InvertRect(const MRect& rect)
{
    Fill(LPtoDP(rect), IVColor::White, RasterOp::Not);
}

void MDeviceContext::Draw3dRect(const MRect& rect, IVColor topLeft, IVColor bottomRight)
{
    const auto [left, top, right, bottom] = LPtoDP(rect);
    if (left == right || top == bottom)
        return;
    // The lines are one device pixel thick at any scale. These two stop one pixel short, because
    // the top right and bottom left corners take the second colour: from 0 to 10, the top line
    // covers pixels 0 to 8.
    Fill({left, top, right - 1, top + 1}, topLeft, RasterOp::Copy);
    Fill({left, top, left + 1, bottom - 1}, topLeft, RasterOp::Copy);
    Fill({right - 1, top, right, bottom}, bottomRight, RasterOp::Copy);
    Fill({left, bottom - 1, right, bottom}, bottomRight, RasterOp::Copy);
}

void MDeviceContext::SetPixel(MPoint point, IVColor colour)
{
    const auto [x, y] = LPtoDP(point);
    Fill({x, y, x + 1, y + 1}, colour, RasterOp::Copy);
}

IVColor MDeviceContext::GetPixel(MPoint point) const
{
    const auto [x, y] = LPtoDP(point);
    // Only an attached image can be read; with a painter, or outside the image, the answer is
    // black.
    if (!m_image || !m_image->valid(x, y))
        return IVColor::Black;
    const QRgb pixel = m_image->pixel(x, y);
    return {static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
            static_cast<uint8_t>(qBlue(pixel))};
}

void MDeviceContext::StretchImage(const MBlitRect& destination, const QImage& image)
{
    const MPoint first = LPtoDP(MPoint{destination.x, destination.y});
    // The difference of two mapped corners, not a scaled size, so images that share an edge in
    // logical units meet without a gap. It is negative if either the destination or the axis is
    // flipped; both together cancel out.
    const MPoint size =
        LPtoDP(MPoint{destination.x + destination.width, destination.y + destination.height}) - first;
    if (const Painter painter{*this}) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, m_state.stretchMode == StretchMode::Smooth);
        // Keeps images out of lossy compression when the painter writes a PDF.
        painter->setRenderHint(QPainter::LosslessImageRendering);
        // The rectangle gets a positive size, so the mirroring has to be done on the image itself.
        painter->drawImage(ToQRect(MBlitRect{first.x, first.y, size.x, size.y}.GetBounds()),
                           image.mirrored(size.x < 0, size.y < 0));
    }
}
