#pragma once

#include <cstdint>

class MImageBuffer16;
class MImageBuffer32;

// Distance images hold the distance to a contour in hundredths of a pixel, positive inside.

inline constexpr int32_t kDistancePerPixel = 100;
inline constexpr int32_t kDistancePerDiagonal = 141;
/// Marks a pixel without a distance; negated, one that is far outside.
inline constexpr int32_t kFarDistance = 32000;
/// Distance 0 in a 16-bit layer image, and so the level at which its contours are found.
inline constexpr int kLayerLevel = 32767;
/// As the upper end of a band: there is none.
inline constexpr int kOpenBand = 65535;

/// Gives the target the source's size and height, and distances to the pixels next to the contour. All
/// others get kFarDistance. Values from `level` up are inside; the rim of the source must be outside.
void ImaDistanceSlice(MImageBuffer32& target, const MImageBuffer16& source, int level);
/// The same with the values from one end of a band to the other inside. The ends may come in any order.
void ImaDistanceSliceBand(MImageBuffer32& target, const MImageBuffer16& source, int oneEnd, int otherEnd);
/// Spreads distances over the image, keeping whichever is nearest to 0. Negative weights grow outward.
void ImaChamferDistance(MImageBuffer32& image, int32_t axialWeight, int32_t diagonalWeight);

/// Makes the layer image at the target's height from two distance images of one size at theirs.
void ImaInterpolateLayers(const MImageBuffer32& first, const MImageBuffer32& second, MImageBuffer16& target);
/// The same through four images, without overshoot. The target's height must lie from the second image's up
/// to the third's; otherwise this warns and gives false.
bool ImaInterpolateLayersCubic(const MImageBuffer32& before, const MImageBuffer32& lower,
                               const MImageBuffer32& upper, const MImageBuffer32& after,
                               MImageBuffer16& target);

/// Keeps the largest distance of each block of factor x factor inner pixels, within a rim that is far
/// outside.
void ImaDownsampleMax(const MImageBuffer32& source, MImageBuffer32& target, int factor);
/// Makes the image the layer image of a rectangle of pixels, both bounds included. Its contour runs about
/// half a pixel within the bounds.
void ImaDistanceRamp(MImageBuffer16& image, int x0, int y0, int x1, int y1);
