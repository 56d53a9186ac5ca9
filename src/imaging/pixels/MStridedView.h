#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

class MImageBuffer8;

/// Addresses a byte buffer of up to three axes that belongs to someone else. Axis 0 runs along a pixel row,
/// whose bytes are adjacent, and axis 1 across the rows.
class MStridedView {
public:
    static constexpr int kMaxAxes = 3;

    /// Over a buffer without gaps. `letters` name the axes and mean nothing here.
    MStridedView(uint8_t* base, std::string_view letters, std::initializer_list<int> sizes);
    /// A two-dimensional slice buffer.
    MStridedView(uint8_t* base, int width, int height);
    MStridedView(MImageBuffer8& image);

    /// The first rows and columns of this view, such as the part of a padded bitmap that a slice covers.
    [[nodiscard]] MStridedView Cropped(int width, int height) const;

    [[nodiscard]] int GetAxisCount() const { return m_axisCount; }
    [[nodiscard]] char GetLetter(int axis) const { return m_letters[axis]; }
    /// The size of the buffer; 0 for an axis that it does not have.
    [[nodiscard]] int GetSize(int axis) const { return m_sizes[axis]; }
    /// The part of the size that may be used.
    [[nodiscard]] int GetExtent(int axis) const { return m_extents[axis]; }
    [[nodiscard]] ptrdiff_t GetStride(int axis) const { return m_strides[axis]; }
    [[nodiscard]] int GetWidth() const { return m_extents[0]; }
    [[nodiscard]] int GetHeight() const { return m_extents[1]; }
    [[nodiscard]] bool Contains(int x, int y) const
    {
        return x >= 0 && x < GetWidth() && y >= 0 && y < GetHeight();
    }

    [[nodiscard]] uint8_t& At(int x, int y = 0, int z = 0) const
    {
        return m_base[x + y * m_strides[1] + z * m_strides[2]];
    }
    [[nodiscard]] std::span<uint8_t> GetRow(int y) const
    {
        return {m_base + y * m_strides[1], static_cast<size_t>(GetWidth())};
    }

private:
    uint8_t* m_base = nullptr;
    int m_axisCount = 0;
    std::array<char, kMaxAxes> m_letters{};
    std::array<int, kMaxAxes> m_sizes{};
    std::array<int, kMaxAxes> m_extents{};
    std::array<ptrdiff_t, kMaxAxes> m_strides{};
};
