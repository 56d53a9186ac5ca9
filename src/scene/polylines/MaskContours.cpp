/*
 * Turns a mask into polylines, slice by slice: grey levels and mask are combined into a level
 * image, contours are traced in it, and the loops replace the content of the layer for that slice.
 * A full extraction rebuilds the set and its bounds, while an update traces one slice and leaves
 * the bounds of the set to the caller. Both use the same tracer, which reads the thresholds and
 * the box of the mask once, so it must not outlive a change to either.
 */
#include "scene/polylines/MaskContours.h"

#include "contours/tracing/ImaContours.h"
#include "core/feedback/MProgressMonitor.h"
#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MGreyTable.h"
#include "imaging/volume/MImageVolume.h"
#include "scene/polylines/MPolylineSet.h"
#include "segmentation/masks/Thresholding.h"

namespace {

/// Traces one mask, slice by slice, with the same two work images.
class MaskTracer {
public:
    MaskTracer(const MImageVolume& images, const MMaskVolume& masks, int mask, const MGreyTable& greyTable)
        : m_images(images)
        , m_masks(masks)
        , m_bit(masks.GetMaskBit(mask))
        , m_low(greyTable.ToDisplay(masks.GetMask(mask).thresholds[0].low))
        , m_high(greyTable.ToDisplay(masks.GetMask(mask).thresholds[0].high))
        , m_bounds(masks.GetMaskBounds(m_bit))
        , m_slice(images.GetRows(), images.GetWidth())
        , m_levels(images.GetRows(), images.GetWidth())
    {
    }

    /// Replaces the polylines and the height of the layer by those of a physical slice.
    void Trace(int slice, MSetPolyLine2D& layer)
    {
        MSliceLayer contours;
        // Slices outside the box of the mask skip rendering and tracing. Their contours stay
        // empty, which clears the layer below.
        if (m_bounds && slice >= m_bounds->min.z && slice <= m_bounds->max.z) {
            m_images.RenderSliceRows(slice, m_slice.GetData(), m_identity);
            // The grey levels must be in place before the mask is worked into the same image.
            std::ranges::copy(m_slice.GetData(), m_levels.GetData().begin());
            MaskToLevelImage16Centered(m_levels, m_masks, slice, m_low, m_high, m_bit);
            ImaFindContours(contours, m_levels, kMaskLevel - 1, m_images.GetScanGeometry()->pixelSize);
        }
        // A position of 12.5 mm becomes 125000.
        contours.z = TruncateTo(m_images.GetPhysicalPosition(slice) * kUnitsPerMillimetre);
        ReplaceContourLoops(layer, contours);
        // Removing the polylines keeps the old height, and an empty slice adds none that could set
        // it, so the height is set in any case.
        layer.SetHeight(contours.z);
    }

private:
    const MImageVolume& m_images;
    const MMaskVolume& m_masks;
    // Must stay declared before m_bounds, whose initialiser uses it.
    MaskBits m_bit;
    // The thresholds as display levels.
    int m_low;
    int m_high;
    // Without a box, no slice is traced.
    std::optional<MMaskBox> m_bounds;
    MByteTable m_identity;
    MImageBuffer8 m_slice;
    MImageBuffer16 m_levels;
};

} // namespace

void ExtractMaskContours(MPolylineSet& set, const MImageVolume& images, const MMaskVolume& masks, int mask,
                         const MGreyTable& greyTable)
{
    MaskTracer tracer(images, masks, mask, greyTable);
    // Dropping all layers first also drops their bounds, which could otherwise only widen and
    // would still cover the previous contours.
    set.SetLayerCount(0);
    set.SetLayerCount(images.GetSliceCount());
    const MProgressPass pass(0, images.GetSliceCount(), "Extracting contours");
    for (int slice = 0; slice < images.GetSliceCount(); ++slice) {
        pass.SetPosition(slice);
        tracer.Trace(slice, set.GetLayer(slice));
    }
    set.RecomputeBounds();
}

void UpdateMaskContours(MPolylineSet& set, const MImageVolume& images, const MMaskVolume& masks, int mask,
                        int logicalSlice, const MGreyTable& greyTable)
{
    // A logical slice that does not exist leaves the set untouched.
    if (!images.GetSliceIndex()->HasLogical(logicalSlice))
        return;
    const int slice = images.GetSliceIndex()->ToPhysical(logicalSlice);
    set.SetLayerCount(std::max(set.GetLayerCount(), images.GetSliceCount()));
    const MProgressPass pass(0, 1, "Updating Contours");
    MaskTracer(images, masks, mask, greyTable).Trace(slice, set.GetLayer(slice));
    pass.SetPosition(1);
}

void AppendContourLoops(MSetPolyLine2D& layer, const MSliceLayer& contours)
{
    for (const MContourLoop& loop : contours.contours.GetLoops()) {
        MPolyLine2DRef polyline;
        // SetPoints marks the polyline as closed only if the loop repeats its first point at the
        // end.
        polyline.New().SetPoints(loop.points, contours.z);
        layer.AddPolyline(std::move(polyline));
    }
}

void ReplaceContourLoops(MSetPolyLine2D& layer, const MSliceLayer& contours)
{
    layer.RemoveAll();
    AppendContourLoops(layer, contours);
}
