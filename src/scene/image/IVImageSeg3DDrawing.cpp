/*
 * Draws a slice of the image volume with its masks into an 8-bit buffer, and later its annotations
 * over it. DrawImage settles the view point and the object transform before SetSliceDepth reads
 * positions back through the engine. Draw2D works in the overlay pass alone and compares the given
 * parameter with the active one, to choose between the slice's own annotations and the line of a
 * slice from elsewhere.
 */
#include "imaging/pixels/MStridedView.h"
#include "scene/base/Drawing.h"
#include "scene/engine/IVEngineLinkedArray.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/image/MBrushCanvasDC.h"
#include "scene/image/SliceAnnotations.h"

namespace {

constexpr int kIndexedBitsPerPixel = 8;

/// Nothing for an engine outside any grid.
std::optional<GridKind> GetGridKind(const IVEngine& engine)
{
    // A linked engine without an owner counts as Plain, so only an engine of another type gives
    // nothing.
    const auto* const linked = engine.DynCast<IVEngineLinked>();
    if (!linked)
        return std::nullopt;
    return linked->GetOwner() ? linked->GetOwner()->GetKind() : GridKind::Plain;
}

/// Stepping through the cross-sections of a set keeps the zoom, although each has a direction of its own.
bool IsPanelOfReformatRow(const IVEngine& engine, MResliceParameter* reslice)
{
    const MResliceSeries* const series = reslice ? reslice->GetResliceSeries() : nullptr;
    return series && series->GetGridKind() == GridKind::Reformat && GetGridKind(engine) == GridKind::Reformat;
}

void FollowSlice(IVViewPoint& viewPoint, const IVViewPoint& fitted, bool keepsWindowWhenTurned)
{
    const bool turned = viewPoint.GetRotation() != fitted.GetRotation();
    // With an empty window there is no zoom to keep, so the fitted view point is taken whole. The
    // same happens after a turn, unless the caller asks to keep the window.
    if (viewPoint.GetWindow().IsEmpty() || (turned && !keepsWindowWhenTurned))
        return viewPoint.IVViewPoint::CopyFrom(fitted);
    viewPoint.SetRotation(fitted.GetRotation());
    // A reslice can move within its own plane, and what is drawn over it must move along.
    viewPoint.SetCenterAndTarget(fitted.GetCenter(), viewPoint.GetTarget());
}

} // namespace

bool IVImageSeg3D::DrawImage(MDib& buffer, IVEngine& engine, IVPar* par, IVViewPoint& viewPoint)
{
    auto* const parameter = dynamic_cast<IVParImageSeg3D*>(par);
    // Each byte of the buffer becomes a palette index, so any other depth is refused before the
    // engine is touched.
    if (!parameter || buffer.GetBitsPerPixel() != kIndexedBitsPerPixel)
        return false;
    engine.SetPalette(parameter->GetPalette());

    const MSliceExtent extent(*this, *parameter);
    auto* const reslice = dynamic_cast<MResliceParameter*>(parameter);
    IVViewPoint fitted;
    ViewPointForSlice(fitted, *parameter, extent);
    FollowSlice(viewPoint, fitted, IsPanelOfReformatRow(engine, reslice));

    // The strips of a panorama, and a reslice on paper, are laid out by whoever shows them.
    if (reslice && GetGridKind(engine).value_or(GridKind::Panoramic) == GridKind::Panoramic)
        engine.SetZoom(viewPoint, extent.spacing.step);
    else
        engine.FitBufferToWindow(viewPoint, extent.size, extent.spacing.step, extent.spacing.pixelAspect);
    engine.SetViewPoint(&viewPoint);
    engine.SetObjectTransformFor(*this);

    RenderSlice(buffer, *parameter, extent.size);
    // Comes after the view point and the object transform, through which the origin and the normal
    // are converted.
    SetSliceDepth(engine, *parameter);
    return true;
}

void IVImageSeg3D::RenderSlice(MDib& buffer, const IVParImageSeg3D& parameter, MSize size) const
{
    // The cropped view may be smaller than the buffer, and the rest must not keep old pixels.
    std::ranges::fill(buffer.GetPixels(), parameter.GetByteTable().GetBackground());
    const MStridedView view = MStridedView(buffer.GetPixels().data(), buffer.GetStride(), buffer.GetHeight())
                                  .Cropped(size.width, size.height);
    m_images->GetSliceImage(view, parameter.GetByteTable(), parameter.plane);

    const MMaskDisplay display = GetMaskDisplay();
    // In the preview the palette tints the grey ramp itself and holds no flat mask colours, so
    // masks drawn here would land on shades of grey.
    if (display.shades == ShadesMode::ThresholdPreview)
        return;
    // Adding the ramp length keeps the shade: with a length of 100, index 30 of the grey ramp
    // becomes 130 in the mask ramp.
    m_masks->RenderMasksOnPlane(view,
                                {.highlight = m_masks->GetMaskBit(),
                                 .highlightOffset = parameter.GetRampLength(),
                                 .showOthers = display.masks == MasksMode::All,
                                 .firstColor = IVParImageSeg2D::kFirstMaskColour},
                                parameter.plane);
}

void IVImageSeg3D::SetSliceDepth(IVEngine& engine, const IVParImageSeg3D& parameter) const
{
    Vec3f origin = parameter.plane.origin;
    // With slice 0 at 10, slice 2 at 15 and a distance of 2, an axial origin.z of 2 becomes 2.5. A
    // distance of zero cannot be divided by, so z then stays as it is.
    const float sliceDistance = m_images->GetScanGeometry()->sliceDistance;
    // Objects are cut where the image was scanned, which in an uneven series is off the grid.
    if (parameter.kind == SliceKind::Axial && sliceDistance > 0)
        origin.z = (m_images->GetSlicePosition(TruncateTo(origin.z)) - m_images->GetSlicePosition(0))
                   / sliceDistance;

    IVParClip slice;
    slice.forced = true;
    slice.clip = {engine.GetNormalTransform().ApplyToDirection(parameter.plane.normal),
                  engine.WorldToDevice(origin)};
    engine.ResetDepth(slice.clip.point.z);
    engine.SetParameter(slice);
}

bool IVImageSeg3D::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    if (pass != DrawPass::Overlay)
        return false;
    auto* const shown = dynamic_cast<IVParImageSeg3D*>(engine.GetActiveParameter());
    const auto* const parameter = dynamic_cast<IVParImageSeg3D*>(par);
    if (!shown || !parameter)
        return true;

    // The same object means the slice that this engine shows. A different one leaves at most a
    // line where it crosses the shown slice.
    if (parameter == shown) {
        engine.SetMappingMode(MappingMode::Pixel);
        DrawAnnotations(engine, *shown, *m_images, dc);
        if (ClassifyDC(&dc) == kScreenDC) {
            // The new picture has wiped the brush out, and the next move of the mouse expects it there.
            MBrushCanvasDC canvas(dc);
            shown->brush.EraseOutline(canvas);
        }
    } else if (shown->displayFlags & IVParImageSeg3D::kShowIndicators) {
        if (const auto line = GetIndicatorLine(*parameter, *shown)) {
            const MSavedDC saved(dc);
            dc.SelectPen({PenStyle::Solid, 1, IVColor::White});
            dc.DrawLine(ProjectToPixel(engine, line->from), ProjectToPixel(engine, line->to));
        }
    }
    return true;
}
