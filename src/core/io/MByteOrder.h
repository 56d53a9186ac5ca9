#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/// The byte order of a file against the host's. Each flag in which the two differ is one swap: 1 the bytes
/// of every 16 bits, 2 the halves of every 32 bits, 4 the halves of every 64 bits.
struct MByteOrder {
    static constexpr uint8_t kLittleEndian = 7;
    static constexpr uint8_t kBigEndian = 0;

    uint8_t file = kLittleEndian;
    uint8_t host = kLittleEndian;

    [[nodiscard]] bool NeedsSwap() const { return file != host; }

    /// Converts `count` items of 1, 2, 4 or 8 bytes in place, either way. They need not be aligned.
    void Swap(void* data, size_t count, size_t itemSize) const;
    void SwapShorts(void* data, size_t count) const { Swap(data, count, 2); }
    void SwapLongs(void* data, size_t count) const { Swap(data, count, 4); }
    void SwapDoubles(void* data, size_t count) const { Swap(data, count, 8); }

    /// The number that is stored at `bytes` in the file's order.
    template <class T>
    [[nodiscard]] T Load(const void* bytes) const
    {
        T value;
        std::memcpy(&value, bytes, sizeof value);
        if (NeedsSwap())
            Swap(&value, 1, sizeof value);
        return value;
    }
};
