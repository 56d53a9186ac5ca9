#pragma once

#include "core/geometry/MRect.h"
#include "render/IVPalette.h"
#include "render/context/MBrush.h"
#include "render/context/MFont.h"
#include "render/context/MPen.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

class QImage;
class QPainter;

/// Whether text, and the gaps of a patterned line, get the background colour behind them.
enum class BackgroundMode { Transparent, Opaque };
enum class StretchMode { Nearest, Smooth };

enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Top, Centre, Baseline, Bottom };

/// Which point of a text lies at the given position, or where in a rectangle the text goes.
struct MTextAlign {
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
};

inline constexpr MTextAlign kCentredText{HorizontalAlign::Centre, VerticalAlign::Centre};

/// What DrawText() does with a line that is wider than its rectangle.
///
/// `Fit` keeps all of the text inside the rectangle: it wraps between words, and inside a word that is wider
/// than the rectangle, for as many lines as the rectangle's height holds (at least one); when text is left
/// over, the last line shown ends in an ellipsis.
enum class TextOverflow { Clip, Wrap, Ellipsis, Fit };

/// Where text drawn into a rectangle goes, in logical units.
struct MTextFit {
    /// Of the widest line, and of all the lines.
    MSize size;
    /// False when some of it had to be left out.
    bool complete = true;
};

/// In logical units.
struct MTextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
};

/// From logical to device coordinates: the window is laid onto the viewport. A negative extent mirrors
/// everything but text. By default a logical unit is a pixel.
struct MMapping {
    MPoint windowOrigin;
    MSize windowExtent{1, 1};
    MPoint viewportOrigin;
    MSize viewportExtent{1, 1};

    [[nodiscard]] Vec2d GetScale() const;
    [[nodiscard]] MPoint ToDevice(MPoint logical) const;
    [[nodiscard]] MPoint ToLogical(MPoint device) const;
    bool operator==(const MMapping&) const = default;
};

/// A rectangle by its first pixel and its size. With a negative size it runs left or up from that pixel, and
/// what is drawn into it is mirrored.
struct MBlitRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    /// The pixels that it covers.
    [[nodiscard]] MRect GetBounds() const;
};

/// The device that a context stands for; in a print preview that is the printer.
struct MDeviceCaps {
    Vec2i dotsPerInch{96, 96};
    /// One bit for each dot. A printer that can print shades of grey is not monochrome.
    bool monochrome = false;
};

/// Draws on an image at any time, or through a painter that someone else has begun on a printer or a widget.
/// With neither it draws nothing, but still measures text.
///
/// Coordinates are logical unless an operation says otherwise. Lines are not smoothed and leave out their
/// last pixel; shapes leave out the right and bottom edge of their rectangle. Each setter returns the value
/// that it replaces.
class MDeviceContext {
public:
    MDeviceContext() = default;
    explicit MDeviceContext(QImage& image) { Attach(image); }
    explicit MDeviceContext(QPainter& painter) { Attach(painter); }
    MDeviceContext(const MDeviceContext&) = delete;
    MDeviceContext& operator=(const MDeviceContext&) = delete;
    virtual ~MDeviceContext() = default;

    // The device. Attaching resets the drawing state, and nothing else.

    /// The image has the format RGB32. It may be resized, and shared with other contexts, between calls.
    void Attach(QImage& image);
    void Attach(QPainter& painter);
    void Detach();
    [[nodiscard]] bool IsAttached() const { return m_image || m_painter; }
    /// In device pixels.
    [[nodiscard]] MSize GetDeviceSize() const;

    void SetDeviceCaps(const MDeviceCaps& caps) { m_caps = caps; }
    [[nodiscard]] const MDeviceCaps& GetDeviceCaps() const { return m_caps; }
    void SetPrinting(bool printing) { m_printing = printing; }
    [[nodiscard]] bool IsPrinting() const { return m_printing; }
    /// A preview draws on the screen what a printer would print.
    void SetPreview(bool preview) { m_preview = preview; }
    [[nodiscard]] bool IsPreview() const { return m_preview; }

    /// What pens, brushes and fonts that are made for this context do with their colours and sizes.
    [[nodiscard]] virtual IVColor MapColour(IVColor colour) const { return colour; }
    [[nodiscard]] virtual int PointsToLogical(int points) const { return points; }

    // The drawing state. MSavedDC pairs the first two.

    void SaveDC() { m_saved.push_back(m_state); }
    void RestoreDC();

    /// The whole drawing state, clipping included, kept so that something can be drawn later just as it
    /// would be drawn now.
    class Snapshot;
    [[nodiscard]] Snapshot TakeSnapshot() const;
    /// Best paired with SaveDC(), since it replaces the whole state.
    void ApplySnapshot(const Snapshot& snapshot);

    MPen SelectPen(const MPen& pen) { return std::exchange(m_state.pen, pen); }
    MBrush SelectBrush(const MBrush& brush) { return std::exchange(m_state.brush, brush); }
    MFont SelectFont(const MFont& font) { return std::exchange(m_state.font, font); }
    /// Gives their meaning to colours that are palette indices.
    IVPaletteRef SelectPalette(const IVPaletteRef& table) { return std::exchange(m_state.palette, table); }
    RasterOp SetRasterOp(RasterOp mode) { return std::exchange(m_state.rasterOp, mode); }
    IVColor SetTextColor(IVColor colour) { return std::exchange(m_state.textColour, MapColour(colour)); }
    IVColor SetBkColor(IVColor colour) { return std::exchange(m_state.backgroundColour, colour); }
    BackgroundMode SetBkMode(BackgroundMode mode) { return std::exchange(m_state.backgroundMode, mode); }
    MTextAlign SetTextAlign(MTextAlign align) { return std::exchange(m_state.textAlign, align); }
    StretchMode SetStretchMode(StretchMode mode) { return std::exchange(m_state.stretchMode, mode); }
    MMapping SetMapping(const MMapping& mapping) { return std::exchange(m_state.mapping, mapping); }
    MMapping SetPixelMapping() { return SetMapping({}); }

    [[nodiscard]] const MFont& GetFont() const { return m_state.font; }
    [[nodiscard]] IVColor GetTextColor() const { return m_state.textColour; }
    [[nodiscard]] const MMapping& GetMapping() const { return m_state.mapping; }
    [[nodiscard]] MSize GetWindowExt() const { return m_state.mapping.windowExtent; }

    [[nodiscard]] MPoint LPtoDP(MPoint logical) const { return m_state.mapping.ToDevice(logical); }
    [[nodiscard]] MPoint DPtoLP(MPoint device) const { return m_state.mapping.ToLogical(device); }
    // The rectangles come back ordered.
    [[nodiscard]] MRect LPtoDP(const MRect& logical) const;
    [[nodiscard]] MRect DPtoLP(const MRect& device) const;

    /// Replaces the clip rectangle, in device pixels; without one the whole device is drawn on.
    void SelectClipRect(std::optional<MRect> device) { m_state.clip = device; }
    void IntersectClipRect(const MRect& logical);
    [[nodiscard]] MRect GetClipBox() const { return DPtoLP(GetDeviceClip()); }
    [[nodiscard]] bool PtVisible(MPoint point) const { return GetDeviceClip().Contains(LPtoDP(point)); }
    [[nodiscard]] bool RectVisible(const MRect& rect) const;

    // Lines and shapes, with the pen, the brush and the raster operation.

    void MoveTo(MPoint point) { m_state.position = point; }
    void LineTo(MPoint point) { DrawLine(std::exchange(m_state.position, point), point); }
    void DrawLine(MPoint from, MPoint to);
    void Polyline(std::span<const MPoint> points);
    void Polygon(std::span<const MPoint> points);
    void Rectangle(const MRect& rect);
    void Ellipse(const MRect& bounds);

    // These use neither pen nor brush nor raster operation.

    void FillSolidRect(const MRect& rect, IVColor colour);
    void InvertRect(const MRect& rect);
    /// A frame of one pixel, just inside the rectangle.
    void Draw3dRect(const MRect& rect, IVColor topLeft, IVColor bottomRight);
    void SetPixel(MPoint point, IVColor colour);
    /// Black outside the image, and on a device that is no image.
    [[nodiscard]] IVColor GetPixel(MPoint point) const;
    /// Stretches the whole image over the destination, in the current stretch mode.
    void StretchImage(const MBlitRect& destination, const QImage& image);

    // Text, in UTF-8, with the font and the text colour.

    /// One line, placed by the text alignment and turned by the font's escapement.
    void TextOut(MPoint position, std::string_view text);
    /// The same, but a line that is not turned starts within the clip box, and is shortened with an ellipsis
    /// where it would run out of it.
    void TextOutInClipBox(MPoint position, std::string_view text);
    /// Any number of lines, cut off at the rectangle's edges. Returns the height of the text.
    int DrawText(std::string_view text, const MRect& rect, MTextAlign align = {},
                 TextOverflow overflow = TextOverflow::Clip);
    /// What DrawText() with `Ellipsis` or `Fit` would take of the rectangle, without drawing.
    [[nodiscard]] MTextFit FitText(std::string_view text, const MRect& rect, TextOverflow overflow) const;
    /// The size of one line, as if it were not turned.
    [[nodiscard]] MSize GetTextExtent(std::string_view text) const;
    [[nodiscard]] MTextMetrics GetTextMetrics() const;

protected:
    /// Looks a palette index up in the selected palette.
    [[nodiscard]] IVColor ToRgb(IVColor colour) const;

private:
    class Painter;

    struct State {
        MPen pen;
        MBrush brush;
        MFont font;
        IVPaletteRef palette;
        RasterOp rasterOp = RasterOp::Copy;
        IVColor textColour;
        IVColor backgroundColour = IVColor::White;
        BackgroundMode backgroundMode = BackgroundMode::Opaque;
        MTextAlign textAlign;
        StretchMode stretchMode = StretchMode::Nearest;
        MMapping mapping;
        std::optional<MRect> clip;
        MPoint position;
    };

    [[nodiscard]] MRect GetDeviceClip() const;
    /// 0xFFRRGGBB.
    [[nodiscard]] uint32_t ToPixel(IVColor colour) const;
    [[nodiscard]] int GetDevicePenWidth() const;
    [[nodiscard]] std::vector<MPoint> ToDevice(std::span<const MPoint> points) const;
    // In device pixels.
    void Stroke(std::span<const MPoint> points);
    void StrokeThinLines(std::span<const MPoint> points);
    void Fill(const MRect& rect, IVColor colour, RasterOp operation);

    QImage* m_image = nullptr;
    QPainter* m_painter = nullptr;
    MDeviceCaps m_caps;
    bool m_printing = false;
    bool m_preview = false;
    State m_state;
    std::vector<State> m_saved;
};

class MDeviceContext::Snapshot {
    friend class MDeviceContext;
    explicit Snapshot(const State& state)
        : m_state(state)
    {
    }
    State m_state;
};

/// Puts back the whole drawing state of a context at the end of its scope.
class MSavedDC {
public:
    explicit MSavedDC(MDeviceContext& context)
        : m_context(context)
    {
        m_context.SaveDC();
    }
    MSavedDC(const MSavedDC&) = delete;
    MSavedDC& operator=(const MSavedDC&) = delete;
    ~MSavedDC() { m_context.RestoreDC(); }

private:
    MDeviceContext& m_context;
};

// The bits of ClassifyDC(). A context is one of the first three, and only the last two can be monochrome.
inline constexpr uint8_t kScreenDC = 1;
inline constexpr uint8_t kPrinterDC = 2;
inline constexpr uint8_t kPreviewDC = 4;
inline constexpr uint8_t kMonochromeDC = 8;

/// No context at all counts as a screen.
[[nodiscard]] uint8_t ClassifyDC(const MDeviceContext* context);
