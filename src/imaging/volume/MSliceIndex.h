#pragma once

#include "core/object/MRefObject.h"

#include <optional>
#include <span>
#include <vector>

/// Maps between the physical slices of a scan, which may be unevenly spaced, and the even grid of logical
/// slices that views show. The grid has the smallest gap as its spacing; wider gaps repeat the nearer slice.
class MSliceIndex {
public:
    static constexpr int kMaxSlices = 65535;

    /// From the table positions in slice order. Nothing when there are none, when several are all the same or
    /// one is not finite, or when the grid would need more than kMaxSlices.
    [[nodiscard]] static std::optional<MSliceIndex> FromPositions(std::span<const float> positions);

    [[nodiscard]] int GetPhysicalCount() const { return static_cast<int>(m_backward.size()); }
    [[nodiscard]] int GetLogicalCount() const { return static_cast<int>(m_forward.size()); }
    /// Along the table, in millimetres.
    [[nodiscard]] float GetSpacing() const { return m_spacing; }

    [[nodiscard]] bool HasLogical(int logical) const { return logical >= 0 && logical < GetLogicalCount(); }
    // A slice outside the scan counts as the nearest one inside; an empty index gives 0.
    [[nodiscard]] int ToPhysical(int logical) const;
    /// The logical slice that lies nearest to the physical one.
    [[nodiscard]] int ToLogical(int physical) const;

private:
    void MapForward(std::span<const float> positions, double step, int count);
    void MapBackward(std::span<const float> positions, double step);

    std::vector<uint16_t> m_forward;
    std::vector<uint16_t> m_backward;
    float m_spacing = 1;
};

using MSliceIndexRef = MValueRef<MSliceIndex>;
