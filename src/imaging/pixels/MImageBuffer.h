#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class MFileStream;

/// How the pixels of an image are stored in a stream.
enum class Compression : uint16_t { Plain = 0, Packed = 1 };

/// The stored stretch of one row: values[0] belongs to column `first`. All other columns are 0.
template <class T>
struct MRowSpan {
    int first = 0;
    std::span<const T> values;

    [[nodiscard]] int GetLast() const { return first + static_cast<int>(values.size()) - 1; }
};

/// A two-dimensional pixel buffer. An index counts values row after row, from row 0.
class MImageBuffer {
public:
    static constexpr int kMaxSize = 65535;
    /// The value range of a buffer that holds grey values.
    static constexpr int kGreyImageRange = 32768;

    virtual ~MImageBuffer() = default;

    [[nodiscard]] int GetRows() const { return m_rows; }
    [[nodiscard]] int GetColumns() const { return m_columns; }
    [[nodiscard]] size_t GetCount() const { return static_cast<size_t>(m_rows) * m_columns; }
    /// In bytes.
    [[nodiscard]] virtual int GetValueSize() const = 0;
    /// The number of values that a pixel can take.
    [[nodiscard]] int GetValueRange() const { return m_valueRange; }
    void SetValueRange(int range) { m_valueRange = range; }
    /// The z position of the slice that the buffer holds, in 0.0001 mm. Not a number of rows.
    [[nodiscard]] int32_t GetHeight() const { return m_height; }
    void SetHeight(int32_t height) { m_height = height; }

    // One value at a time, whatever its type. Loops over pixels use the spans of the typed buffers.
    virtual void SetValue(int32_t value, size_t index) = 0;
    /// Truncates toward zero.
    void SetValue(float value, size_t index);
    [[nodiscard]] virtual int32_t GetValue(size_t index) const = 0;
    [[nodiscard]] float GetRealValue(size_t index) const { return static_cast<float>(GetValue(index)); }

    /// Keeps the pixels when the size is the same; otherwise they are 0. False, with nothing changed, for a
    /// size outside 1 to kMaxSize.
    virtual bool Allocate(int rows, int columns) = 0;
    virtual void Free() = 0;
    /// Reverses the order of the rows.
    virtual void Flip() = 0;
    [[nodiscard]] virtual bool IsCompressed() const { return false; }

    [[nodiscard]] virtual bool Write(MFileStream& stream, Compression compression) const = 0;
    /// After a failure the buffer is empty: it never keeps the pixels of the image before.
    [[nodiscard]] virtual bool Read(MFileStream& stream, int columns, int rows, Compression compression) = 0;

protected:
    MImageBuffer() = default;
    MImageBuffer(const MImageBuffer&) = default;
    MImageBuffer& operator=(const MImageBuffer&) = default;

    [[nodiscard]] static bool IsValidSize(int rows, int columns);
    void SetSize(int rows, int columns);

private:
    int m_rows = 0;
    int m_columns = 0;
    int m_valueRange = 256;
    int32_t m_height = 0;
};

/// A buffer of plain values. It owns them: a copy has pixels of its own.
template <class T>
class MPlainImage : public MImageBuffer {
public:
    MPlainImage() = default;
    MPlainImage(int rows, int columns) { MPlainImage::Allocate(rows, columns); }

    [[nodiscard]] bool IsEmpty() const { return m_pixels.empty(); }
    [[nodiscard]] std::span<T> GetData() { return m_pixels; }
    [[nodiscard]] std::span<const T> GetData() const { return m_pixels; }
    [[nodiscard]] std::span<T> GetRow(int row) { return GetData().subspan(IndexOf(0, row), GetColumns()); }
    [[nodiscard]] std::span<const T> GetRow(int row) const
    {
        return GetData().subspan(IndexOf(0, row), GetColumns());
    }
    [[nodiscard]] T& At(int column, int row) { return m_pixels[IndexOf(column, row)]; }
    [[nodiscard]] T At(int column, int row) const { return m_pixels[IndexOf(column, row)]; }
    void Fill(T value);

    /// Takes over rows x columns values; any other number of them empties the buffer.
    void Attach(std::vector<T> pixels, int rows, int columns);
    /// Gives the values away and is empty afterwards.
    std::vector<T> Detach();

    using MImageBuffer::SetValue;
    [[nodiscard]] int GetValueSize() const override { return sizeof(T); }
    void SetValue(int32_t value, size_t index) override { m_pixels[index] = static_cast<T>(value); }
    [[nodiscard]] int32_t GetValue(size_t index) const override { return m_pixels[index]; }
    bool Allocate(int rows, int columns) override;
    void Free() override { Detach(); }
    void Flip() override;
    /// A plain buffer writes and reads plain values only; anything else fails.
    [[nodiscard]] bool Write(MFileStream& stream, Compression compression) const override;
    [[nodiscard]] bool Read(MFileStream& stream, int columns, int rows, Compression compression) override;

private:
    [[nodiscard]] size_t IndexOf(int column, int row) const
    {
        return static_cast<size_t>(row) * GetColumns() + column;
    }

    std::vector<T> m_pixels;
};

extern template class MPlainImage<uint8_t>;
extern template class MPlainImage<uint16_t>;
extern template class MPlainImage<int32_t>;

class MImageBuffer8 final : public MPlainImage<uint8_t> {
public:
    using MPlainImage::MPlainImage;
};

class MImageBuffer16 final : public MPlainImage<uint16_t> {
public:
    using MPlainImage::MPlainImage;
};

class MImageBuffer32 final : public MPlainImage<int32_t> {
public:
    using MPlainImage::MPlainImage;
};
