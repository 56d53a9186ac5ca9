/*
 * Turns slice positions and a gantry tilt into a whole-row shift for each slice, along with
 * positions corrected for the tilt. FromScan() makes the shifts non-negative and keeps the largest
 * as the total, so that GetShift() can serve both signs of tilt from one list.
 */
#include "imaging/volume/MTiltTable.h"

#include "core/geometry/Vec.h"
#include "imaging/MScanGeometry.h"

std::optional<MTiltTable> MTiltTable::FromScan(std::span<const float> positions, int rows,
                                               const MScanGeometry& geometry)
{
    MTiltTable table;
    table.m_rows = rows;
    table.m_shifts.resize(positions.size());
    table.m_originalPositions.assign(positions.begin(), positions.end());
    table.m_correctedPositions = table.m_originalPositions;
    // Leaving here without positions also keeps front() and minmax() below from an empty range.
    if (geometry.gantryTilt == 0 || positions.empty())
        return table;
    if (!(geometry.pixelSize > 0))
        return std::nullopt;

    // Stored masks were shifted with these three rounded to single precision.
    const double angle = std::abs(geometry.gantryTilt) * kRadiansPerDegree;
    const auto cosine = static_cast<float>(std::cos(angle));
    const auto sine = static_cast<float>(std::sin(angle));
    const float rowsPerMillimetre = 1 / geometry.pixelSize;

    for (size_t slice = 0; slice < positions.size(); ++slice) {
        const double distance = double{positions[slice]} - positions.front();
        const double shift = distance * rowsPerMillimetre * sine;
        // Negated so that NaN fails too, before the cast to int.
        if (!(std::abs(shift) <= kMaxRows))
            return std::nullopt;
        // The fraction is dropped: at 30 degrees with 0.5 mm pixels, 10.5 mm from the first slice
        // makes 10.5 rows, stored as 10.
        table.m_shifts[slice] = static_cast<int>(shift);
        table.m_correctedPositions[slice] = static_cast<float>(distance * cosine + positions.front());
    }

    // Falling positions give negative shifts, which would push rows out of the volume.
    const auto [lowest, highest] = std::ranges::minmax(table.m_shifts);
    // Shifts of 0 and -10 become 10 and 0, with a total of 10; the positive state then reads 0 and
    // 10.
    for (int& shift : table.m_shifts)
        shift -= lowest;
    table.m_totalShift = highest - lowest;
    if (rows + table.m_totalShift > kMaxRows)
        return std::nullopt;
    return table;
}

int MTiltTable::GetShift(int slice, TiltState state) const
{
    if (state == TiltState::Untilted || slice < 0 || slice >= GetSliceCount())
        return 0;
    return state == TiltState::Negative ? m_shifts[slice] : m_totalShift - m_shifts[slice];
}
