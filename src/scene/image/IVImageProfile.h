#pragma once

#include "imaging/pixels/MGreyTable.h"
#include "scene/base/IVObjectMouse.h"
#include "scene/image/IVParImageSeg3D.h"

class MStridedView;

/// The grey values along a line on a slice. It shows as an arrow on that slice alone, in the colour of its
/// IVParBaseLine, and is never saved.
class IVImageProfile : public IVObjectMouse {
    M_DECLARE_CLASS(IVImageProfile)

    static constexpr int kSampleCount = 512;
    /// The value of a sample outside the slice. It counts for neither the minimum nor the maximum.
    static constexpr uint16_t kOutsideValue = 1;

    IVImageProfile();

    /// The ends in pixels of the slice, with its depth as z, and in pixels of the pane they were drawn in.
    void SetLine(Vec3f start, Vec3f end, MPoint startInPane, MPoint endInPane);
    /// Remembers which slice the line lies on.
    void SetSlice(const IVParImageSeg3D& parameter);
    /// Samples a slice of display levels, both ends included. An empty handle stands for the default window.
    void Compute(const MStridedView& slice, const MGreyTableRef& greyTable);

    [[nodiscard]] const std::vector<uint16_t>& GetValues() const { return m_values; }
    /// Above the maximum when no sample lay on the slice.
    [[nodiscard]] uint16_t GetMinimum() const { return m_minimum; }
    [[nodiscard]] uint16_t GetMaximum() const { return m_maximum; }
    [[nodiscard]] Vec3f GetStart() const { return m_start; }
    [[nodiscard]] Vec3f GetEnd() const { return m_end; }
    [[nodiscard]] MPoint GetStartInPane() const { return m_startInPane; }
    [[nodiscard]] MPoint GetEndInPane() const { return m_endInPane; }

    void ApplyTransform(const MTransform& transform) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

private:
    [[nodiscard]] bool LiesOn(const IVParImageSeg3D& parameter) const;

    std::vector<uint16_t> m_values;
    uint16_t m_minimum = UINT16_MAX;
    uint16_t m_maximum = 0;
    SliceKind m_kind = SliceKind::None;
    MSlicePlane m_plane;
    Vec3f m_start{-kLargestFloat, -kLargestFloat, -kLargestFloat};
    Vec3f m_end{kLargestFloat, kLargestFloat, kLargestFloat};
    MPoint m_startInPane{-INT16_MAX, -INT16_MAX};
    MPoint m_endInPane{INT16_MAX, INT16_MAX};
};
