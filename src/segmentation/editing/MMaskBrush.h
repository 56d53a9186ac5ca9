#pragma once

#include "core/IVColor.h"
#include "core/geometry/MRect.h"
#include "segmentation/masks/MMaskVolume.h"

enum class BrushShape { Square = 0, Circle = 1 };

/// What a pixel of a mask plane holds during a stroke.
enum class BrushValue : uint8_t {
    Outside = 0,
    Inside = 1,
    /// Left to MMaskBrush::ApplyRange().
    Undecided = 2
};

/// Where the brush shows itself: a rectangle for the square, an ellipse for the circle.
class MBrushCanvas {
public:
    virtual ~MBrushCanvas() = default;
    /// From slice pixels to device pixels, in which the other two draw.
    [[nodiscard]] virtual MRect ToDevice(const MRect& slicePixels) const = 0;
    /// Without an outline.
    virtual void FillShape(BrushShape shape, const MRect& bounds, IVColor color) = 0;
    /// Doing this twice leaves the picture as it was.
    virtual void InvertOutline(BrushShape shape, const MRect& bounds) = 0;
};

/// Paints into a plane that MMaskVolume::ExtractMaskPlane() gave. Its sizes are in pixels and always odd.
class MMaskBrush {
public:
    MMaskBrush() { SetShape(3, 3, BrushShape::Circle); }

    /// Gives the image that size, and clears it.
    static void SetBuffer(MMaskImage8& image, int width, int height);
    /// Undecided pixels join the mask where the slice's display level lies from `low` to `high`, and leave it
    /// elsewhere.
    static void ApplyRange(MMaskImage8& image, const MImageBuffer8& slice, uint8_t low, uint8_t high);

    /// Even sizes lose a pixel.
    void SetShape(int width, int height, BrushShape shape);
    /// Takes the size, or as much of it as fits. True when the brush has another size afterwards.
    bool FitToView(int width, int height, int largestWidth, int largestHeight);
    /// While set, a new size takes its height from its width.
    void SetSameWidthAndHeight(bool same) { m_sameWidthAndHeight = same; }
    /// The physical height of a pixel of the slice over its width.
    void SetPixelAspect(float aspect) { m_pixelAspect = aspect; }

    [[nodiscard]] BrushShape GetShape() const { return m_shape; }
    [[nodiscard]] int GetWidth() const { return m_size.width; }
    [[nodiscard]] int GetHeight() const { return m_size.height; }
    [[nodiscard]] bool HasSameWidthAndHeight() const { return m_sameWidthAndHeight; }
    [[nodiscard]] float GetPixelAspect() const { return m_pixelAspect; }

    /// Moves the centre inwards until the whole brush lies on the image, paints there, and returns it.
    MPoint Paint(MMaskImage8& image, MPoint centre, BrushValue value) const;

    /// Shows the brush at a slice pixel, over a patch of the fill colour if there is one.
    void DrawOutline(MBrushCanvas& canvas, MPoint centre, bool eraseLast, std::optional<IVColor> fill = {});
    /// Inverts the last outline again, after filling it if asked to. It stays the last one, so this also puts
    /// it back on a picture that was drawn anew.
    void EraseOutline(MBrushCanvas& canvas, std::optional<IVColor> fill = {}) const;
    /// For when the outline has left the picture for good.
    void ForgetOutline() { m_outline.reset(); }

private:
    struct Outline {
        BrushShape shape;
        MRect bounds;

        void Draw(MBrushCanvas& canvas, std::optional<IVColor> fill) const;
    };

    /// How many pixels the brush reaches to each side, `dy` rows from its centre.
    [[nodiscard]] int GetReach(int dy) const;

    BrushShape m_shape = BrushShape::Circle;
    MSize m_size;
    bool m_sameWidthAndHeight = true;
    float m_pixelAspect = 1;
    std::optional<Outline> m_outline;
};
