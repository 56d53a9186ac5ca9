/*
 * Turns pointer movement into brush strokes and brush sizes. A stroke copies one mask plane into
 * the parameter's brush image, paints there on each move, and at the release settles the undecided
 * pixels by the thresholds and stores the plane back. A resize just refits the brush around a
 * fixed centre. Both work on the parameter's brush and brush image, so that image must be set up
 * before the brush is fitted or painted.
 */
#include "scene/image/drags/BrushDrags.h"

#include "core/feedback/CommandGuard.h"
#include "core/notices/MUpdateInfo.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/image/MBrushCanvasDC.h"
#include "scene/interaction/MPointerMover.h"

namespace {

constexpr IVColor kErasedColour{64, 64, 64};

BrushValue ValueOf(MaskDrawMode mode)
{
    // In this mode the stroke marks pixels without choosing a side; ApplyRange settles them when
    // the drag ends.
    if (mode == MaskDrawMode::Threshold)
        return BrushValue::Undecided;
    return mode == MaskDrawMode::Erase ? BrushValue::Outside : BrushValue::Inside;
}

/// True when the brush has another size afterwards.
bool FitBrushToSlice(IVParImageSeg3D& parameter, MSize wanted)
{
    const MMaskImage8& slice = parameter.brushImage;
    return parameter.brush.FitToView(wanted.width, wanted.height, slice.GetColumns(), slice.GetRows());
}

void SendBrushShape(const IVEngine& engine, const MMaskBrush& brush)
{
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::BrushChanged)
        .SetSubCode(BrushChange::Shape)
        .SetParamInt(0, static_cast<int>(brush.GetShape()))
        .SetParamInt(1, brush.GetWidth())
        .SetParamInt(2, TruncateTo(static_cast<float>(brush.GetHeight()) * brush.GetPixelAspect()))
        .SetParamInt(3, brush.HasSameWidthAndHeight())
        .Send();
}

} // namespace

MPoint GetBrushCentre(const MMouseEvent& event)
{
    const Vec3f pixel = GetSlicePixel(event);
    // Left of or above the picture the centre stays at 0. There is no upper limit here.
    return {std::max(RoundTo(pixel.x), 0), std::max(RoundTo(pixel.y), 0)};
}

void ShowBrush(IVEngine& engine, MMaskBrush& brush, MPoint centre, std::optional<IVColor> fill)
{
    if (!engine.GetDC())
        return;
    // The canvas takes its logical units for slice pixels, which holds in buffer mapping. Pixel
    // mapping is set again afterwards for whatever draws next.
    engine.SetMappingMode(MappingMode::Buffer);
    MBrushCanvasDC canvas(*engine.GetDC());
    brush.DrawOutline(canvas, centre, true, fill);
    engine.SetMappingMode(MappingMode::Pixel);
}

MBrushStrokeDrag::MBrushStrokeDrag(IVImageSeg3D& image, const MMouseEvent& event, IVParImageSeg3D& parameter,
                                   MaskPlane plane)
    : MSliceDrag(image)
    , m_plane(plane)
    , m_index(image.GetSlicePlanePos(parameter))
    , m_mask(image.GetMaskVolume()->GetCurrentMask())
    , m_levels(image.GetSliceLevels(parameter))
{
    const MMaskVolume& masks = *image.GetMaskVolume();
    image.SetupBrushImage(parameter);
    masks.ExtractMaskPlane(parameter.brushImage, m_plane, m_index, masks.GetMaskBit(m_mask));
    // Asks for the size the brush already has, so a change can come just from the limits of this
    // slice, and the notice is sent in that case alone.
    const bool shrunk = FitBrushToSlice(parameter, {parameter.brush.GetWidth(), parameter.brush.GetHeight()});
    if (shrunk)
        SendBrushShape(event.engine, parameter.brush);
    // Paints at the press itself, so a click without any movement leaves a mark as well.
    Move(event, parameter);
}

void MBrushStrokeDrag::Move(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    // Paint returns the centre to draw at, which need not be the one passed in, so the outline
    // must use the result.
    const MPoint centre =
        parameter.brush.Paint(parameter.brushImage, GetBrushCentre(event), ValueOf(parameter.drawMode));
    ShowBrush(event.engine, parameter.brush, centre,
              parameter.drawMode == MaskDrawMode::Erase ? kErasedColour
                                                        : m_image.GetMaskVolume()->GetMask(m_mask).color);
}

void MBrushStrokeDrag::End(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    MMaskVolume& masks = *m_image.GetMaskVolume();
    // A stroke that memory runs short for changes nothing, and the user hears of it.
    const bool stored = RunCommand("Drawing", [&] {
        // Whatever the mode is by now, a part of the stroke may have been left to the thresholds.
        const int pair = std::clamp(parameter.thresholdPair, 0, MMaskInfo::kPairCount - 1);
        const MThresholds thresholds = masks.GetMask(m_mask).thresholds[pair];
        const MGreyTable& greyTable = *m_image.GetGreyTable();
        // The thresholds are converted to display levels because m_levels holds those. This must
        // come before the plane is stored, or undecided pixels would reach the mask.
        MMaskBrush::ApplyRange(parameter.brushImage, m_levels, greyTable.ToDisplay(thresholds.low),
                               greyTable.ToDisplay(thresholds.high));
        masks.StoreMaskPlane(parameter.brushImage, m_plane, m_index, masks.GetMaskBit(m_mask));
    });
    if (!stored) {
        // The pane shows the mask again, without the stroke.
        event.engine.Invalidate(DrawPass::Image);
        return;
    }
    MUpdateInfo(event.engine.GetSender(), event.engine.GetTarget(), NoticeCode::DataModified).Send();
}

MBrushResizeDrag::MBrushResizeDrag(IVImageSeg3D& image, const MMouseEvent& event, IVParImageSeg3D& parameter)
    : MSliceDrag(image)
    , m_centre(GetBrushCentre(event))
    , m_sizeAtPress{parameter.brush.GetWidth(), parameter.brush.GetHeight()}
{
    // FitBrushToSlice takes its limits from this image's columns and rows.
    image.SetupBrushImage(parameter);
}

void MBrushResizeDrag::Move(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    const MPoint moved = GetBrushCentre(event) - m_centre;
    // Measured from the size at the press, so moves don't add up. From 20 by 20, a move of (5, -3)
    // gives 25 by 17; one of -30 across gives a width of 10, as the sign is dropped.
    FitBrushToSlice(parameter,
                    {std::abs(m_sizeAtPress.width + moved.x), std::abs(m_sizeAtPress.height + moved.y)});
    ShowBrush(event.engine, parameter.brush, m_centre);
}

void MBrushResizeDrag::End(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    // The pointer has wandered off to set the size; it is put back on the brush's centre,
    // converted from slice pixels to output pixels.
    const Vec3f centre = event.engine.GetBufferToOutput().Apply(Vec3i{m_centre.x, m_centre.y, 0}.As<float>());
    MovePointer(event.engine, {RoundTo(centre.x), RoundTo(centre.y)});
    SendBrushShape(event.engine, parameter.brush);
}
