/*
 * Holds what a viewport shows and works out how its back buffer fits the output. A new scene,
 * active entry, set of parameters or size marks all passes dirty. SetParameters() replaces the
 * buffer through Resize(), which also gives the new pixels to the rasterizer. SetViewport()
 * shrinks the viewport where the aspect is kept, and FitBufferToWindow() turns the room left over
 * into a larger buffer rectangle. Rectangles include their last column and row.
 */
#include "scene/engine/IVEngine.h"

#include "scene/base/IVScene.h"

// Without a factory: an engine belongs to a view or a page, and is never made by name.
M_DEFINE_CLASS_RECORD(IVEngine, MDynClassDesc("IVEngine", nullptr, {&MDynBase::Class()}, {}));

namespace {

constexpr DrawPass kBufferPasses[] = {DrawPass::Raster, DrawPass::Buffer2D, DrawPass::Overlay};

// The printer flag and the 2D pass choose the kind of bitmap, and the raster pass decides whether
// Resize() allocates the rasterizer, so the old buffer does not fit after a change of these.
bool NeedsNewBuffer(const IVParEngine& before, const IVParEngine& after)
{
    const auto differs = [&](DrawPass pass) {
        return HasPass(before.passes, pass) != HasPass(after.passes, pass);
    };
    return before.renderMode != after.renderMode
           || before.Has(IVParEngine::kPrinterCompatible) != after.Has(IVParEngine::kPrinterCompatible)
           || std::any_of(std::begin(kBufferPasses), std::end(kBufferPasses), differs);
}

RasterMode RasterModeOf(RenderMode mode)
{
    if (mode == RenderMode::Palette)
        return RasterMode::Indexed;
    return mode == RenderMode::TrueColour ? RasterMode::TrueColour : RasterMode::Transparent;
}

DibKind BufferKindOf(const IVParEngine& parameters)
{
    if (parameters.Has(IVParEngine::kPrinterCompatible))
        return DibKind::MemoryWithDC;
    return HasPass(parameters.passes, DrawPass::Buffer2D) ? DibKind::Section : DibKind::Memory;
}

/// The columns, or the rows, of an image that are shown.
struct PixelRange {
    int64_t first = 0;
    int64_t last = 0;

    static PixelRange Covering(float from, float to, float spacing)
    {
        // A window that was made from a range must give that range again, or the picture would creep.
        constexpr float kRounding = 1e-3f;
        // Nudges the value away from zero before truncating: column 7 at spacing 0.7 may come back
        // as 6.9999995, which would otherwise become 6.
        const auto pixel = [spacing](float at) {
            return TruncateTo(at / spacing + std::copysign(kRounding, at));
        };
        return {pixel(from), pixel(to)};
    }

    /// Keeps its length where the image is large enough.
    [[nodiscard]] PixelRange MovedInto(int count) const
    {
        // With 100 pixels, 90 to 120 has length 30 and becomes 69 to 99. Capping the length first
        // keeps the upper bound of the next clamp from being negative; an empty image gives 0 to
        // 0.
        const int64_t length = std::clamp<int64_t>(last - first, 0, std::max(count - 1, 0));
        const int64_t start = std::clamp<int64_t>(first, 0, std::max(count - 1, 0) - length);
        return {start, start + length};
    }

    // An odd number loses one: 5 adds 2 at each end.
    [[nodiscard]] PixelRange Widened(int by) const { return {first - by / 2, last + by / 2}; }
};

MViewRect RectOf(PixelRange columns, PixelRange rows)
{
    return {static_cast<int>(columns.first), static_cast<int>(rows.first), static_cast<int>(columns.last),
            static_cast<int>(rows.last)};
}

} // namespace

void IVEngine::SetScene(IVScene* scene)
{
    AttachScene(scene, scene);
}

void IVEngine::AttachScene(IVScene* scene, IVViewPoint* viewPoint)
{
    m_scene = scene;
    m_viewPoint = viewPoint;
    Invalidate();
}

void IVEngine::SetActiveIndex(int index)
{
    m_activeIndex = index;
    Invalidate();
}

// SetActiveIndex() stores an index unchecked and the scene may shrink later, so the getters test
// it on each call and return null or an empty handle.
bool IVEngine::HasActiveEntry() const
{
    return m_scene && m_activeIndex >= 0 && m_activeIndex < m_scene->GetCount();
}

IVObject* IVEngine::GetActiveObject() const
{
    return HasActiveEntry() ? m_scene->GetObject(m_activeIndex) : nullptr;
}

IVPar* IVEngine::GetActiveParameter() const
{
    return HasActiveEntry() ? m_scene->GetPar(m_activeIndex) : nullptr;
}

MDynHandle IVEngine::GetActiveObjectHandle() const
{
    return HasActiveEntry() ? m_scene->GetObjectHandle(m_activeIndex) : MDynHandle();
}

MDynHandle IVEngine::GetActiveParameterHandle() const
{
    return HasActiveEntry() ? m_scene->GetParHandle(m_activeIndex) : MDynHandle();
}

bool IVEngine::SetParameters(const IVParEngine& parameters)
{
    const bool rebuild = NeedsNewBuffer(m_parameters, parameters);
    // Read before the buffer is freed, because Resize() needs the old size below.
    const MSize size{std::max(m_buffer.GetWidth(), 1), std::max(m_buffer.GetHeight(), 1)};
    if (rebuild) {
        m_rasterizer.FreeBuffers();
        m_buffer.Free();
    }

    Invalidate();
    m_parameters = parameters;
    m_rasterizer.SetMode(RasterModeOf(m_parameters.renderMode));
    MatchCurrentColours();
    return !rebuild || Resize(size.width, size.height);
}

void IVEngine::SetPalette(const IVPaletteRef& palette)
{
    m_palette = palette;
    if (m_parameters.renderMode == RenderMode::Palette)
        m_buffer.SetPalette(palette);
}

void IVEngine::SetBackgroundColour(IVColor colour)
{
    (m_palette ? *m_palette : m_palette.New()).ResolveColor(colour);
    m_background = colour;
}

bool IVEngine::Resize(int width, int height)
{
    Invalidate();
    // The rasterizer was given the old pixels, so it lets go before they are replaced.
    m_rasterizer.FreeBuffers();
    const bool created = CreateBuffer(width, height);
    m_missingBuffer.reset();
    if (!created) {
        m_buffer.Free();
        // With NoBuffer the result is still false, but nothing counts as missing and no size is
        // kept for another try.
        if (m_parameters.renderMode != RenderMode::NoBuffer)
            m_missingBuffer = MSize{width, height};
    } else if (HasPass(m_parameters.passes, DrawPass::Raster))
        m_rasterizer.Allocate(m_buffer.GetPixels(), m_buffer.GetRowLength(), m_buffer.GetHeight());

    m_bufferRect = MViewRect::OfSize(width, height);
    RebuildViewTransform({1, 1});
    return created;
}

bool IVEngine::CreateBuffer(int width, int height)
{
    const DibKind kind = BufferKindOf(m_parameters);
    if (m_parameters.renderMode == RenderMode::Palette)
        return m_palette && m_buffer.CreateIndexed(width, height, m_palette, kind);
    return m_parameters.renderMode != RenderMode::NoBuffer && m_buffer.Create(width, height, 32, kind);
}

void IVEngine::SetBufferRect(const MViewRect& rect)
{
    m_bufferRect = rect;
    m_zoom = {1, 1};
}

Vec2i IVEngine::SetViewport(const MViewRect& output, float pixelAspect)
{
    m_hasOutput = true;
    m_output = output;
    m_viewport = output;
    if (!m_parameters.Has(IVParEngine::kKeepAspect) || m_bufferRect.IsEmpty() || output.IsEmpty()) {
        Invalidate(DrawPass::Overlay);
        return {};
    }

    const Vec2d size = Vec2i{output.GetWidth(), output.GetHeight()}.As<double>();
    const Vec2d buffer = Vec2i{m_bufferRect.GetWidth(), m_bufferRect.GetHeight()}.As<double>();
    // Each is the length of one side when the other fills the output. An output of 200 by 100 with
    // a buffer of 100 by 100 and aspect 1 gives a fitting width of 100 and a fitting height of
    // 200.
    const int fittingWidth = TruncateTo(size.y * buffer.x / (buffer.y * pixelAspect));
    const int fittingHeight = TruncateTo(size.x * buffer.y * pixelAspect / buffer.x);
    if (fittingWidth == output.GetWidth() || fittingHeight == output.GetHeight())
        return {};

    Invalidate(DrawPass::Overlay);
    if (fittingHeight < output.GetHeight()) {
        m_viewport.bottom = output.top + std::max(fittingHeight, 1) - 1;
        return {0, TruncateTo((output.bottom - m_viewport.bottom) * buffer.x / (size.x * pixelAspect))};
    }
    // In that example, with left at 0, the right edge moves from 199 to 99, and the 100 free
    // output columns are returned as 100 more buffer columns.
    m_viewport.right = output.left + std::clamp(fittingWidth, 1, output.GetWidth()) - 1;
    return {TruncateTo((output.right - m_viewport.right) * buffer.y * pixelAspect / size.y), 0};
}

Vec2i IVEngine::ApplyPixelAspect(float pixelAspect)
{
    // Starts from the requested output, not from the shrunken viewport, so repeated calls do not
    // make it smaller and smaller.
    return m_hasOutput ? SetViewport(MViewRect(m_output), pixelAspect) : Vec2i{};
}

void IVEngine::SetZoom(IVViewPoint& viewPoint, Vec2f zoom)
{
    m_zoom = zoom;
    const auto scaled = [zoom](int x, int y) {
        return Vec2f{static_cast<float>(x) * zoom.x, static_cast<float>(y) * zoom.y};
    };
    // The window ends at the last pixel's index times the zoom: columns 10 to 59 at 0.5 give 5 to
    // 29.5, which PixelRange::Covering() turns back into 10 to 59.
    viewPoint.SetWindow(
        {scaled(m_bufferRect.left, m_bufferRect.top), scaled(m_bufferRect.right, m_bufferRect.bottom)});
}

void IVEngine::FitBufferToWindow(IVViewPoint& viewPoint, MSize image, Vec2f spacing, float pixelAspect)
{
    const Box2f window = viewPoint.GetWindow();
    const auto columns = PixelRange::Covering(window.min.x, window.max.x, spacing.x).MovedInto(image.width);
    const auto rows = PixelRange::Covering(window.min.y, window.max.y, spacing.y).MovedInto(image.height);
    SetBufferRect(RectOf(columns, rows));
    // The first fit measures how much room the aspect leaves. A second is needed because the
    // widened rectangle may have another shape, and SetZoom() comes last because SetBufferRect()
    // resets the zoom.
    const Vec2i excess = ApplyPixelAspect(pixelAspect);

    SetBufferRect(RectOf(columns.Widened(excess.x).MovedInto(image.width),
                         rows.Widened(excess.y).MovedInto(image.height)));
    ApplyPixelAspect(pixelAspect);
    SetZoom(viewPoint, spacing);
}
