/*
 * Lays an even grid of logical slices over table positions whose gaps may differ, and maps each
 * side to the other. The step is the smallest gap between neighbours. FromPositions() rejects what
 * cannot have a grid, then fills the forward map from grid to slices and after it the backward
 * map, which reads the forward one.
 */
#include "imaging/volume/MSliceIndex.h"

#include "core/geometry/Vec.h"

namespace {

/// Infinite when all positions are the same.
double SmallestGap(std::span<const float> positions)
{
    double smallest = std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < positions.size(); ++i) {
        const double gap = std::abs(double{positions[i]} - positions[i - 1]);
        // Neighbours at the same position are passed over, as a step of 0 could not be divided by.
        if (gap > 0)
            smallest = std::min(smallest, gap);
    }
    return smallest;
}

double CountGridPositions(std::span<const float> positions, double step)
{
    const double first = positions.front();
    const double last = positions.back();
    const double count = std::trunc((last - first) / step + 1);
    const double gridEnd = first + step * (count - 1);
    // Positions 0, 5, 12 and 19 have step 5 and a grid of four, ending at 15. That is 4 from the
    // last slice but 3 from the one before, so a fifth grid position is added for the last slice.
    const bool endsFarBehindGrid =
        std::abs(last - gridEnd) > std::abs(gridEnd - positions[positions.size() - 2]);
    return endsFarBehindGrid ? count + 1 : count;
}

int LookUp(const std::vector<uint16_t>& map, int index)
{
    return map.empty() ? 0 : map[std::clamp(index, 0, static_cast<int>(map.size()) - 1)];
}

} // namespace

std::optional<MSliceIndex> MSliceIndex::FromPositions(std::span<const float> positions)
{
    if (positions.empty() || positions.size() > kMaxSlices
        || !std::ranges::all_of(positions, [](float position) { return std::isfinite(position); }))
        return std::nullopt;

    MSliceIndex index;
    if (positions.size() == 1) {
        index.m_forward = index.m_backward = {0};
        return index;
    }

    const double spacing = SmallestGap(positions);
    // Also catches the infinite gap of slices that all share one position.
    if (spacing > kLargestFloat)
        return std::nullopt;
    // A negative step lets the grid run downwards when the table did.
    const double step = positions.back() < positions.front() ? -spacing : spacing;
    const double count = CountGridPositions(positions, step);
    // Compared as a double, before the conversion to int that a huge count would not survive.
    if (count > kMaxSlices)
        return std::nullopt;

    index.m_spacing = static_cast<float>(spacing);
    index.MapForward(positions, step, static_cast<int>(count));
    index.MapBackward(positions, step);
    return index;
}

void MSliceIndex::MapForward(std::span<const float> positions, double step, int count)
{
    const size_t last = positions.size() - 1;
    size_t slice = 0;
    for (int logical = 0; logical < count - 1; ++logical) {
        const double grid = positions.front() + step * logical;
        // Moves on by at most one slice per grid position, and stays with the earlier slice on a
        // tie. Positions 0, 5, 12 and 19 give the forward map 0, 1, 2, 2, 3.
        if (slice < last && std::abs(positions[slice + 1] - grid) < std::abs(grid - positions[slice]))
            ++slice;
        m_forward.push_back(static_cast<uint16_t>(slice));
    }
    // The last grid position takes the last slice whatever the distance, so the end of the scan
    // can be reached.
    m_forward.push_back(static_cast<uint16_t>(last));
}

void MSliceIndex::MapBackward(std::span<const float> positions, double step)
{
    const int count = GetLogicalCount();
    int logical = 0;
    for (size_t slice = 0; slice < positions.size(); ++slice) {
        // Holds for a slice that no grid position maps to: it gets the next one.
        int nearest = std::min(logical, count - 1);
        double nearestDistance = kLargestDouble;
        // Slices in the forward map never decrease, so one pass finds the grid positions of each.
        // In the example, slice 2 at 12 has grid positions 10 and 15 and takes 10, which makes the
        // backward map 0, 1, 2, 4.
        for (; logical < count && m_forward[logical] == slice; ++logical) {
            const double distance = std::abs(positions.front() + step * logical - positions[slice]);
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = logical;
            }
        }
        m_backward.push_back(static_cast<uint16_t>(nearest));
    }
}

int MSliceIndex::ToPhysical(int logical) const
{
    return LookUp(m_forward, logical);
}

int MSliceIndex::ToLogical(int physical) const
{
    return LookUp(m_backward, physical);
}
