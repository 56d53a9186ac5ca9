/*
 * Writes captions and side letters over a slice, inside the engine's output rectangle. Slices
 * across a volume axis get a position and four hot spots, which are named and placed before they
 * are drawn; resampled ones get the name and side letters of their cross-section. Placing writes
 * to the spots inside the parameter, which hit tests read too, so drawing also decides where a
 * click counts.
 */
#include "scene/image/SliceAnnotations.h"

#include "core/text/Format.h"
#include "imaging/volume/MImageVolume.h"
#include "scene/engine/IVEngine.h"
#include "scene/engine/MResliceSeries.h"
#include "scene/image/SliceAxes.h"

namespace {

constexpr int kFontHeight = -10;
/// From the top left corner to the position or the name.
constexpr int kCaptionMargin = 5;
/// The least room for the letter at the right edge of a cross-section.
constexpr int kSideLetterWidth = 10;

enum Spot { kLeft, kLastRow, kRight, kFirstRow };

void SelectAnnotationFont(MDeviceContext& dc)
{
    dc.SelectFont(MFont({.height = kFontHeight, .weight = kBoldFontWeight}, &dc));
}

MPoint GetCentre(const MViewRect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

/// The code names the sides at which the axes of the files start, and the volume has their rows reversed.
void NameAxisEnds(MHotSpot& start, MHotSpot& end, int axis, MOrientationCode code)
{
    // Axis 1 is the reversed one: with 'A' in code[1], its end gets 'A' and its start the opposite
    // letter. On the other axes the start gets the letter of the code.
    start.opposite = axis == 1;
    end.opposite = !start.opposite;
    for (MHotSpot* spot : {&start, &end}) {
        spot->axis = axis;
        spot->label.assign(1, spot->opposite ? OppositeOrientationLetter(code[axis]) : code[axis]);
    }
}

void DrawCaption(MDeviceContext& dc, const MViewRect& output, std::string_view text)
{
    dc.DrawText(text,
                {output.left + kCaptionMargin, output.top + kCaptionMargin, output.right - kCaptionMargin,
                 output.bottom},
                {}, TextOverflow::Ellipsis);
}

void DrawResliceLabels(MDeviceContext& dc, const MViewRect& output, MResliceParameter& reslice,
                       uint32_t displayFlags)
{
    const auto labels = reslice.GetResliceLabels();
    const MResliceSeries* const series = reslice.GetResliceSeries();
    // A panorama is one picture, however many strips it is made of.
    if (!labels || (series && series->GetGridKind() == GridKind::Panoramic))
        return;

    if (displayFlags & IVParImageSeg3D::kShowPosition)
        DrawCaption(dc, output, labels->name);
    if ((displayFlags & IVParImageSeg3D::kShowOrientation) && labels->buccalToLingual) {
        const int middle = GetCentre(output).y;
        dc.TextOut({output.left, middle}, "B");
        // The letter starts 10 pixels from the right edge, or further in if it is wider: one of 14
        // pixels starts at right - 14 and still fits.
        dc.TextOut({output.right - std::max(kSideLetterWidth, dc.GetTextExtent("L").width), middle}, "L");
    }
}

} // namespace

void PlaceHotSpots(const IVEngine& engine, IVParImageSeg3D& parameter, const MImageVolume& images,
                   MDeviceContext& dc)
{
    // A resampled slice has no such axes, and its spots keep the names and places they had.
    const auto axes = GetSliceAxes(parameter.kind);
    if (!axes)
        return;
    auto& spots = parameter.hotSpots;
    const MOrientationCode code = images.GetScanGeometry()->orientation;
    NameAxisEnds(spots[kLeft], spots[kRight], axes->horizontal, code);
    NameAxisEnds(spots[kFirstRow], spots[kLastRow], axes->vertical, code);

    const MSavedDC saved(dc);
    SelectAnnotationFont(dc);
    // Measured after the font is selected, since the extent depends on it.
    const MSize letter = dc.GetTextExtent("X");
    const int side = std::max(letter.width, letter.height);
    const MViewRect& output = engine.GetOutputRect();
    const MPoint centre = GetCentre(output);
    const bool rowZeroAtTop = engine.GetParameters().Has(IVParEngine::kRowZeroAtTop);
    // The centre lies half a letter inside the edge, and the box is two letters wide. With a side
    // of 12 it runs from left - 6 to left + 18, so the reacting area is larger than the letter.
    spots[kLeft].SetCentred({output.left + side / 2, centre.y}, 2 * side);
    spots[kRight].SetCentred({output.right - side / 2, centre.y}, 2 * side);
    // The letters belong to rows, not to screen edges: the flag decides whether the first row's
    // spot goes to the top or to the bottom.
    spots[rowZeroAtTop ? kFirstRow : kLastRow].SetCentred({centre.x, output.top + side / 2}, 2 * side);
    spots[rowZeroAtTop ? kLastRow : kFirstRow].SetCentred({centre.x, output.bottom - side / 2}, 2 * side);
}

void DrawAnnotations(const IVEngine& engine, IVParImageSeg3D& parameter, const MImageVolume& images,
                     MDeviceContext& dc)
{
    const MSavedDC saved(dc);
    SelectAnnotationFont(dc);
    dc.SetBkMode(BackgroundMode::Transparent);
    // The caption is transparent and ignores this colour; the hot spots switch to opaque and are
    // drawn on it.
    dc.SetBkColor(IVColor::Black);
    dc.SetTextColor(IVColor::Yellow);
    dc.SetTextAlign({});

    const auto axes = GetSliceAxes(parameter.kind);
    if (!axes) {
        auto* const reslice = dynamic_cast<MResliceParameter*>(&parameter);
        if (reslice && parameter.kind == SliceKind::Resampled)
            DrawResliceLabels(dc, engine.GetOutputRect(), *reslice, parameter.displayFlags);
        return;
    }

    if (parameter.displayFlags & IVParImageSeg3D::kShowPosition) {
        // The origin may lie between planes; 12.7 is captioned with the position of plane 12.
        const int index = TruncateTo(parameter.plane.origin[axes->across]);
        const float position = parameter.kind == SliceKind::Axial ? images.GetSlicePosition(index)
                                                                  : images.GetPixelPosition(index);
        DrawCaption(dc, engine.GetOutputRect(), Sprintf(" %.2f", position));
    }
    if (parameter.displayFlags & IVParImageSeg3D::kShowOrientation) {
        // Placed again for each drawing, as the spots may still be where another engine's output
        // had them.
        PlaceHotSpots(engine, parameter, images, dc);
        for (const MHotSpot& spot : parameter.hotSpots)
            spot.Draw(dc);
    }
}
