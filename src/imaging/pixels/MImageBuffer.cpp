/*
 * Keeps the size and the pixels of a plain buffer in step: Allocate() and Attach() set both, and
 * Detach(), which Free() uses, clears both. Read() allocates through the same path and empties the
 * buffer on failure. The templates are instantiated at the end for three value types; another type
 * needs a line there and in the header.
 */
#include "imaging/pixels/MImageBuffer.h"

#include "core/geometry/Vec.h"
#include "core/io/MFileStream.h"

void MImageBuffer::SetValue(float value, size_t index)
{
    SetValue(TruncateTo<int32_t>(value), index);
}

bool MImageBuffer::IsValidSize(int rows, int columns)
{
    return rows > 0 && rows <= kMaxSize && columns > 0 && columns <= kMaxSize;
}

void MImageBuffer::SetSize(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
}

template <class T>
void MPlainImage<T>::Fill(T value)
{
    std::fill(m_pixels.begin(), m_pixels.end(), value);
}

template <class T>
void MPlainImage<T>::Attach(std::vector<T> pixels, int rows, int columns)
{
    Free();
    if (IsValidSize(rows, columns) && pixels.size() == static_cast<size_t>(rows) * columns) {
        SetSize(rows, columns);
        m_pixels = std::move(pixels);
    }
}

template <class T>
std::vector<T> MPlainImage<T>::Detach()
{
    SetSize(0, 0);
    return std::exchange(m_pixels, {});
}

template <class T>
bool MPlainImage<T>::Allocate(int rows, int columns)
{
    if (!IsValidSize(rows, columns))
        return false;
    if (IsEmpty() || rows != GetRows() || columns != GetColumns()) {
        // The pixels come first: a shortage of memory leaves the image as it was, not with a size and no
        // pixels.
        std::vector<T> pixels(static_cast<size_t>(rows) * columns);
        SetSize(rows, columns);
        m_pixels = std::move(pixels);
    }
    return true;
}

template <class T>
void MPlainImage<T>::Flip()
{
    // An odd number of rows leaves the middle one in place, and an empty buffer starts with bottom
    // at -1 and swaps nothing.
    for (int top = 0, bottom = GetRows() - 1; top < bottom; ++top, --bottom)
        std::ranges::swap_ranges(GetRow(top), GetRow(bottom));
}

template <class T>
bool MPlainImage<T>::Write(MFileStream& stream, Compression compression) const
{
    return compression == Compression::Plain && !IsEmpty() && stream.WriteArray(m_pixels);
}

template <class T>
bool MPlainImage<T>::Read(MFileStream& stream, int columns, int rows, Compression compression)
{
    // The room is checked before Allocate(), so that a wrong size in a short file costs no memory.
    // The product is taken in 64 bits, as 65535 x 65535 does not fit an int.
    if (compression == Compression::Plain && stream.HasRoomFor(int64_t{rows} * columns, sizeof(T))
        && Allocate(rows, columns) && stream.ReadArray(m_pixels))
        return true;
    Free();
    return false;
}

template class MPlainImage<uint8_t>;
template class MPlainImage<uint16_t>;
template class MPlainImage<int32_t>;
