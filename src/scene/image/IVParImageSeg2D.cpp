/*
 * Lays out the palette and points the byte table at its grey ramp, so that masks and contrast
 * become colours without a change to the volume. UpdateMaskColours fixes the layout first, since
 * the ramps are then written at the start and length it has set. ShareColours hands the whole
 * result to another slice.
 */
#include "scene/image/IVParImageSeg2D.h"

#include "imaging/pixels/MGreyTable.h"
#include "segmentation/masks/MMaskTable.h"

M_REGISTER_CLASS(IVParImageSeg2D, IVPar);

namespace {

/// The share of its colour that a mask keeps on the darkest grey.
constexpr float kDarkestTint = 0.25f;
/// Wraps round in eight bits to nearly the same colour, for channels of 0, 128 and 255.
constexpr float kBinaryTint = 25;

IVColor Scaled(IVColor colour, float factor)
{
    colour.SetScaled(colour, factor);
    return colour;
}

} // namespace

void IVParImageSeg2D::UpdateMaskColours(const MMaskTable& masks, const MGreyTable& greyTable)
{
    const MMaskDisplay display = GetMaskDisplay();
    const MMaskInfo& current = masks.GetMask();
    if (display.shades == ShadesMode::ThresholdPreview) {
        LayoutPreviewPalette();
        SetThresholdPreviewRamp(current.thresholds.front(), greyTable, current.color);
    } else if (display.shades >= ShadesMode::Full && display.shades <= ShadesMode::Binary) {
        LayoutMaskPalette(masks);
        SetMaskRamps(current.color, display);
    }
}

void IVParImageSeg2D::ShareColours(const IVParImageSeg2D& other)
{
    m_palette = other.m_palette;
    m_greyStart = other.m_greyStart;
    m_rampLength = other.m_rampLength;
    m_byteTable = other.m_byteTable;
}

void IVParImageSeg2D::LayoutMaskPalette(const MMaskTable& masks)
{
    for (int mask = 0; mask < kMaskCount; ++mask)
        m_palette->SetEntry(kFirstMaskColour + mask, masks.GetMask(mask).color);
    LayoutRamps(kFirstMaskColour + kMaskCount);
}

void IVParImageSeg2D::LayoutRamps(uint8_t start)
{
    // For a palette of 256 entries and a start of 16, both ramps get 120: grey from 16 to 135,
    // mask from 136 to 255.
    const auto length = static_cast<uint8_t>((IVPalette::kSize - start) / 2);
    if (start == m_greyStart && length == m_rampLength)
        return;
    m_greyStart = start;
    m_rampLength = length;
    m_byteTable.SetOutputRange(start, GetMaskRampStart() - 1);
    // The new output range needs a new ramp; passing the old input window back keeps the contrast.
    m_byteTable.SetRamp(m_byteTable.GetInputLow(), m_byteTable.GetInputHigh());
}

void IVParImageSeg2D::SetMaskRamps(IVColor colour, MMaskDisplay display)
{
    // Outside Full the grey ramp is black throughout, so the image disappears where no mask lies.
    m_palette->SetRamp(m_greyStart, m_rampLength, IVColor::Black,
                       display.shades == ShadesMode::Full ? IVColor::White : IVColor::Black);

    const bool binary = display.shades == ShadesMode::Binary;
    IVColor darkest = Scaled(colour, binary ? kBinaryTint : kDarkestTint);
    // With no masks shown, the mask ramp turns neutral: in Full it equals the grey ramp, so the
    // current mask merges into the picture.
    if (display.masks == MasksMode::None) {
        darkest = binary ? IVColor::White : IVColor::Black;
        colour = IVColor::White;
    }
    m_palette->SetRamp(GetMaskRampStart(), m_rampLength, darkest, colour);
}

void IVParImageSeg2D::SetThresholdPreviewRamp(MThresholds thresholds, const MGreyTable& greyTable,
                                              IVColor colour)
{
    // Resets the whole ramp, since the tint below overwrites part of it and an earlier tint may
    // lie elsewhere.
    m_palette->SetRamp(m_greyStart, m_rampLength, IVColor::Black, IVColor::White);
    const int low = std::min<int>(thresholds.low, kMaxGreyValue);
    const int high = std::min<int>(thresholds.high, kMaxGreyValue);
    if (low > high)
        return;

    const int first = m_byteTable[greyTable.ToDisplay(low)];
    const int last = m_byteTable[greyTable.ToDisplay(high)];
    // Halfway up the ramp grey is 0.5, which gives 0.5 * 0.75 + 0.25 = 0.625 of the colour.
    const auto tint = [&](int index) {
        const float grey = static_cast<float>(index - m_greyStart) / m_rampLength;
        return Scaled(colour, grey * (1 - kDarkestTint) + kDarkestTint);
    };
    m_palette->SetRamp(first, last - first + 1, tint(first), tint(last));
}
