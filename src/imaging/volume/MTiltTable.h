#pragma once

#include "core/object/MRefObject.h"

#include <algorithm>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

struct MScanGeometry;

/// Whether the rows of a volume lie as they were read, or are shifted to undo a gantry tilt of that sign.
enum class TiltState : int32_t { Negative = -1, Untilted = 0, Positive = 1 };

/// The state that corrects a tilt. No tilt counts as positive.
[[nodiscard]] constexpr TiltState TiltStateFor(float gantryTilt)
{
    return gantryTilt < 0 ? TiltState::Negative : TiltState::Positive;
}

/// The rows of a volume in the state `to`, once MTiltTable::MoveRows() has filled them from the state `from`.
template <class Row>
struct MTiltedRows {
    TiltState from = TiltState::Untilted;
    TiltState to = TiltState::Untilted;
    std::vector<Row> rows;
};

/// By how many whole rows each physical slice moves to undo the shear of a tilted gantry. The images and the
/// masks share one table, which keeps their rows aligned. It depends on the size of the tilt, not its sign.
class MTiltTable {
public:
    static constexpr int kMaxRows = 65535;

    /// Nothing when a tilted scan has no usable pixel size or would need more than kMaxRows.
    [[nodiscard]] static std::optional<MTiltTable> FromScan(std::span<const float> positions, int rows,
                                                            const MScanGeometry& geometry);

    [[nodiscard]] int GetSliceCount() const { return static_cast<int>(m_shifts.size()); }
    [[nodiscard]] int GetRowCount(TiltState state) const
    {
        return state == TiltState::Untilted ? m_rows : m_rows + m_totalShift;
    }
    /// The row at which the slice's row 0 lies in that state.
    [[nodiscard]] int GetShift(int slice, TiltState state) const;
    /// Millimetres along the table, as read.
    [[nodiscard]] std::span<const float> GetOriginalPositions() const { return m_originalPositions; }
    /// Millimetres at right angles to the slices; the first one is that of the table.
    [[nodiscard]] std::span<const float> GetCorrectedPositions() const { return m_correctedPositions; }

    /// Room for the rows of a volume in another state, made before any row moves; see MoveRows().
    template <class Row>
    [[nodiscard]] MTiltedRows<Row> MakeRoom(TiltState from, TiltState to) const
    {
        return {from, to, std::vector<Row>(m_shifts.size() * GetRowCount(to))};
    }

    /// Moves the rows of a volume, slice after slice, into the room that MakeRoom() made for them, which
    /// takes their place. Rows that fall outside are dropped. It needs no memory, so it cannot fail half way.
    template <class Row>
    void MoveRows(std::vector<Row>& rows, MTiltedRows<Row>& room) const noexcept
    {
        static_assert(std::is_nothrow_move_assignable_v<Row>);
        const int oldCount = static_cast<int>(rows.size() / m_shifts.size());
        const int newCount = GetRowCount(room.to);
        for (int slice = 0; slice < GetSliceCount(); ++slice) {
            const int shift = GetShift(slice, room.to) - GetShift(slice, room.from);
            Row* source = rows.data() + static_cast<size_t>(slice) * oldCount;
            Row* target = room.rows.data() + static_cast<size_t>(slice) * newCount;
            for (int row = std::max(0, -shift); row < std::min(oldCount, newCount - shift); ++row)
                target[row + shift] = std::move(source[row]);
        }
        rows.swap(room.rows);
    }

private:
    int m_rows = 0;
    int m_totalShift = 0;
    /// Of the negative state; those of the positive state are their complements to the total.
    std::vector<int> m_shifts;
    std::vector<float> m_originalPositions;
    std::vector<float> m_correctedPositions;
};

using MTiltTableBody = MRefBody<MTiltTable>;
using MTiltTableRef = MValueRef<MTiltTable>;
