/*
 * Finds the cyclic shift of one closed point sequence that brings it closest to another. A long
 * pair passes three stages: seven evenly spread shifts bracket the best one, a golden-section
 * search shrinks that bracket, and a scan over what is left compares every pair. Short pairs go
 * straight to the scan. SequenceMatchCost() ranks the shifts in each stage, on samples in the
 * first two.
 */
#include "core/geometry/PointSequences.h"

#include <array>

namespace {

using Points = std::span<const Vec2i>;

constexpr int kLongestExhaustiveSearch = 30;
constexpr int kCoarseShifts = 7;
constexpr double kSeventh = 0.14285715;
constexpr double kGoldenMinor = 0.38196602;
constexpr double kGoldenMajor = 0.618034;

struct ShiftRange {
    int low = 0;
    int centre = 0;
    int high = 0;
};

/// Every tenth point, unless that would give fewer or more samples than these.
int SampleStep(Points p, Points q, int fewestSamples, int mostSamples)
{
    // For 30 to 100 samples, 200 points give a step of 200 / 30 = 6 and 2000 points one of 2000 /
    // 100 = 20.
    constexpr int kUsualStep = 10;
    const int count = static_cast<int>(std::min(p.size(), q.size()));
    if (count / kUsualStep < fewestSamples)
        return std::max(count / fewestSamples, 1);
    return count / kUsualStep <= mostSamples ? kUsualStep : count / mostSamples;
}

ShiftRange BracketBestSeventh(Points p, Points q)
{
    const int count = static_cast<int>(q.size());
    const auto seventh = [count](int index) {
        return TruncateTo(static_cast<double>(count) * index * kSeventh);
    };
    const int step = SampleStep(p, q, 30, 100);

    std::array<float, kCoarseShifts> costs{};
    for (int i = 0; i < kCoarseShifts; ++i)
        costs[i] = SequenceMatchCost(p, q, seventh(i), step);
    const int best = static_cast<int>(std::ranges::min_element(costs) - costs.begin());

    constexpr int kLast = kCoarseShifts - 1;
    // With 70 points and shift 0 best, low becomes 60 - 70 = -10 and not 60, so that low stays
    // below centre.
    return {best == 0 ? seventh(kLast) - count : seventh(best - 1), seventh(best),
            best == kLast ? count - 1 : seventh(best + 1)};
}

ShiftRange NarrowByGoldenSection(Points p, Points q, ShiftRange range)
{
    const int step = SampleStep(p, q, 60, 150);
    const auto probe = [&](int shift) { return MSequenceMatch{shift, SequenceMatchCost(p, q, shift, step)}; };

    const int below = range.centre - range.low;
    const int above = range.high - range.centre;
    MSequenceMatch left =
        probe(below < above ? range.centre : range.centre - TruncateTo(kGoldenMinor * below));
    MSequenceMatch right =
        probe(below < above ? range.centre + TruncateTo(kGoldenMinor * above) : range.centre);
    // The cheaper probe is kept, so a round costs one new probe. From -10, 0, 10 the probes are -3
    // and 0; if 0 beats -3 and then 3, the range returned is -3 to 3.
    while (right.shift - left.shift > 2) {
        if (right.cost >= left.cost) {
            range.high = right.shift;
            right = left;
            left = probe(TruncateTo(kGoldenMajor * left.shift + kGoldenMinor * range.low));
        } else {
            range.low = left.shift;
            left = right;
            right = probe(TruncateTo(kGoldenMajor * right.shift + kGoldenMinor * range.high));
        }
    }
    return range;
}

} // namespace

float SequenceMatchCost(Points p, Points q, int shift, int step)
{
    const int n = static_cast<int>(p.size());
    const int m = static_cast<int>(q.size());
    const int shorter = std::min(n, m);
    // Without this the remainder below could divide by zero, and a step of 0 would never end the
    // loop.
    if (shorter == 0 || step < 1)
        return kLargestFloat;

    // A shift of -10 in 70 points starts at 60.
    const int start = (shift % m + m) % m;
    double sum = 0;
    int samples = 0;
    for (int j = 0; j < shorter; j += step, ++samples) {
        const double fraction = static_cast<double>(j) / shorter;
        // Widened before subtracting: a difference of 50000 units, squared, no longer fits 32
        // bits.
        const Vec2d offset =
            p[RoundTo(n * fraction) % n].As<double>() - q[(start + RoundTo(m * fraction)) % m].As<double>();
        sum += Dot(offset, offset);
    }
    return static_cast<float>(sum / (samples * kUnitsPerMillimetre * kUnitsPerMillimetre));
}

MSequenceMatch MatchPointSequences(Points p, Points q)
{
    ShiftRange range{.high = static_cast<int>(q.size())};
    if (std::min(p.size(), q.size()) > kLongestExhaustiveSearch)
        range = NarrowByGoldenSection(p, q, BracketBestSeventh(p, q));

    MSequenceMatch best{.shift = range.low};
    for (int shift = range.low; shift <= range.high; ++shift) {
        const float cost = SequenceMatchCost(p, q, shift, 1);
        // In a full scan the last shift, q.size(), repeats shift 0; the strict comparison keeps
        // the first of equal costs.
        if (cost < best.cost)
            best = {shift, cost};
    }
    return best;
}
