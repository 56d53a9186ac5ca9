#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

/// The codes of one Huffman table, laid out for decoding.
struct MHuffmanTable {
    static constexpr int kLongestCode = 16;
    /// Codes up to this length are found with one look.
    static constexpr int kQuickBits = 9;

    struct Code {
        uint8_t length = 0;
        uint8_t symbol = 0;
    };

    /// Takes the table with which the rest of a DHT segment begins, and moves the rest behind it. False when
    /// the table is cut short or has more codes than its lengths allow.
    [[nodiscard]] bool Read(std::span<const uint8_t>& segment);
    /// The code with which these 16 bits begin; its length is 0 when there is none.
    [[nodiscard]] Code Find(uint32_t bits) const
    {
        if (const Code code = quick[bits >> (kLongestCode - kQuickBits)]; code.length != 0)
            return code;
        for (int length = kQuickBits + 1; length <= kLongestCode; ++length) {
            const auto code = static_cast<int>(bits >> (kLongestCode - length));
            if (code < codeEnd[length])
                return {static_cast<uint8_t>(length), symbols[code + symbolOffset[length]]};
        }
        return {};
    }

    bool isAc = false;
    int identifier = 0;
    std::vector<uint8_t> symbols;
    std::array<Code, 1 << kQuickBits> quick{};
    /// By length: the first code that is not in use, and what takes a code to its place among the symbols.
    std::array<int, kLongestCode + 1> codeEnd{};
    std::array<int, kLongestCode + 1> symbolOffset{};
};

/// The entropy-coded data of a scan, up to its first marker. Reading beyond that gives zeros and fails it.
class MJpegBits {
public:
    explicit MJpegBits(std::span<const uint8_t> data)
        : m_data(data)
    {
    }

    [[nodiscard]] bool HasFailed() const { return m_badCode || m_count < m_padding; }

    int DecodeHuffman(const MHuffmanTable& table)
    {
        Refill();
        const MHuffmanTable::Code code = table.Find(Peek(MHuffmanTable::kLongestCode));
        m_badCode |= code.length == 0;
        m_count -= code.length;
        return code.symbol;
    }

    /// The signed value that follows the symbol which has just been decoded.
    int ReadDifference(int category)
    {
        constexpr int kLastCategory = 16;
        if (category == 0 || category >= kLastCategory)
            return category == kLastCategory ? 1 << (kLastCategory - 1) : 0;
        const auto value = static_cast<int>(Peek(category));
        m_count -= category;
        return value < 1 << (category - 1) ? value - (1 << category) + 1 : value;
    }

private:
    [[nodiscard]] uint32_t Peek(int count) const
    {
        return static_cast<uint32_t>(m_bits >> (m_count - count)) & ((1U << count) - 1);
    }

    /// Leaves enough for a code and its value.
    void Refill()
    {
        for (; m_count < 2 * MHuffmanTable::kLongestCode; m_count += 8) {
            m_bits <<= 8;
            const size_t left = m_data.size() - m_next;
            if (left >= 1 && m_data[m_next] != 0xFF) {
                m_bits |= m_data[m_next++];
            } else if (left >= 2 && m_data[m_next + 1] == 0) {
                m_bits |= 0xFF;
                m_next += 2;
            } else {
                m_padding += 8;
            }
        }
    }

    std::span<const uint8_t> m_data;
    size_t m_next = 0;
    uint64_t m_bits = 0;
    int m_count = 0;
    /// The bits that were made up behind the end.
    int m_padding = 0;
    bool m_badCode = false;
};
