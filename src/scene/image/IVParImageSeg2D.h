#pragma once

#include "imaging/pixels/MByteTable.h"
#include "render/IVPalette.h"
#include "scene/image/MaskDisplay.h"
#include "scene/parameters/IVPar.h"

class MGreyTable;
class MMaskTable;
struct MThresholds;

/// Turns the display levels of the image volume into colours. The palette holds the flat colours of the
/// masks, then a grey ramp, then a ramp of the same length for the current mask; the threshold preview leaves
/// out the flat colours. The byte table leads from a display level into the grey ramp.
class IVParImageSeg2D : public virtual IVPar {
    M_DECLARE_CLASS(IVParImageSeg2D)

    /// The palette index of the flat colour of mask 0.
    static constexpr uint8_t kFirstMaskColour = 0;

    IVParImageSeg2D() { m_palette.New(); }

    /// Rebuilds the palette for the current mask and the current display modes.
    void UpdateMaskColours(const MMaskTable& masks, const MGreyTable& greyTable);

    [[nodiscard]] const IVPaletteRef& GetPalette() const { return m_palette; }
    /// Its input window is the contrast: setting it changes the picture without touching the volume.
    [[nodiscard]] MByteTable& GetByteTable() { return m_byteTable; }
    [[nodiscard]] const MByteTable& GetByteTable() const { return m_byteTable; }
    [[nodiscard]] uint8_t GetMaskRampStart() const { return m_greyStart + m_rampLength; }
    /// Also what moves a pixel from the grey ramp to the same shade of the mask ramp.
    [[nodiscard]] uint8_t GetRampLength() const { return m_rampLength; }

protected:
    /// Takes the other's tables, and shares its palette from now on.
    void ShareColours(const IVParImageSeg2D& other);

private:
    void LayoutMaskPalette(const MMaskTable& masks);
    void LayoutPreviewPalette() { LayoutRamps(kFirstMaskColour); }
    void LayoutRamps(uint8_t start);
    void SetMaskRamps(IVColor colour, MMaskDisplay display);
    void SetThresholdPreviewRamp(MThresholds thresholds, const MGreyTable& greyTable, IVColor colour);

    IVPaletteRef m_palette;
    uint8_t m_greyStart = 0;
    uint8_t m_rampLength = 0;
    MByteTable m_byteTable;
};
