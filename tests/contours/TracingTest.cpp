/*
 * Checks the way from pixel images to contours and back to images between slices. Contours are
 * traced where the values cross a threshold, and distance slices store how far each pixel beside a
 * crossing is from it. The chamfer pass spreads such distances over the image, and the
 * interpolation blends the slices at two or four heights into a new layer. Images made by formula
 * or from seeded random numbers let the tests count or compute the expected result.
 */
#include "contours/tracing/ImaContours.h"
#include "contours/tracing/ImaDistances.h"
#include "contours/tracing/ImaImages.h"
#include "imaging/pixels/MImageBuffer.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <random>

namespace {

using testing::ElementsAre;

template <class Image>
Image Draw(int rows, int columns, const auto& valueAt)
{
    // Images are made as rows by columns but addressed as x, y.
    Image image(rows, columns);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x)
            image.At(x, y) = valueAt(x, y);
    }
    return image;
}

MImageBuffer16 Noise(int size)
{
    std::mt19937 random(7);
    // The seed is fixed, so the pixels are the same in every run. The three extra columns bring
    // out any mix-up of rows and columns, and the border of 0 keeps contours inside the image.
    auto image = Draw<MImageBuffer16>(size, size + 3, [&](int, int) { return random() % 300; });
    ImaSetBorder(image, 0);
    return image;
}

MImageBuffer32 Slice(int32_t height, std::vector<int32_t> distances)
{
    MImageBuffer32 image;
    image.Attach(distances, 1, static_cast<int>(distances.size()));
    image.SetHeight(height);
    return image;
}

TEST(FindContours, PlacesPointsBetweenPixelsByTheirValues)
{
    MImageBuffer16 image(4, 5);
    image.At(2, 1) = 200;
    image.At(3, 2) = 100;
    image.At(0, 2) = 900;
    image.SetHeight(777);
    MSliceLayer layer;
    // A pixel of 0.25 mm is 2500 units, and from 200 to 0 the threshold lies half way, so the
    // points are within 2 units of 1.5 pixels = 3750 and its like. The pixel of exactly 100 counts
    // as outside, and the 900 on the border gives no contour.
    ASSERT_EQ(ImaFindContours(layer, image, 100, 0.25F), 1);
    EXPECT_EQ(layer.contours.GetLoops()[0].points,
              (std::vector<Vec2i>{{5000, 3748}, {3751, 2500}, {5000, 1251}, {6248, 2500}, {5000, 3748}}));
    EXPECT_EQ(layer.z, 777);
    EXPECT_EQ(ImaFindContours(layer, image, 200, 0.25F), 0);
}

TEST(FindContours, WindsHolesAgainstOuterContours)
{
    auto image = Draw<MImageBuffer16>(
        40, 50, [](int x, int y) { return 4000 - 100 * std::abs(std::hypot(x - 27, y - 18) - 11); });
    MSliceLayer layer;
    // Values exceed 3600 within 4 pixels of the radius 11, which is a band from radius 7 to 15.
    // The hole comes first and has the positive sum.
    ASSERT_EQ(ImaFindContours(layer, image, 3600, 1), 2);
    const auto squareMillimetres = [&](int index) {
        return TrapezoidSum(layer.contours.GetLoops()[index].points) / 1e8;
    };
    EXPECT_NEAR(squareMillimetres(0), kPi * 7 * 7, 1);
    EXPECT_NEAR(squareMillimetres(1), -kPi * 15 * 15, 1.5);
}

TEST(FindContours, PassesEveryCrossedEdgeOnceHoweverLongTheContour)
{
    // The odd columns hang together through row 1, so one contour runs up and down all the teeth
    // and has more than 100,000 points.
    const auto comb =
        Draw<MImageBuffer16>(400, 400, [](int x, int y) { return x % 2 == 1 || y == 1 ? 299 : 0; });
    for (MImageBuffer16 image : {Noise(60), comb}) {
        MSliceLayer layer;
        ImaFindContours(layer, image, 150, 1);
        size_t crossings = 0;
        // The crossings are counted on the image as ImaFindContours leaves it.
        for (int y = 1; y < image.GetRows(); ++y) {
            for (int x = 1; x < image.GetColumns(); ++x) {
                const bool inside = image.At(x, y) > 150;
                crossings += (inside != (image.At(x - 1, y) > 150)) + (inside != (image.At(x, y - 1) > 150));
            }
        }
        size_t points = 0;
        for (const MContourLoop& loop : layer.contours.GetLoops()) {
            EXPECT_EQ(loop.points.front(), loop.points.back());
            // The first point is repeated at the end and must not count twice.
            points += loop.points.size() - 1;
        }
        EXPECT_EQ(points, crossings);
    }
    EXPECT_THAT(TakeMessages(), testing::IsEmpty());
}

TEST(DistanceSlice, MeasuresBothEndsOfABand)
{
    constexpr int kRow[] = {0, 0, 100, 500, 900, 1100, 1500, 1500, 0};
    const auto source = Draw<MImageBuffer16>(5, 9, [&](int x, int y) { return y % 4 == 0 ? 0 : kRow[x]; });
    MImageBuffer32 distances;
    // The band runs from 200 to 950, its ends given in either order. Distances are positive inside
    // and negative outside, 100 to a pixel: from 100 to 500 the end at 200 lies a quarter of the
    // way, which gives -24 and 75. From 1500 to 0 the band is skipped between two pixels, and both
    // keep 32000.
    ImaDistanceSliceBand(distances, source, 950, 200);
    EXPECT_THAT(std::vector(distances.GetRow(2).begin(), distances.GetRow(2).end()),
                ElementsAre(32000, 32000, -24, 75, 25, -74, 32000, 32000, 32000));
    // With one threshold everything above counts as inside: from 1500 to 0 the value 500 lies two
    // thirds of the way, hence 66 and -33.
    ImaDistanceSlice(distances, source, 500);
    EXPECT_THAT(std::vector(distances.GetRow(2).begin(), distances.GetRow(2).end()),
                ElementsAre(32000, 32000, -99, 0, 32000, 32000, 32000, 66, -33));
}

TEST(DistanceSlice, GivesEveryPixelBesideTheBandItsSide)
{
    const MImageBuffer16 source = Noise(50);
    MImageBuffer32 distances;
    ImaDistanceSliceBand(distances, source, 100, 199);
    const auto inBand = [&](int x, int y) { return source.At(x, y) / 100 == 1; };
    for (int y = 1; y < 49; ++y) {
        for (int x = 1; x < 52; ++x) {
            const int neighbours = inBand(x - 1, y) + inBand(x + 1, y) + inBand(x, y - 1) + inBand(x, y + 1);
            const int distance = distances.At(x, y) * (inBand(x, y) ? 1 : -1);
            // True when all four neighbours are on the pixel's own side, whether that is 4 in the
            // band or 0, so no crossing is beside it.
            if (neighbours == 4 * inBand(x, y))
                ASSERT_EQ(distances.At(x, y), kFarDistance) << x << ' ' << y;
            else
                ASSERT_TRUE(distance >= 0 && distance < 100) << x << ' ' << y;
        }
    }
    EXPECT_THAT(TakeMessages(), testing::IsEmpty());
}

TEST(DistanceSlice, ReportsAContourThatLeavesTheImage)
{
    MImageBuffer16 source(3, 3);
    // The corner pixel has no neighbours further out, so a contour around it cannot close.
    source.At(2, 2) = 500;
    MImageBuffer32 distances;
    ImaDistanceSlice(distances, source, 100);
    EXPECT_THAT(TakeMessages(), testing::Contains("IMA-Error 5 in contour finding"));
}

TEST(ChamferDistance, SpreadsInEveryDirectionWithEitherSign)
{
    for (const int sign : {1, -1}) {
        MImageBuffer32 image(6, 9);
        image.Fill(sign * kFarDistance);
        image.At(5, 2) = sign * 30;
        ImaChamferDistance(image, sign * 100, sign * 141);
        const auto expected = Draw<MImageBuffer32>(6, 9, [&](int x, int y) {
            // The braces matter: with a list, minmax returns values, not references to
            // temporaries. The smaller offset is covered by diagonal steps and the rest by
            // straight ones, so (0, 5) gets 30 + 3 * 141 + 2 * 100 = 653.
            const auto [diagonal, total] = std::minmax({std::abs(x - 5), std::abs(y - 2)});
            return sign * (30 + 141 * diagonal + 100 * (total - diagonal));
        });
        EXPECT_TRUE(std::ranges::equal(image.GetData(), expected.GetData()));
    }
}

TEST(InterpolateLayers, BlendsLinearlyOverAnyGap)
{
    // The last gap is large enough that a product with the distances would not fit in 32 bits.
    for (const int32_t gap : {4000, -4000, 1 << 30}) {
        MImageBuffer16 layer;
        layer.SetHeight(100 + gap / 4);
        ImaInterpolateLayers(Slice(100, {400, -32000, 90000}), Slice(100 + gap, {-400, -32000, 90000}),
                             layer);
        // A quarter of the way from 400 to -400 is 200, stored as 32767 + 200. The value 90000 is
        // cut to the largest 16-bit number.
        EXPECT_EQ(layer.Detach(), (std::vector<uint16_t>{32967, 767, 65535})) << gap;
    }
    MImageBuffer16 layer;
    // Two slices at one height leave no gap to divide by, and the first one's 5 is taken.
    ImaInterpolateLayers(Slice(0, {5}), Slice(0, {9}), layer);
    EXPECT_EQ(layer.At(0, 0), 32772);
}

TEST(InterpolateLayers, CubicFollowsAParabolaButNeverOvershoots)
{
    const MImageBuffer32 slices[] = {Slice(0, {0, 0}), Slice(100, {400, 500}), Slice(200, {1600, 500}),
                                     Slice(300, {3600, 0})};
    MImageBuffer16 layer;
    layer.SetHeight(150);
    EXPECT_TRUE(ImaInterpolateLayersCubic(slices[0], slices[1], slices[2], slices[3], layer));
    // The first pixel follows 400 (z / 100)^2, which is 900 at 150. A cubic through 0, 500, 500, 0
    // would reach 562.5 there and is held at 500.
    EXPECT_EQ(layer.Detach(), (std::vector<uint16_t>{32767 + 900, 32767 + 500}));
    // Only heights between the two middle slices, 100 to 200, are accepted.
    layer.SetHeight(201);
    EXPECT_FALSE(ImaInterpolateLayersCubic(slices[0], slices[1], slices[2], slices[3], layer));
    EXPECT_THAT(TakeMessages(), ElementsAre("Wrong interpolation value."));
}

TEST(SliceImages, DownsamplingKeepsTheLargestOfEachInnerBlock)
{
    auto image = Draw<MImageBuffer32>(5, 7, [](int x, int y) { return 10 * y - x; });
    image.SetHeight(42);
    // Source and target are the same image. Blocks start at pixel 1, so the first inner one spans
    // 1 to 2 both ways and its largest value is 10 * 2 - 1 = 19. Cells at the edge get -32000.
    ImaDownsampleMax(image, image, 2);
    EXPECT_EQ(image.GetHeight(), 42);
    constexpr int kOut = -32000;
    EXPECT_THAT(image.Detach(),
                ElementsAre(kOut, kOut, kOut, kOut, kOut, 19, 17, kOut, kOut, kOut, kOut, kOut));
}

TEST(SliceImages, RampFallsAwayFromTheRectangle)
{
    MImageBuffer16 image(20, 30);
    ImaDistanceRamp(image, 10, 5, 20, 11);
    // Inside, the nearest side counts. Outside, the larger of the two offsets does: (7, 16) is 3
    // and 5 away and gets -5.
    for (const auto& [x, y, pixels] :
         {std::array{10, 7, 0}, {14, 9, 2}, {23, 8, -3}, {12, 0, -5}, {7, 16, -5}})
        EXPECT_EQ(image.At(x, y), 32716 + 100 * pixels) << x << ' ' << y;
}

TEST(SliceImages, PaddingCoversOneMoreThanTheFactor)
{
    MImageBuffer16 image(8, 9);
    ImaPadForFactor(image, 2, 1);
    // A margin of 3 on each side leaves 8 - 6 = 2 rows and 9 - 6 = 3 columns. A margin wider than
    // the image fills all of it.
    EXPECT_EQ(std::ranges::count(image.GetData(), 0), 2 * 3);
    EXPECT_EQ(image.At(3, 3) + image.At(5, 4), 0);
    ImaPadForFactor(image, 50, 7);
    EXPECT_EQ(std::ranges::count(image.GetData(), 7), 8 * 9);
}

} // namespace
