/*
 * Codes a row of 16-bit grey values as literals, runs of 8-bit differences and column marks that
 * jump over gaps, and decodes it again. RowPacker walks the row once, with m_column as the cursor
 * that its methods share. A difference builds on the value before it, so a literal comes first at
 * the start and after each gap; UnpackCodes() carries the previous value along in the same way.
 * Packing changes the row it is given, because values ahead of the cursor are limited in place.
 */
#include "imaging/pixels/PackedRow.h"

#include <cstdlib>

namespace {

// The two top bits of a word say what it is; without the first it is a literal value.
constexpr int kKindBits = 0xC000;
constexpr int kDifferenceRun = 0x8000;
constexpr int kColumn = 0xC000;
constexpr int kWordSize = 2;
constexpr int kLargestDifference = 127;

class RowPacker {
public:
    RowPacker(std::span<uint16_t> row, int low, int high, uint8_t* output, MGreyRange kept)
        : m_row(row)
        , m_low(low)
        , m_high(high)
        , m_output(output)
        , m_kept(kept)
    {
    }

    // With a low of 100 and a high of 1000, the row {0, 500, 510, 505, 900, 0} becomes C001 C004
    // for columns 1 to 4, 01F4 for 500, 8002 0A FB for the steps +10 and -5, and 0384 for 900,
    // whose step is too large: 12 bytes.
    void Pack()
    {
        m_last = static_cast<int>(m_row.size()) - 1;
        SkipGap();
        if (m_column > m_last)
            return;
        // Needs no check against the start of the row: m_column is a kept column and stops it at
        // the latest.
        while (!IsKept(m_last))
            --m_last;

        PutWord(kColumn | m_column);
        PutWord(kColumn | m_last);
        PutLiteral();
        for (PutDifferences(); m_column <= m_last; PutDifferences()) {
            if (!IsKept(m_column)) {
                SkipGap();
                // The gap wrote nothing for at least one column, so this mark takes no more room
                // than the literals it replaces.
                PutWord(kColumn | m_column);
            }
            PutLiteral();
        }
    }

    [[nodiscard]] const uint8_t* GetEnd() const { return m_output; }
    [[nodiscard]] MGreyRange GetKept() const { return m_kept; }

private:
    // Read as signed, so that with a low of 0 or more a value with its top bit set counts as a
    // gap. As a literal, that bit would make it another kind of code.
    [[nodiscard]] bool IsKept(int column) const { return static_cast<int16_t>(m_row[column]) >= m_low; }

    void SkipGap()
    {
        while (m_column <= m_last && !IsKept(m_column))
            ++m_column;
    }

    void PutWord(int word)
    {
        *m_output++ = static_cast<uint8_t>(word >> 8);
        *m_output++ = static_cast<uint8_t>(word);
    }

    void PutLiteral()
    {
        m_kept.Add(m_row[m_column]);
        PutWord(m_row[m_column++]);
    }

    /// Limits the values ahead as it goes, the one that ends the run included.
    int CountSmallSteps()
    {
        int end = m_column;
        for (; end <= m_last && IsKept(end); ++end) {
            // Limited before the comparison, so that the step is measured between the values that
            // get written.
            m_row[end] = static_cast<uint16_t>(std::min<int>(m_row[end], m_high));
            if (std::abs(m_row[end] - m_row[end - 1]) > kLargestDifference)
                break;
        }
        return end - m_column;
    }

    void PutDifferences()
    {
        const int count = CountSmallSteps();
        // A single difference would take three bytes as a run, but takes two as a literal.
        if (count == 1)
            PutLiteral();
        if (count <= 1)
            return;
        PutWord(kDifferenceRun | count);
        for (const int end = m_column + count; m_column < end; ++m_column) {
            m_kept.Add(m_row[m_column]);
            *m_output++ = static_cast<uint8_t>(m_row[m_column] - m_row[m_column - 1]);
        }
    }

    std::span<uint16_t> m_row;
    int m_low;
    int m_high;
    uint8_t* m_output;
    MGreyRange m_kept;
    int m_column = 0;
    int m_last = 0;
};

/// Words are big-endian and, after a run of odd length, not aligned.
int TakeWord(std::span<const uint8_t>& bytes)
{
    const int word = bytes[0] << 8 | bytes[1];
    bytes = bytes.subspan(kWordSize);
    return word;
}

/// Fills the columns from `column` up to `end`. Codes that reach further are cut off there.
bool UnpackCodes(std::span<const uint8_t> codes, std::span<uint16_t> row, int column, int end)
{
    uint16_t previous = 0;
    while (column < end) {
        if (codes.size() < kWordSize)
            return false;
        const int word = TakeWord(codes);
        const int number = word & ~kKindBits;
        if (word < kDifferenceRun) {
            row[column++] = previous = static_cast<uint16_t>(word);
        } else if ((word & kKindBits) == kDifferenceRun) {
            const int count = std::min(number, end - column);
            if (std::ssize(codes) < count)
                return false;
            for (const uint8_t difference : codes.first(count))
                row[column++] = previous = static_cast<uint16_t>(previous + static_cast<int8_t>(difference));
            codes = codes.subspan(count);
        } else {
            // A mark may not lead back into columns that are already decoded.
            if (number < column)
                return false;
            // Clears what the row held before in the gap. A mark beyond `end` clears up to there
            // and then ends the loop.
            std::fill(row.begin() + column, row.begin() + std::min(number, end), 0);
            column = number;
        }
    }
    return true;
}

} // namespace

// The packer writes without checking for the end, so `packed` needs room for
// MaxPackedRowSize(row.size()) bytes.
size_t PackRow(std::span<uint16_t> row, int low, int high, std::span<uint8_t> packed, MGreyRange& kept)
{
    RowPacker packer(row, low, high, packed.data(), kept);
    packer.Pack();
    kept = packer.GetKept();
    return static_cast<size_t>(packer.GetEnd() - packed.data());
}

std::optional<MRowSpan<uint16_t>> UnpackRow(std::span<const uint8_t> packed, std::span<uint16_t> row)
{
    // PackRow() writes no bytes for a row without a kept value, so this is a valid, empty row.
    if (packed.empty())
        return MRowSpan<uint16_t>{};
    if (packed.size() < 2 * kWordSize)
        return std::nullopt;

    // Without its two top bits a head word gives a negative column.
    const int first = TakeWord(packed) - kColumn;
    const int last = TakeWord(packed) - kColumn;
    if (first < 0 || first > last || last >= std::ssize(row) || !UnpackCodes(packed, row, first, last + 1))
        return std::nullopt;
    return MRowSpan<uint16_t>{first, row.subspan(first, last - first + 1)};
}
