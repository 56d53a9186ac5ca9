/*
 * Checks a software rasteriser that draws triangles, meshes, lines and markers with depth into a
 * buffer owned by the caller. A small canvas type owns that buffer, sets the mode before handing
 * it over, and offers ways to fill, read and sketch it. A test draws, applies depth shading where
 * it matters, and then compares pixels and depths. Larger depths are nearer to the viewer
 * throughout. Many cases are repeated for indexed, true-colour and transparent output, and meshes
 * are also compared with single triangles and across thread counts.
 */
#include "core/system/ParallelParts.h"
#include "render/raster/MRasterizer.h"

#include <gmock/gmock.h>

#include <cstring>
#include <numeric>
#include <random>

using testing::ElementsAre;

namespace {

// Points straight at the viewer, which gives a surface its full shade.
constexpr Vec3f kFacing{0, 0, 1};
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr RasterMode kAllModes[] = {RasterMode::Indexed, RasterMode::TrueColour, RasterMode::Transparent};

/// A rasteriser with a cleared, white buffer.
struct Canvas : MRasterizer {
    Canvas(int columns, int rows, RasterMode mode = RasterMode::TrueColour)
        : width(columns)
        , height(rows)
        , words(static_cast<size_t>(columns) * rows)
    {
        // The buffer has four bytes for each pixel, enough for every mode. Indexed mode uses only
        // the first quarter of it.
        SetMode(mode);
        Allocate({reinterpret_cast<uint8_t*>(words.data()), words.size() * 4}, columns, rows);
        Clear(IVColor::White);
        SetShadeColours(IVColor::Black, IVColor::Red);
    }

    [[nodiscard]] uint32_t At(int x, int y) const
    {
        // Rows follow each other without padding in both layouts, so one index serves for bytes
        // and words.
        const int index = y * width + x;
        return GetMode() == RasterMode::Indexed ? reinterpret_cast<const uint8_t*>(words.data())[index]
                                                : words[index];
    }

    /// Covers the buffer with the plane z = depth + slope * x.
    void Cover(float depth, float slope = 0)
    {
        // The corners lie far outside the small test buffers, so no edge of the triangle shows. At
        // x = -1 the plane has depth - slope and at x = 999 depth + 999 * slope, and the normal is
        // perpendicular to it.
        RasterTriangle({-1, -1, depth - slope}, {999, -1, depth + 999 * slope}, {-1, 999, depth - slope},
                       Normalized(Vec3f{-slope, 0, 1}));
    }

    [[nodiscard]] std::vector<std::string> Sketch()
    {
        // Transparent pixels get their final colour in this step, so it must come before reading.
        // It changes the buffer, which is why this method is not const. A white background passes
        // through it unchanged, and the comparison with white relies on that.
        ApplyDepthShading();
        std::vector<std::string> rows(height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                rows[y] += At(x, y) == (GetMode() == RasterMode::Indexed ? 255 : kWhite) ? '.' : '#';
        }
        return rows;
    }

    int width;
    int height;
    std::vector<uint32_t> words;
};

TEST(Rasterizer, ATriangleCoversTheSamePixelsInEveryMode)
{
    for (const RasterMode mode : kAllModes) {
        Canvas canvas(8, 5, mode);
        // With the default red, indexed surfaces would get index 255 and could not be told from
        // the background.
        canvas.SetShadeColours(IVColor::Black, {100, 0, 0});
        // The slanted edge is x = y + 3. In row 0 that covers columns 1 and 2: the left edge
        // belongs to the triangle, the right and bottom edges do not, so row 4 stays empty.
        EXPECT_TRUE(canvas.RasterTriangle({1, -2, 3}, {7, 4, 3}, {1, 4, 3}, kFacing));
        EXPECT_THAT(canvas.Sketch(), ElementsAre(".##.....", ".###....", ".####...", ".#####..", "........"));
        EXPECT_EQ(canvas.GetDepth(2, 1), 3);
        EXPECT_EQ(canvas.GetDepth(7, 1), kNoDepth);
        // A column past the end must not be read as the first pixel of the next row.
        EXPECT_EQ(canvas.GetDepth(8, 1), kOutsideDepth);
    }
}

TEST(Rasterizer, ShadeAndDepthFollowTheNormal)
{
    Canvas canvas(20, 20);
    canvas.SetShadeColours({10, 200, 0}, {210, 0, 0, 0xA8});
    // The slopes follow from the normal: -0.36 / 0.8 = -0.45 and -0.48 / 0.8 = -0.6.
    const auto depth = [](float x, float y) { return 5 - 0.45f * x - 0.6f * y; };
    const auto corner = [&](float x, float y) { return Vec3f{x, y, depth(x, y)}; };
    canvas.RasterTriangle(corner(0, -10), corner(40, 6), corner(-4, 30), {0.36f, 0.48f, 0.8f});
    // A normal with z = 0.8 gives 0.8 * 255 = 204. Red is 10 + 200 * 204 / 256 = 169, or A9, and
    // green is 200 - 159.4 = 40, or 28. The fourth byte comes from the second colour unblended.
    EXPECT_EQ(canvas.At(5, 5), 0xA8A92800) << "204/256 of the way from one colour to the other";
    EXPECT_NEAR(canvas.GetDepth(9, 2), depth(9, 2), 1e-3);
    EXPECT_NEAR(canvas.GetDepth(3, 17), depth(3, 17), 1e-3);
}

TEST(Rasterizer, RejectsTrianglesThatCannotShow)
{
    Canvas canvas(8, 8);
    // In turn: seen edge on, so nearly edge on that it counts as such, without area, and wholly to
    // the right of the buffer.
    EXPECT_FALSE(canvas.RasterTriangle({0, 0, 0}, {7, 0, 0}, {0, 7, 0}, {0, 1, 0}));
    EXPECT_FALSE(canvas.RasterTriangle({0, 0, 0}, {7, 0, 0}, {0, 7, 0}, {1, 0, 0.009f}));
    EXPECT_FALSE(canvas.RasterTriangle({0, 0, 0}, {3, 3, 0}, {6, 6, 0}, kFacing));
    EXPECT_FALSE(canvas.RasterTriangle({9, 0, 0}, {20, 0, 0}, {9, 7, 0}, kFacing));
    EXPECT_THAT(canvas.words, testing::Each(kWhite));
}

TEST(Rasterizer, OnlyANearerSurfaceOverwritesAndEdgesMarkTheStartOfEachRow)
{
    Canvas canvas(4, 4);
    canvas.Cover(1);
    canvas.SetShadeColours({}, IVColor::Green);
    // Equal depth is not nearer, so the first surface stays and the pixel remains red.
    canvas.Cover(1);
    EXPECT_EQ(canvas.At(2, 2), 0xFF0000);
    canvas.SetEdgeColour(true, IVColor::Blue);
    canvas.Cover(1.01f);
    EXPECT_THAT(std::span(canvas.words).first(4), ElementsAre(0xFF, 0xFF00, 0xFF00, 0xFF00));
}

TEST(Rasterizer, AMeshHasNoCracksAndEqualsItsSingleTriangles)
{
    constexpr uint32_t kSide = 12;
    std::mt19937 random(1);
    std::uniform_real_distribution<float> jitter(-1.2f, 1.2f);
    std::vector<Vec3f> vertices;
    // The first triangle names a vertex that does not exist. The mesh must skip it, and the loop
    // over single triangles below leaves it out.
    std::vector<MRasterizer::Corners> triangles{{0, 1, 9999}};
    for (uint32_t i = 0; i < kSide * kSide; ++i) {
        vertices.push_back(
            {i % kSide * 5.0f - 4 + jitter(random), i / kSide * 5.0f - 4 + jitter(random), jitter(random)});
        if (i % kSide > 0 && i >= kSide)
            triangles.insert(triangles.end(), {{i - kSide - 1, i - kSide, i}, {i - kSide - 1, i, i - 1}});
    }

    Canvas mesh(45, 45);
    // Every triangle winds the other way, so nothing may be drawn.
    mesh.RasterMesh(vertices, triangles, MRasterizer::Winding::Clockwise);
    EXPECT_THAT(mesh.words, testing::Each(kWhite));
    mesh.RasterMesh(vertices, triangles, MRasterizer::Winding::CounterClockwise);
    EXPECT_THAT(mesh.words, testing::Each(testing::Ne(kWhite)));

    Canvas singles(45, 45);
    for (const auto& [a, b, c] : std::span(triangles).subspan(1)) {
        singles.RasterTriangle(vertices[a], vertices[b], vertices[c],
                               Normalized(Cross(vertices[b] - vertices[a], vertices[c] - vertices[a])));
    }
    EXPECT_EQ(mesh.words, singles.words);
}

TEST(Rasterizer, AMeshOnManyCoresGivesThePixelsAndDepthsOfOneCore)
{
    // A crumpled sheet of tiny triangles that face both ways, cross each other and reach past every border.
    // It lies flat in terraces, where overlapping triangles tie in depth, so that the pixels of both sides
    // and the layers of transparency depend on the order in which the triangles are drawn.
    constexpr uint32_t kSide = 160;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-2.5f, 2.5f);
    std::vector<Vec3f> vertices;
    std::vector<MRasterizer::Corners> triangles;
    for (uint32_t i = 0; i < kSide * kSide; ++i) {
        // Integer division puts 30 rows of vertices at each depth, which makes the terraces. The
        // jitter is several times the spacing, which turns many triangles over.
        vertices.push_back({i % kSide * 0.7f - 9 + jitter(random), i / kSide * 0.6f - 7 + jitter(random),
                            static_cast<float>(i / kSide / 30)});
        if (i % kSide > 0 && i >= kSide)
            triangles.insert(triangles.end(), {{i - kSide - 1, i - kSide, i}, {i - kSide - 1, i, i - 1}});
    }
    const MRasterizer::MeshSide sides[] = {
        {MRasterizer::Winding::CounterClockwise, {30, 0, 0}, {200, 90, 10}},
        {MRasterizer::Winding::Clockwise, {0, 0, 60}, {90, 100, 250}}};
    const MDepthRamp ramps[] = {{.upperBound = 128}, {.upperBound = 255, .shaded = false}};

    for (const RasterMode mode : kAllModes) {
        // Draws the whole scene with the given number of threads and returns copies of the
        // results, as the canvas goes away at the end.
        const auto frame = [&](int threads) {
            ParallelParts::SetThreadCount(threads);
            Canvas canvas(97, 83, mode);
            canvas.SetClipPlane(true, {.c0 = 3.5f, .cx = -0.01f, .cy = 0.02f});
            canvas.SetEdgeColour(true, IVColor::Green);
            canvas.SetDepthShading(0.3f, ramps);
            canvas.RasterMesh(vertices, MRasterizer::CornerList(triangles), sides);
            canvas.RasterLine({3, 4, 0.5f}, {90, 70, -0.5f}, IVColor::Blue);
            std::vector<float> depths;
            for (int y = 0; y < canvas.height; ++y) {
                for (int x = 0; x < canvas.width; ++x)
                    depths.push_back(canvas.GetDepth(x, y));
            }
            // Shades the pixels as well.
            const std::vector<std::string> sketch = canvas.Sketch();
            const int64_t drawn = std::accumulate(sketch.begin(), sketch.end(), int64_t{0},
                                                  [](int64_t sum, const std::string& row) {
                                                      return sum + std::count(row.begin(), row.end(), '#');
                                                  });
            return std::tuple{canvas.words, depths, drawn};
        };
        const auto [words, depths, drawn] = frame(1);
        // Two empty pictures would also be equal, so about half of the 97 * 83 = 8051 pixels must
        // be drawn.
        EXPECT_GT(drawn, 4000) << static_cast<int>(mode);
        for (const int threads : {2, 5, 16}) {
            const auto [sharedWords, sharedDepths, sharedDrawn] = frame(threads);
            EXPECT_EQ(sharedWords, words) << static_cast<int>(mode) << " on " << threads;
            // Comparing the bytes demands identical depths; even 0 and -0 would count as
            // different.
            EXPECT_EQ(std::memcmp(sharedDepths.data(), depths.data(), depths.size() * sizeof(float)), 0)
                << static_cast<int>(mode) << " on " << threads;
        }
    }
    // The thread count outlives the test and would otherwise stay at 16.
    ParallelParts::SetThreadCount(0);
}

TEST(Rasterizer, TheClipPlaneKeepsWhatLiesBehindIt)
{
    const struct {
        MDepthPlane plane;
        float slope;
        // In the first two cases surface and plane cross at column 3.5, cut down to 3. That column
        // is the first left out in one and the first drawn in the other. At slopes of 1 and -1 a
        // plane at 900 or -900 crosses far outside the buffer, so the row is kept or dropped
        // whole. A surface lying exactly in the plane is hidden.
        const char* row;
    } cases[] = {{{3.5f, 0, 0}, 1, "###....."},
                 {{-3.5f, 0, 0}, -1, "...#####"},
                 {{1, 0, 0}, 0, "########"},
                 {{-1, 0, 0}, 0, "........"},
                 {{900, 0, 0}, 1, "########"},
                 {{-900, 0, 0}, -1, "........"},
                 {{}, 0, "........"}};
    for (const auto& c : cases) {
        Canvas canvas(8, 1);
        canvas.SetClipPlane(true, c.plane);
        canvas.Cover(0, c.slope);
        EXPECT_THAT(canvas.Sketch(), ElementsAre(c.row));
    }

    Canvas canvas(10, 5);
    canvas.SetClipPlane(true, {5, 0, 0});
    canvas.RasterTriangle({0, 0, 0}, {2, 0, 0.2f}, {0, 1, 0}, Normalized(Vec3f{-0.1f, 0, 1}));
    // Depth equals x along this line, so it shows up to column 4. Column 0 is missing because
    // lines stay off the border.
    canvas.RasterLine({9, 2, 9}, {0, 2, 0}, IVColor::Red);
    // A marker exactly at the depth of the plane still shows, and it may lie on the border.
    EXPECT_TRUE(canvas.RasterPoint({8, 4, 5}, IVColor::Red, 0));
    EXPECT_FALSE(canvas.RasterPoint({6, 4, 5.1f}, IVColor::Red, 0));
    EXPECT_THAT(canvas.Sketch(),
                ElementsAre("##........", "..........", ".####.....", "..........", "........#."));
}

TEST(Rasterizer, LinesStayOffTheBorder)
{
    for (const RasterMode mode : kAllModes) {
        Canvas canvas(12, 7, mode);
        // The line is cut to columns 1 to 10, and its last pixel is left out, so it ends at 9.
        canvas.RasterLine({-5, 1, 0}, {50, 1, 0}, IVColor::Blue);
        canvas.RasterLine({7, 3, 0}, {1, 5, 0}, IVColor::Blue);
        canvas.RasterLine({8, 2, 0}, {12, 10, 0}, IVColor::Blue);
        // The whole line lies in row 0, which is border, so nothing is drawn.
        EXPECT_FALSE(canvas.RasterLine({0, 0, 0}, {11, 0.5f, 0}, IVColor::Blue));
        EXPECT_THAT(canvas.Sketch(),
                    ElementsAre("............", ".#########..", "........#...", "....###.#...",
                                ".###.....#..", "............", "............"));
    }
}

TEST(Rasterizer, ALineShowsOnItsSurfaceButNotThroughANearerOne)
{
    Canvas canvas(10, 10);
    canvas.Cover(0, 1);
    // Lies 0.5 behind the surface, whose depth is 3 here, and still shows. The next line is 1.5
    // behind and does not.
    canvas.RasterLine({3, 0, 2.5f}, {3, 9, 2.5f}, IVColor::Blue);
    canvas.RasterLine({6, 0, 4.5f}, {6, 9, 4.5f}, IVColor::Blue);
    EXPECT_EQ(canvas.At(3, 4), 0xFF);
    // The depth is still that of the surface, as a line does not store its own.
    EXPECT_NEAR(canvas.GetDepth(3, 4), 3, 1e-3);
    EXPECT_NE(canvas.At(6, 4), 0xFF);
}

TEST(Rasterizer, AMarkerIsACrossThatHidesNothing)
{
    Canvas canvas(5, 4);
    // The position is cut down to (1, 2). The arms reach two pixels each way and are clipped at
    // the left and the bottom.
    canvas.RasterPoint({1.9f, 2, 9}, IVColor::Blue, 2);
    EXPECT_THAT(canvas.Sketch(), ElementsAre(".#...", ".#...", "####.", ".#..."));
    // This surface is farther away than the marker and still covers it, because a marker stores no
    // depth.
    canvas.Cover(0);
    EXPECT_THAT(canvas.words, testing::Each(0xFF0000));
}

TEST(Rasterizer, TheBackgroundDarkensInBandsAtEverySize)
{
    for (const RasterMode mode : {RasterMode::TrueColour, RasterMode::Transparent}) {
        // With 130 rows a band is two rows high and each band takes one off every colour part. Row
        // 127 is in band 63, so blue is 128 - 63 = 65, while green has stopped at 0.
        Canvas tall(1, 130, mode);
        tall.Clear({0, 2, 128});
        tall.ApplyDepthShading();
        EXPECT_THAT((std::array{tall.At(0, 1), tall.At(0, 2), tall.At(0, 127), tall.At(0, 129)}),
                    ElementsAre(0x280, 0x17F, 65, 64));

        // So few rows would make a band less than one row high; it must still be one row.
        Canvas tiny(1, 4, mode);
        tiny.Clear(IVColor::Navy);
        tiny.ApplyDepthShading();
        EXPECT_THAT(tiny.words, ElementsAre(128, 127, 126, 125));
    }
}

TEST(Rasterizer, DepthShadingDarkensTowardsTheStartOfAShadedRamp)
{
    const auto shade = [](RasterMode mode, uint8_t red) {
        Canvas canvas(4, 4, mode);
        canvas.SetDepthShading(0.5f, std::array<MDepthRamp, 2>{{{20, false}, {100, true}}});
        canvas.SetShadeColours({}, {red, 0, 0});
        canvas.Cover(2);
        // The two markers stretch the depth range to 0 to 4, which puts the surface at 2 halfway.
        // With a strength of 0.5 it keeps 1 - 0.5 * 0.5 = 0.75 of its shade.
        canvas.RasterPoint({0, 0, 0}, {}, 0);
        canvas.RasterPoint({0, 0, 4}, {}, 0);
        canvas.ApplyDepthShading();
        return canvas.At(2, 2);
    };
    EXPECT_EQ(shade(RasterMode::TrueColour, 200), 150 << 16);
    EXPECT_EQ(shade(RasterMode::Transparent, 200), 150 << 16);
    // The ramp starts at 20, so only the part above that is scaled: 20 + 40 * 0.75 = 50.
    EXPECT_EQ(shade(RasterMode::Indexed, 60), 50);
    // Index 19 belongs to the first ramp, which is not shaded. An upper bound is exclusive, so 100
    // is past the last ramp and stays as well.
    EXPECT_EQ(shade(RasterMode::Indexed, 19), 19);
    EXPECT_EQ(shade(RasterMode::Indexed, 100), 100);
}

TEST(Rasterizer, DepthShadingLeavesAMarkerBesideTheSurfacesAsItIs)
{
    const struct {
        RasterMode mode;
        uint32_t marker, farthestSurface;
    } cases[] = {{RasterMode::Indexed, 60, 40}, {RasterMode::TrueColour, 60 << 16, 40 << 16}};
    for (const auto& c : cases) {
        Canvas canvas(6, 6, c.mode);
        canvas.SetDepthShading(0.5f, std::array<MDepthRamp, 1>{{{100, true}}});
        canvas.SetShadeColours({}, {80, 0, 0});
        canvas.RasterTriangle({0, 0, 0}, {3, 0, 0}, {0, 3, 0}, kFacing);
        // There is no surface under this marker, so its pixel has no depth to shade by. Its depth
        // still widens the range to 0 to 4, which makes the triangle the farthest: 80 * 0.5 = 40.
        canvas.RasterPoint({4, 4, 4}, {60, 0, 0}, 0);
        canvas.ApplyDepthShading();
        EXPECT_EQ(canvas.At(4, 4), c.marker);
        EXPECT_EQ(canvas.At(1, 1), c.farthestSurface);
    }
}

TEST(Rasterizer, TransparencyBlendsTheNearestFragmentsInAnyOrder)
{
    const auto blend = [](std::initializer_list<std::pair<float, IVColor>> surfaces) {
        Canvas canvas(2, 2, RasterMode::Transparent);
        for (const auto& [depth, colour] : surfaces) {
            canvas.SetShadeColours({}, colour);
            canvas.Cover(depth);
        }
        canvas.ApplyDepthShading();
        return canvas.At(1, 1);
    };
    // 255 / 1.4 and 255 * 0.4 / 1.4
    EXPECT_EQ(blend({{1, IVColor::Blue}, {2, IVColor::Red}}), 0xB60048);
    // Only the two nearest count, so green and white drop out, and drawing order makes no
    // difference.
    EXPECT_EQ(blend({{2, IVColor::Red}, {0, IVColor::Green}, {1, IVColor::Blue}, {-1, IVColor::White}}),
              0xB60048);
    // With this fourth byte the nearest surface is opaque and hides the blue one.
    EXPECT_EQ(blend({{1, IVColor::Blue}, {2, {255, 0, 0, 0xF8}}}), 0xFF0000);
}

TEST(Rasterizer, NoCoordinateReachesOutsideTheBuffer)
{
    constexpr int kGuard = 64;
    // Around the buffer size of 8, 7.99 still falls in the last pixel and 8 is the first outside.
    // The large values do not fit an int, and NaN fails every ordered comparison, so a range check
    // has to be written to reject it.
    const float values[] = {-kLargestFloat, -3e9f, -1,   -0.5f,         0,   1e-30f,  2.5f, 7,
                            7.99f,          8,     3e9f, kLargestFloat, NAN, INFINITY};
    std::mt19937 random(2);
    const auto any = [&] { return values[random() % std::size(values)]; };
    const auto point = [&] { return Vec3f{any(), any(), any()}; };

    for (const RasterMode mode : kAllModes) {
        // The rasteriser gets only the middle third, 8 * 8 words. A write past either end would
        // change the pattern in the guards beside it.
        std::vector<uint32_t> words(3 * kGuard, 0x12345678);
        MRasterizer rasterizer;
        rasterizer.SetMode(mode);
        ASSERT_TRUE(rasterizer.Allocate({reinterpret_cast<uint8_t*>(&words[kGuard]), kGuard * 4}, 8, 8));
        rasterizer.SetEdgeColour(true);
        for (int i = 0; i < 20000; ++i) {
            // Every other round has the clip plane on, so clipped and unclipped paths both meet
            // the extreme values.
            rasterizer.SetClipPlane(i % 2 == 0, {any(), any(), any()});
            rasterizer.RasterTriangle(point(), point(), point(), point());
            rasterizer.RasterLine(point(), point(), IVColor::Red);
            rasterizer.RasterPoint(point(), IVColor::Red, TruncateTo(any()));
        }
        rasterizer.ApplyDepthShading();
        EXPECT_THAT(std::span(words).first(kGuard), testing::Each(0x12345678));
        EXPECT_THAT(std::span(words).last(kGuard), testing::Each(0x12345678));
    }
}

} // namespace
