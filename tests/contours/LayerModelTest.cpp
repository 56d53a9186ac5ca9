/*
 * Checks the containers that hold a slice: single loops, sets of them, and a layer that joins
 * contours with hatches. The set tests pin down which points or loops each clean-up call removes,
 * mostly with values right at the limit. The layer tests follow points through a chain of moves,
 * and segments on their way into contours or hatches and back. Most expectations compare points
 * alone, through PointsOf.
 */
#include "contours/model/MSliceLayer.h"

#include <gmock/gmock.h>

namespace {

using Points = std::vector<Vec2i>;
using Contours = std::vector<Points>;

MContourSet SetOf(std::initializer_list<MContourLoop> loops)
{
    MContourSet set;
    for (const MContourLoop& loop : loops)
        set.Append(loop);
    return set;
}

// Closure, kind and mark are lost here, so a test that depends on them has to look at the loops
// themselves.
Contours PointsOf(const MContourSet& set)
{
    Contours contours;
    for (const MContourLoop& loop : set.GetLoops())
        contours.push_back(loop.points);
    return contours;
}

TEST(ContourLoop, WindingAndLengthHoldAtTheEndsOfTheCoordinateRange)
{
    // Differences reach 4e9, beyond 32 bits, and their products 1.6e19, beyond a signed 64-bit
    // integer.
    constexpr int kFar = 2'000'000'000;
    MContourSet set = SetOf({{{{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}}, Closure::Closed},
                             {{{0, 0}, {0, 3}, {4, 0}}, Closure::Closed},
                             {{{0, 0}, {kFar, kFar - 1}}, Closure::Closed},
                             {{{0, 0}, {0, 3}, {4, 0}}, Closure::Open}});
    set.UpdateClockwiseFlags();
    const auto& loops = set.GetLoops();
    EXPECT_EQ(loops[0].winding, Winding::CounterClockwise);
    EXPECT_EQ(loops[1].winding, Winding::Clockwise);
    // Two points enclose no area, and a closed loop of area 0 counts as Clockwise. The open loop
    // below gets no winding at all.
    EXPECT_EQ(loops[2].winding, Winding::Clockwise);
    EXPECT_EQ(loops[3].winding, Winding::Unassigned);
    // Two sides of 4e9 and a diagonal of 4e9 times the root of 2 make 13656854249.49. The small
    // triangle measures 3 + 5 + 4 = 12 closed and 3 + 5 = 8 open.
    EXPECT_EQ(LoopLength(loops[0]), 13'656'854'249);
    EXPECT_EQ(LoopLength(loops[1]), 12);
    EXPECT_EQ(LoopLength(loops[3]), 8);
}

TEST(ContourSet, AddsInFrontAndAppendsBehind)
{
    MContourSet set = SetOf({{{{1, 2}}}});
    MContourSet other = SetOf({{{{-5, 9}}}});
    set.Add({{{7, 0}}});
    // Appending a set empties it, and its extents with it, as the last check shows.
    set.Append(other);
    EXPECT_EQ(PointsOf(set), (Contours{{{7, 0}}, {{1, 2}}, {{-5, 9}}}));
    EXPECT_EQ(set.GetExtents(), (MExtents{{-5, 0}, {7, 9}}));
    EXPECT_TRUE(other.IsEmpty() && other.GetExtents().IsEmpty());
}

TEST(ContourSet, FiltersCanSpareOuterContours)
{
    const Points triangle{{0, 0}, {0, 3}, {4, 0}};
    MContourSet set = SetOf(
        {{triangle, Closure::Closed, ContourKind::Outer}, {triangle, Closure::Closed, ContourKind::Hole}});
    // The triangle is exactly 12 long, and a loop as long as the limit stays.
    set.RemoveByLength(12);
    EXPECT_EQ(set.GetCount(), 2);
    set.RemoveByLength(13, ContourScope::HolesOnly);
    // Only the outer loop is left by now. Its 3 points are fewer than 4, so nothing but the scope
    // keeps it.
    set.RemoveShort(4, ContourScope::HolesOnly);
    ASSERT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.GetLoops()[0].kind, ContourKind::Outer);
    set.RemoveShort(4);
    EXPECT_TRUE(set.IsEmpty());
}

TEST(ContourSet, DuplicatesGoAccordingToClosure)
{
    const Points points{{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}, {0, 0}};
    MContourSet set = SetOf({{points, Closure::Closed},
                             {points, Closure::Open},
                             {points},
                             {{{1, 1}, {1, 1}, {1, 1}}, Closure::Open},
                             {{}, Closure::Closed}});
    // A closed loop also compares its ends, so the leading (0, 0) points give way to the last one.
    // An open loop keeps both ends, and a loop without a closure is left as it is. Loops with
    // nothing left to draw, such as one point repeated or no points, are removed.
    set.RemoveDuplicates(0);
    EXPECT_EQ(PointsOf(set), (Contours{{{5, 0}, {5, 5}, {0, 0}}, {{0, 0}, {5, 0}, {5, 5}, {0, 0}}, points}));
}

TEST(ContourSet, ClosePointsCollapseOntoTheFirstOfTheirRun)
{
    MContourSet set = SetOf({{{{3, 0}, {100, 0}, {106, 0}, {110, 0}, {50, 80}, {0, 0}}, Closure::Closed},
                             {{{0, 0}, {4, 0}, {50, 50}}, Closure::Closed}});
    // Distances count from the point that was kept: (106, 0) goes, but (110, 0) is 10 from (100,
    // 0) and stays, though only 4 from its neighbour. The run at the seam starts at the last
    // point, so (3, 0) goes and (0, 0) stays. The second loop drops to two points and is removed.
    set.MergeClosePoints(10);
    EXPECT_EQ(PointsOf(set), (Contours{{{100, 0}, {110, 0}, {50, 80}, {0, 0}}}));
}

TEST(ContourSet, CollinearPointsGoAtBothLimits)
{
    const Points path{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 20}, {30, 10}};
    const std::tuple<int, int, Points> cases[] = {{0, 180, {{0, 0}, {30, 0}, {30, 10}}},
                                                  {0, 181, {{0, 0}, {30, 0}, {30, 20}, {30, 10}}},
                                                  {90, 181, {{0, 0}, {30, 20}, {30, 10}}}};
    for (const auto& [low, high, expected] : cases) {
        MContourSet set = SetOf({{path, Closure::Open}});
        // A point goes when its turn is at most low or at least high. The path goes straight on at
        // (10, 0) and (20, 0), turns 90 degrees at (30, 0) and turns back by 180 at (30, 20), so a
        // high limit of 181 spares the last.
        set.RemoveCollinear(low, high);
        EXPECT_EQ(PointsOf(set), Contours{expected}) << low << ' ' << high;
    }
}

TEST(SliceLayer, MovesContoursHatchesAndExtentsTogether)
{
    MSliceLayer layer;
    layer.contours.Append({{{13, 20}, {10, 25}}});
    layer.hatches.AddCopy(Points{{10, 20}, {110, 20}}, 24);
    layer.Transform({10, 20}, 90);
    EXPECT_EQ(PointsOf(layer.contours), (Contours{{{10, 23}, {5, 20}}}));
    // The cosine in single precision is just below 0, and hatches truncate.
    EXPECT_EQ(layer.hatches.GetRecords()[0].points, (Points{{10, 20}, {9, 120}}));

    layer.Translate({-5, 100});
    layer.Scale({0, 100}, 2.5F, 2);
    layer.MirrorY(50);
    // The first point goes from (10, 23) to (5, 123), then to (12.5, 146), cut to 12, and the
    // mirror line at 50 takes y to 100 - 146 = -46.
    EXPECT_EQ(PointsOf(layer.contours), (Contours{{{12, -46}, {0, -40}}}));
    // The lowest y comes from the hatch end, 120 + 100 = 220, scaled to 340 and mirrored to -240,
    // so the extents cover hatches as well as contours.
    EXPECT_EQ(layer.extents, (MExtents{{0, -240}, {12, -40}}));
    layer.contours.MirrorX(1);
    EXPECT_EQ(layer.contours.GetExtents(), (MExtents{{-10, -46}, {2, -40}}));
}

TEST(SliceLayer, SortsSegmentsIntoContoursAndHatches)
{
    const Points loose{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const Points ring{{5, 5}, {9, 5}, {9, 5}, {9, 9}, {9, 9}, {5, 5}};
    const Points chain{{2, 2}, {3, 3}, {3, 3}, {4, 2}};
    const Points single{{7, 0}, {8, 0}};
    Points all;
    for (const Points& part : {loose, ring, chain, single})
        all.insert(all.end(), part.begin(), part.end());

    MSliceLayer layer;
    // Points are taken in pairs, and segments join where one starts at the end of the one before.
    // Only the chain that returns to its start becomes a contour, with the doubled joints merged;
    // the others stay hatches.
    layer.AddSegments(all, 23);
    EXPECT_EQ(PointsOf(layer.contours), (Contours{{{5, 5}, {9, 5}, {9, 9}, {5, 5}}}));
    EXPECT_EQ(layer.hatches.GetRecords(),
              (std::vector<MHatchRecord>{{23, loose}, {23, chain}, {23, single}}));

    layer.Clear();
    layer.hatches.AddCopy(all, 23);
    layer.HatchesToContours();
    // This way round the chains come out last first, keep their doubled joints, and the two loose
    // segments become separate contours.
    EXPECT_EQ(PointsOf(layer.contours), (Contours{single, chain, ring, {{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}}));
    EXPECT_EQ(layer.contours.GetLoops()[1].mark, ContourMark::OpenChain);
    EXPECT_EQ(layer.contours.GetLoops()[2].mark, ContourMark::ClosedChain);
    EXPECT_TRUE(layer.contours.GetLoops()[2].IsClosed() && layer.hatches.IsEmpty());
    EXPECT_EQ(layer.extents, (MExtents{{0, 0}, {9, 9}}));
}

} // namespace
