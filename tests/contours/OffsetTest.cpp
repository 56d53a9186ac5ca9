#include "contours/offset/MSegmentArrangement.h"
#include "contours/offset/OffsetContours.h"

#include <gmock/gmock.h>

#include <numeric>
#include <random>
#include <set>

namespace {

using Ring = std::vector<Vec2i>;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

/// Clockwise.
Ring Rectangle(Vec2i low, Vec2i high)
{
    return {low, {low.x, high.y}, high, {high.x, low.y}};
}

MContourSet SetOf(const std::vector<Ring>& rings)
{
    MContourSet set;
    for (const Ring& ring : rings)
        set.Append({.points = ring});
    return set;
}

/// Negative for holes.
std::vector<double> Areas(const MContourSet& set)
{
    std::vector<double> areas;
    for (const MContourLoop& loop : set.GetLoops())
        areas.push_back(TrapezoidSum(loop.points));
    return areas;
}

/// Clockwise turns around the point.
int WindingAt(const Ring& ring, Vec2d point)
{
    int winding = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const Vec2d a = ring[i].As<double>();
        const Vec2d b = ring[(i + 1) % ring.size()].As<double>();
        if ((a.y < point.y) != (b.y < point.y) && a.x + (b.x - a.x) * (point.y - a.y) / (b.y - a.y) < point.x)
            winding += b.y > a.y ? 1 : -1;
    }
    return winding;
}

TEST(Offset, GrowsAndShrinksOutlinesAndHoles)
{
    const MContourSet square = SetOf({Rectangle({-300, 100}, {700, 1100})});
    EXPECT_THAT(OffsetContours(square, 50).GetLoops().at(0).points,
                testing::UnorderedElementsAreArray(Rectangle({-350, 50}, {750, 1150})));
    EXPECT_THAT(Areas(OffsetContours(square, -100)), ElementsAre(800 * 800));
    for (const int distance : {-500, -600, -900})
        EXPECT_THAT(Areas(OffsetContours(square, distance)), IsEmpty()) << distance;

    // Sides of over 5 mm are halved until no piece spans more, and the halving points stay in the result.
    const MContourSet large = OffsetContours(SetOf({Rectangle({-150000, 20000}, {150000, 320000})}), 1000);
    EXPECT_THAT(Areas(large), ElementsAre(302000.0 * 302000));
    EXPECT_EQ(large.GetLoops().at(0).points.size(), 4U * 8);
    EXPECT_EQ(large.GetExtents(), (MExtents{{-151000, 19000}, {151000, 321000}}));

    const MContourSet frame = SetOf({Rectangle({200, 200}, {600, 600}), Rectangle({0, 0}, {1000, 1000})});
    EXPECT_THAT(Areas(OffsetContours(frame, 50)), UnorderedElementsAre(1100 * 1100, -300 * 300));
    EXPECT_THAT(Areas(OffsetContours(frame, 250)), ElementsAre(1500 * 1500));

    const MContourSet spike = OffsetContours(SetOf({{{0, 1000}, {30000, 0}, {0, -1000}}}), 500);
    EXPECT_EQ(spike.GetLoops().at(0).points.size(), 4U);
    EXPECT_NEAR(spike.GetExtents().max.x, 30500, 1);
    EXPECT_THAT(Areas(OffsetContours(SetOf({{}, {{0, 0}, {5, 5}}, {{0, 0}, {50, 0}, {90, 0}}}), 10)),
                IsEmpty());
}

/// Off the origin, with its points on the circle.
Ring Circle(Vec2d centre, double radius, int points, bool clockwise)
{
    Ring ring;
    for (int i = 0; i < points; ++i) {
        const double angle = (clockwise ? -i : i) * 2 * kPi / points;
        ring.push_back(
            {RoundTo(centre.x + radius * std::cos(angle)), RoundTo(centre.y + radius * std::sin(angle))});
    }
    return ring;
}

TEST(Offset, MovesCirclesAndTheHolesInThemByTheDistance)
{
    constexpr int kPoints = 256;
    constexpr double kOuter = 100000;
    constexpr double kInner = 40000;
    const Vec2d centre{31000, -17000};
    const struct {
        bool withHole;
        int32_t distance;
        /// Negative for a hole.
        std::vector<double> radii;
    } cases[] = {
        {false, 5000, {kOuter + 5000}},
        {false, -5000, {kOuter - 5000}},
        {true, 5000, {kOuter + 5000, -(kInner - 5000)}},
        {true, -20000, {kOuter - 20000, -(kInner + 20000)}},
        {true, 45000, {kOuter + 45000}},
        {true, -32000, {}},
    };
    for (const auto& [withHole, distance, radii] : cases) {
        // Growing puts the corners between a point moved across one edge and the meeting point of the moved
        // edges, which lies d (1 / cos(pi / n) - 1) further out. Shrinking first thins the points that lie
        // within d / 20 of a line, and corners move outward by less than that. Rounding the circle's points,
        // and truncating the moved edges and the corners, adds up to 0.7 + 1.4 + 1.4 units.
        const double slack =
            (distance > 0 ? distance * (1 / std::cos(kPi / kPoints) - 1) : -distance / 20.0) + 3.5;
        std::vector<Ring> rings{Circle(centre, kOuter, kPoints, false)};
        if (withHole)
            rings.push_back(Circle(centre, kInner, kPoints, false));
        const MContourSet result = OffsetContours(SetOf(rings), distance);
        ASSERT_EQ(result.GetCount(), std::ssize(radii)) << withHole << ' ' << distance;
        for (size_t index = 0; index < radii.size(); ++index) {
            const MContourLoop& loop = result.GetLoops()[index];
            const double radius = std::abs(radii[index]);
            EXPECT_EQ(loop.kind, radii[index] > 0 ? ContourKind::Outer : ContourKind::Hole);
            EXPECT_EQ(TrapezoidSum(loop.points) > 0, radii[index] > 0);
            for (const Vec2i point : loop.points)
                ASSERT_NEAR(Length(point.As<double>() - centre), radius, slack)
                    << withHole << ' ' << distance;
            // A polygon of n points on a circle falls short of its area by about (2 pi / n)^2 / 6.
            EXPECT_NEAR(std::abs(TrapezoidSum(loop.points)) / (kPi * radius * radius), 1,
                        2 * slack / radius + std::pow(2 * kPi / kPoints, 2) / 6);
        }
    }
}

TEST(Offset, KeepsTheLargerLobeOfAFigureEight)
{
    // The sides cross at (100, 66.67): a lobe of 20000 on the right, one of 5000 on the left.
    Ring eight{{0, 0}, {300, 200}, {300, 0}, {0, 100}};
    for (const bool reversed : {false, true}) {
        if (reversed)
            std::reverse(eight.begin(), eight.end());
        const MContourSet outline = OffsetContours(SetOf({eight}), 0);
        EXPECT_THAT(Areas(outline), ElementsAre(20000)) << reversed;
        EXPECT_EQ(outline.GetExtents(), (MExtents{{100, 0}, {300, 200}}));
    }
}

TEST(Offset, UnitesGrownRectangles)
{
    // One in each of some cells of a grid, so that sides often fall on one line.
    constexpr int kUnit = 9000;
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<Ring> rectangles;
        std::set<std::pair<int, int>> covered;
        for (int cell = 0; cell < 16; ++cell) {
            const auto upTo = [&](int most) { return static_cast<int>(random() % (most + 1)); };
            const Vec2i low{cell % 4 * 6 - 12 + upTo(1), cell / 4 * 6 - 12 + upTo(1)};
            const Vec2i high = low + Vec2i{1 + upTo(3), 1 + upTo(3)};
            rectangles.push_back(Rectangle(low * kUnit, high * kUnit));
            for (int x = low.x - 1; x <= high.x; ++x) {
                for (int y = low.y - 1; y <= high.y; ++y)
                    covered.emplace(x, y);
            }
        }
        const std::vector<double> areas = Areas(OffsetContours(SetOf(rectangles), kUnit));
        EXPECT_EQ(std::accumulate(areas.begin(), areas.end(), 0.0) / kUnit / kUnit, covered.size());
    }
}

TEST(Offset, KeepsItsDistanceFromAWavyOutline)
{
    Ring wavy;
    for (int i = 0; i < 600; ++i) {
        const double angle = i * kPi / 300;
        const double radius = 100000 + 15000 * std::sin(15 * angle);
        wavy.push_back({RoundTo(radius * std::cos(angle)), RoundTo(radius * std::sin(angle))});
    }
    const MContourSet grown = OffsetContours(SetOf({wavy}), 12000);
    ASSERT_EQ(grown.GetCount(), 1);
    for (const Vec2i point : grown.GetLoops()[0].points) {
        double nearest = kLargestDouble;
        for (const Vec2i original : wavy)
            nearest = std::min(nearest, Length((point - original).As<double>()));
        EXPECT_NEAR(nearest, 12300, 500);
    }
}

TEST(SegmentArrangement, OutlinesWhatTangledLoopsCover)
{
    // On a coarse grid the loops share points and overlap along lines.
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
        const auto coordinate = [&] { return (static_cast<int>(random() % 7) - 3) * 16000; };
        Ring tangle(12);
        MSegmentArrangement arrangement;
        for (Vec2i& point : tangle)
            point = {coordinate(), coordinate()};
        for (size_t i = 0; i < tangle.size(); ++i)
            arrangement.AddSegment(tangle[i], tangle[(i + 1) % tangle.size()]);
        std::vector<Ring> outline;
        for (const MPointRing& ring : arrangement.BuildOutline())
            outline.push_back(ring.GetPoints());
        for (int sample = 0; sample < 225; ++sample) {
            const Vec2d point = (Vec2i{sample % 15, sample / 15} * 6400).As<double>() - Vec2d{46963, 45787};
            int winding = 0;
            for (const Ring& ring : outline)
                winding += WindingAt(ring, point);
            ASSERT_EQ(winding, WindingAt(tangle, point) > 0) << round << ' ' << sample;
        }
    }
}

TEST(SegmentArrangement, KeepsLoopsThatTouchApart)
{
    const MContourSet touching = SetOf({Rectangle({0, 0}, {10, 10}), Rectangle({10, 10}, {30, 30})});
    EXPECT_THAT(Areas(OffsetContours(touching, 0)), UnorderedElementsAre(100, 400));
}

} // namespace
