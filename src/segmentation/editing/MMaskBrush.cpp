/*
 * Paints a square or elliptical brush into a mask image and shows its outline on a canvas. Paint
 * writes one value for all covered pixels, and ApplyRange later settles the undecided ones by
 * their grey value. The outline is drawn by inversion, so drawing it again at the same place
 * removes it, and the last one is remembered for that.
 */
#include "segmentation/editing/MMaskBrush.h"

#include "imaging/pixels/MImageBuffer.h"

namespace {

int ToOddSize(int size)
{
    size = std::clamp(size, 1, MImageBuffer::kMaxSize);
    // An odd size has a centre pixel with equal reach on both sides: 8 becomes 7, which is 3 + 1 +
    // 3.
    return size % 2 == 0 ? size - 1 : size;
}

/// A brush that is larger than the image is centred on it.
int KeepInside(int centre, int reach, int size)
{
    // With reach 3 and size 10 the centre stays within 3 to 6. The condition also ensures that the
    // lower limit of the clamp does not exceed the upper one.
    return 2 * reach < size ? std::clamp(centre, reach, size - reach - 1) : size / 2;
}

} // namespace

void MMaskBrush::SetBuffer(MMaskImage8& image, int width, int height)
{
    if (image.Allocate(height, width))
        image.Fill(0);
    else
        image.Free();
}

void MMaskBrush::ApplyRange(MMaskImage8& image, const MImageBuffer8& slice, uint8_t low, uint8_t high)
{
    const auto isInRange = [&](int x, int y) {
        // The size is tested before the pixel is read. Pixels beyond the slice end up outside.
        return x < slice.GetColumns() && y < slice.GetRows() && slice.At(x, y) >= low
               && slice.At(x, y) <= high;
    };
    for (int y = 0; y < image.GetRows(); ++y) {
        for (int x = 0; x < image.GetColumns(); ++x) {
            if (static_cast<BrushValue>(image.At(x, y)) == BrushValue::Undecided)
                image.At(x, y) =
                    static_cast<uint8_t>(isInRange(x, y) ? BrushValue::Inside : BrushValue::Outside);
        }
    }
}

void MMaskBrush::SetShape(int width, int height, BrushShape shape)
{
    m_size = {ToOddSize(width), ToOddSize(m_sameWidthAndHeight ? width : height)};
    m_shape = shape;
}

bool MMaskBrush::FitToView(int width, int height, int largestWidth, int largestHeight)
{
    const MSize before = m_size;
    // SetShape takes only the width in this mode, so the width must respect both limits. A 40 by
    // 40 brush with limits 100 and 25 becomes 25 by 25.
    if (m_sameWidthAndHeight)
        largestWidth = std::min(largestWidth, largestHeight);
    SetShape(std::min(width, largestWidth), std::min(height, largestHeight), m_shape);
    return m_size != before;
}

int MMaskBrush::GetReach(int dy) const
{
    const auto isInEllipse = [&](int dx) {
        const Vec2d share{dx / (m_size.width / 2.0), dy / (m_size.height / 2.0)};
        return Dot(share, share) < 1;
    };
    // Starts at half the width, and for a circle shrinks until the pixel lies within the ellipse.
    // A 7 by 7 circle reaches 3 at dy 0 and 1, 2 at dy 2 and 1 at dy 3.
    int reach = m_size.width / 2;
    while (m_shape == BrushShape::Circle && reach > 0 && !isInEllipse(reach))
        --reach;
    return reach;
}

MPoint MMaskBrush::Paint(MMaskImage8& image, MPoint centre, BrushValue value) const
{
    const int halfHeight = m_size.height / 2;
    centre = {KeepInside(centre.x, m_size.width / 2, image.GetColumns()),
              KeepInside(centre.y, halfHeight, image.GetRows())};
    if (m_shape != BrushShape::Square && m_shape != BrushShape::Circle)
        return centre;

    // A brush larger than the image still hangs over its edges after centring, so rows and columns
    // are clipped.
    for (int y = std::max(centre.y - halfHeight, 0);
         y <= std::min(centre.y + halfHeight, image.GetRows() - 1); ++y) {
        const int reach = GetReach(y - centre.y);
        for (int x = std::max(centre.x - reach, 0); x <= std::min(centre.x + reach, image.GetColumns() - 1);
             ++x)
            image.At(x, y) = static_cast<uint8_t>(value);
    }
    return centre;
}

void MMaskBrush::DrawOutline(MBrushCanvas& canvas, MPoint centre, bool eraseLast, std::optional<IVColor> fill)
{
    // Must run before m_outline is replaced, as the old outline vanishes only when inverted at its
    // old place.
    if (eraseLast)
        EraseOutline(canvas);
    // The single centre pixel grows by half the size on each side: width 7 at x 10 covers 7 up to,
    // but not including, 14.
    const MRect pixels = MRect{0, 0, 1, 1}.Moved(centre).Inflated(m_size.width / 2, m_size.height / 2);
    m_outline = {m_shape, canvas.ToDevice(pixels).Ordered().Inflated(1, 1)};
    m_outline->Draw(canvas, fill);
}

void MMaskBrush::EraseOutline(MBrushCanvas& canvas, std::optional<IVColor> fill) const
{
    // The outline stays remembered, so a second call without a redraw between would make it appear
    // again.
    if (m_outline)
        m_outline->Draw(canvas, fill);
}

void MMaskBrush::Outline::Draw(MBrushCanvas& canvas, std::optional<IVColor> fill) const
{
    // The fill goes first, so that the outline inverts the filled pixels and stays visible.
    if (fill)
        canvas.FillShape(shape, bounds, *fill);
    canvas.InvertOutline(shape, bounds);
}
