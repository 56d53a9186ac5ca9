/*
 * Binds the pixel buffer, clears it, and finally turns the depths gathered while drawing into
 * brightness. A frame runs from Allocate() through Clear() and the drawing calls to
 * ApplyDepthShading(). Drawing widens the range from m_farthest to m_nearest, and the final pass
 * maps that range to brightness. The indexed and true-colour modes shade their pixels in place, so
 * a second pass would darken them again; the transparent mode computes its pixels afresh from the
 * fragments.
 */
#include "core/system/ParallelParts.h"
#include "render/raster/MRasterizerPixels.h"

#include <numeric>

namespace {

constexpr uint32_t kWhitePixel = IVColor::White.GetBGRValue();
constexpr int kTransparencyShift = 27;
/// A fragment of level n hides (n + 48) / 80 of what lies behind it.
constexpr uint32_t kLowestOpacitySteps = 48;
constexpr float kOpacityStep = 0.0125f;
/// Nothing shows from behind this much.
constexpr float kFullOpacity = 0.96f;

/// The brightness of a depth.
struct DepthRamp {
    float farthest = 0;
    float slope = 0;
    float minimum = 1;

    DepthRamp(float farthestDepth, float nearestDepth, float minimumBrightness)
    {
        // Without a real range the defaults stay, which give every depth a brightness of 1 and
        // avoid a division by zero. With depths from 10 to 20 and a minimum of 0.5 the slope is
        // 0.05, so depth 15 gets 0.75.
        if (nearestDepth > farthestDepth) {
            farthest = farthestDepth;
            slope = (1 - minimumBrightness) / (nearestDepth - farthestDepth);
            minimum = minimumBrightness;
        }
    }

    /// A pixel can lie a little beyond the corners of its triangle, where a channel would wrap round.
    float operator()(float depth) const
    {
        const float brightness = (depth - farthest) * slope + minimum;
        return brightness > 0 ? std::min(brightness, 1.0f) : 0;
    }
};

/// Whole-buffer passes go to the cores in runs of so many rows.

Vec3f ChannelsOf(uint32_t pixel)
{
    return {static_cast<float>(pixel >> 16 & 0xFF), static_cast<float>(pixel >> 8 & 0xFF),
            static_cast<float>(pixel & 0xFF)};
}

uint32_t PixelOf(Vec3f channels)
{
    // The channels must lie within 0 to 255, since nothing masks them and a larger one would spill
    // into its neighbour. The top byte stays 0.
    const Vec3i whole = channels.As<int32_t>();
    return whole.x << 16 | whole.y << 8 | whole.z;
}

} // namespace

template <class Rows>
void MRasterizer::ForRowRuns(Rows rows) const
{
    ParallelParts::ForEach(
        static_cast<size_t>(m_height), ParallelParts::Grain::kPictureRows,
        [&](size_t first, size_t end) { rows(static_cast<int>(first), static_cast<int>(end)); });
}

template <class Pixels>
void MRasterizer::ForPixelRuns(Pixels pixels) const
{
    ForRowRuns([&](int first, int end) { pixels(ToIndex(0, first), ToIndex(0, end)); });
}

bool MRasterizer::Allocate(std::span<uint8_t> pixels, int width, int height)
{
    // Freeing comes first, so that a rejected call leaves an empty buffer of size 0 by 0.
    FreeBuffers();
    const size_t pixelSize = m_mode == RasterMode::Indexed ? 1 : sizeof(uint32_t);
    const size_t count = static_cast<size_t>(width) * height;
    // Dividing the bytes avoids an overflow in count times pixelSize.
    if (width <= 0 || height <= 0 || pixels.size() / pixelSize < count)
        return false;

    m_pixels = pixels;
    m_width = width;
    m_height = height;
    if (m_mode == RasterMode::Transparent) {
        m_fragments.resize(count);
        m_hasFragments.resize(count);
    } else {
        m_depths.assign(count, kNoDepth);
    }
    return true;
}

void MRasterizer::FreeBuffers()
{
    m_pixels = {};
    m_width = 0;
    m_height = 0;
    m_depths = std::vector<float>();
    m_fragments = std::vector<Fragments>();
    m_hasFragments = std::vector<uint8_t>();
    m_template = {};
}

void MRasterizer::SetMode(RasterMode mode)
{
    m_clipping = false;
    m_drawEdges = false;
    // The same span is bound again for the new mode. One with a single byte per pixel is too small
    // for 32-bit pixels; then nothing stays bound until the next successful Allocate().
    if (std::exchange(m_mode, mode) != mode)
        Allocate(m_pixels, m_width, m_height);
}

void MRasterizer::SetClipPlane(bool on, const MDepthPlane& plane)
{
    m_clipping = on;
    m_clipPlane = plane;
}

void MRasterizer::SetEdgeColour(bool on, IVColor colour)
{
    m_drawEdges = on;
    m_edgeColour = colour;
}

void MRasterizer::SetShadeColours(IVColor edgeOn, IVColor facing)
{
    m_edgeOnColour = edgeOn;
    m_facingColour = facing;
}

void MRasterizer::SetDepthShading(float minimum, std::span<const MDepthRamp> ramps)
{
    m_minimumBrightness = minimum;
    m_ramps.assign(ramps.begin(), ramps.end());
}

uint32_t MRasterizer::ToPixel(IVColor colour) const
{
    if (m_mode == RasterMode::Indexed)
        return colour.red;
    return uint32_t{colour.GetTransparency()} << 24 | colour.GetBGRValue();
}

float MRasterizer::GetDepth(int column, int row) const
{
    if (column < 0 || column >= m_width || row < 0 || row >= m_height)
        return kOutsideDepth;
    const size_t index = ToIndex(column, row);
    if (m_mode != RasterMode::Transparent)
        return m_depths[index];
    // Fragments of an unmarked pixel may be left from an earlier frame, so the template answers
    // for them.
    return (m_hasFragments[index] ? m_fragments[index] : m_template).front().depth;
}

void MRasterizer::ResetDepth(float value)
{
    m_farthest = value;
    m_nearest = value;
    const auto fill = [this](auto& values, auto value) {
        // Only one of the two vectors is in use in a mode. The other is empty, and the runs would
        // index past its end.
        if (values.size() != PixelCount())
            return std::fill(values.begin(), values.end(), value);
        ForPixelRuns([&](size_t first, size_t end) {
            std::fill(values.begin() + static_cast<ptrdiff_t>(first),
                      values.begin() + static_cast<ptrdiff_t>(end), value);
        });
    };
    fill(m_depths, value);
    // Clearing one mark per pixel replaces rewriting three fragments; the template carries the new
    // depth.
    fill(m_hasFragments, uint8_t{false});
    m_template = {};
    m_template.front().depth = value;
    // No depth is no part of the range, which would otherwise be infinite.
    if (value == kNoDepth)
        m_farthest = kLargestFloat;
}

void MRasterizer::Clear(IVColor fill)
{
    m_fill = fill;
    ResetDepth(kNoDepth);
    // The transparent mode only remembers the fill here, and ResolveFragments() paints it.
    if (m_mode == RasterMode::Indexed) {
        ForPixelRuns([&](size_t first, size_t end) {
            std::fill(m_pixels.begin() + first, m_pixels.begin() + end, fill.red);
        });
    } else if (m_mode == RasterMode::TrueColour) {
        ForRowRuns([&](int first, int end) {
            for (int row = first; row < end; ++row)
                std::fill_n(GetWords() + ToIndex(0, row), m_width, GetBackground(row, true));
        });
    }
}

uint32_t MRasterizer::GetBackground(int row, bool stopAtLastBand) const
{
    if (m_fill.GetBGRValue() == kWhitePixel)
        return kWhitePixel;
    // Each band is one step darker than the one above. A fill of (100, 60, 20) on 200 rows gives
    // 50 bands of 4 rows, so row 10 lies in band 2 and becomes (98, 58, 18).
    const int bands = std::max(std::max({m_fill.red, m_fill.green, m_fill.blue}) / 2, 1);
    const int band = row / std::max(m_height / bands, 1);
    // Rows left over by the division would count on past the last band: with 230 rows and 50
    // bands, row 229 is in band 57, which the limit turns into 50.
    const int steps = stopAtLastBand ? std::min(band, bands) : band;
    const auto darken = [steps](int channel) { return static_cast<uint8_t>(std::max(channel - steps, 0)); };
    return IVColor(darken(m_fill.red), darken(m_fill.green), darken(m_fill.blue)).GetBGRValue();
}

void MRasterizer::ApplyDepthShading()
{
    if (m_mode == RasterMode::Transparent)
        ResolveFragments();
    else if (m_nearest > m_farthest)
        m_mode == RasterMode::Indexed ? ShadeIndexed() : ShadeTrueColour();
}

void MRasterizer::ShadeIndexed()
{
    // An index that is its own base stays as it is.
    std::array<uint8_t, 256> bases{};
    std::iota(bases.begin(), bases.end(), 0);
    int index = 0;
    uint8_t base = 0;
    // With an unshaded ramp up to 16 and a shaded one up to 48, entries 0 to 15 are their own
    // bases and 16 to 47 have base 16. Entries from the last bound onwards also keep themselves.
    for (const MDepthRamp& ramp : m_ramps) {
        for (; index < ramp.upperBound; ++index)
            bases[index] = ramp.shaded ? base : index;
        base = ramp.upperBound;
    }
    bases[m_fill.red] = m_fill.red;

    // A marker leaves no depth, and keeps its colour as it does in true colour.
    const DepthRamp brightness(m_farthest, m_nearest, m_minimumBrightness);
    ForPixelRuns([&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            if (m_depths[i] == kNoDepth)
                continue;
            // The base is never above the index and the brightness is within 0 to 1, so the result
            // stays in its run. With base 16, index 40 at brightness 0.5 becomes 28.
            const int start = bases[m_pixels[i]];
            m_pixels[i] =
                start + static_cast<int>(static_cast<float>(m_pixels[i] - start) * brightness(m_depths[i]));
        }
    });
}

void MRasterizer::ShadeTrueColour()
{
    const DepthRamp brightness(m_farthest, m_nearest, m_minimumBrightness);
    uint32_t* const pixels = GetWords();
    ForPixelRuns([&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            // The mask keeps the top byte, which PixelOf() leaves at 0.
            if (m_depths[i] != kNoDepth)
                pixels[i] =
                    (pixels[i] & ~kWhitePixel) | PixelOf(ChannelsOf(pixels[i]) * brightness(m_depths[i]));
        }
    });
}

void MRasterizer::ResolveFragments()
{
    const DepthRamp brightness(m_farthest, m_nearest, m_minimumBrightness);
    const auto blend = [&brightness](const Fragments& fragments) {
        Vec3f sum;
        float weights = 0;
        float opacity = 0;
        // Fragments run from the nearest to the farthest, each weighted by what those before it
        // let through. Two of level 0 weigh 1 and 0.4; the opacity is then 1.2, so a third is
        // ignored. Stopping at kFullOpacity also keeps the weights positive.
        for (const Fragment& fragment : fragments) {
            if (fragment.depth == kNoDepth || opacity >= kFullOpacity)
                break;
            sum += ChannelsOf(fragment.colour) * ((1 - opacity) * brightness(fragment.depth));
            weights += 1 - opacity;
            opacity += static_cast<float>((fragment.colour >> kTransparencyShift) + kLowestOpacitySteps)
                       * kOpacityStep;
        }
        // The caller passes only pixels whose first fragment has a depth, so the weights add up to
        // at least 1.
        return PixelOf(sum / weights);
    };

    uint32_t* const pixels = GetWords();
    ForRowRuns([&](int first, int end) {
        for (int row = first; row < end; ++row) {
            const uint32_t background = GetBackground(row, false);
            for (size_t i = ToIndex(0, row); i < ToIndex(m_width, row); ++i) {
                const bool drawn = m_hasFragments[i] && m_fragments[i].front().depth != kNoDepth;
                pixels[i] = drawn ? blend(m_fragments[i]) : background;
            }
        }
    });
}
