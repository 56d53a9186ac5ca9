/*
 * Draws the ruler below a panoramic image, counted in cross-sections along its curve. The curve is
 * reached from the grid's centre parameter through its reslice set, and its length in steps is
 * spread over the width of the picture. Nothing is drawn when any link of that chain is absent.
 */
#include "views/PanoramicScale.h"

#include "dental/curve/IVDentalPolyline.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "dental/reslices/IVResliceSetPanoramic.h"
#include "render/context/DefaultFonts.h"
#include "render/context/MDeviceContext.h"
#include "scene/engine/IVEngineLinkedArray.h"

namespace {

constexpr float kLeastPixelsBetweenMarks = 2;
constexpr int kStepsPerNumber = 5;

/// In steps from one cross-section to the next; 0 when no panoramic image is on show.
float GetCurveLength(const IVEngineLinkedArray& grid)
{
    const auto* parameter = dynamic_cast<const IVParImageSeg3DReslice*>(grid.GetCentreActiveParameter());
    const auto* image =
        parameter ? dynamic_cast<const IVResliceSetPanoramic*>(parameter->GetResliceSet()) : nullptr;
    // For example, a total length of 120 with a distance of 2 gives 60 steps.
    const IVDentalPolyline* curve = image ? image->GetCurve() : nullptr;
    return curve ? curve->GetTotalLength() / curve->GetCrossSectionDistance() : 0;
}

} // namespace

void DrawPanoramicScale(MDeviceContext& dc, const IVEngineLinkedArray& grid)
{
    const MViewRect& picture = grid.GetUsedRect();
    const float length = GetCurveLength(grid);
    const float pixelsPerStep = length > 0 ? static_cast<float>(picture.right - picture.left) / length : 0;
    // Stops on zero, infinity and NaN, which would spoil the division below. A picture with no
    // width ends here too.
    if (!std::isnormal(pixelsPerStep) || pixelsPerStep < 0)
        return;

    const MSavedDC saved(dc);
    dc.SetPixelMapping();
    dc.SelectPen({PenStyle::Solid, 1, IVColor::White});
    dc.SelectFont(MFont(g_DefaultFontSmall, &dc));
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.SetTextColor(IVColor::White);
    dc.SetTextAlign({});

    // Thins out the marks when steps lie closer than the least distance. At 10 pixels per step
    // every value is marked; at 1.5 the quotient 1.33 is rounded up to 2, so marks stand at 0, 2,
    // 4 and so on.
    const int step = std::max(1, TruncateTo(std::ceil(kLeastPixelsBetweenMarks / pixelsPerStep)));
    const int base = picture.bottom;
    int freeFrom = picture.left;
    for (int64_t value = 0; static_cast<float>(value) <= length; value += step) {
        const int x = picture.left + RoundTo(static_cast<float>(value) * pixelsPerStep);
        // Only multiples of five get a long mark and a number. With a step of 2 these are 0, 10,
        // 20.
        if (value % kStepsPerNumber != 0) {
            dc.DrawLine({x, base + 3}, {x, base + 8});
            continue;
        }
        dc.DrawLine({x, base + 1}, {x, base + 10});
        // In a narrow pane the numbers would run into each other.
        if (x >= freeFrom) {
            const std::string number = std::to_string(value);
            dc.TextOut({x, base + 10}, number);
            // A number at 100 that is 12 pixels wide keeps the next one from starting before 114.
            // Its long mark is drawn all the same.
            freeFrom = x + dc.GetTextExtent(number).width + 2;
        }
    }
}
