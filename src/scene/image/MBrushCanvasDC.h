#pragma once

#include "segmentation/editing/MMaskBrush.h"

class MDeviceContext;

/// Shows the mask brush on a context whose logical units are pixels of the slice, as an engine's target has
/// them in buffer mapping.
class MBrushCanvasDC : public MBrushCanvas {
public:
    explicit MBrushCanvasDC(MDeviceContext& dc)
        : m_dc(dc)
    {
    }

    [[nodiscard]] MRect ToDevice(const MRect& slicePixels) const override;
    void FillShape(BrushShape shape, const MRect& bounds, IVColor color) override;
    void InvertOutline(BrushShape shape, const MRect& bounds) override;

private:
    MDeviceContext& m_dc;
};
