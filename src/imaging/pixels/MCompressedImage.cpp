/*
 * Keeps a 16-bit image as a plain cache, as packed rows lying end to end in m_packed, or as both.
 * Compress() and Decompress() convert between them, while Write() and Read() handle the form that
 * is asked for and leave plain data to the cache. The image has a size of its own beside the
 * cache's: SetRowLengths() sets it for packed rows, and Free() takes it back from the cache.
 */
#include "imaging/pixels/MCompressedImage.h"

#include "core/io/MFileStream.h"
#include "imaging/pixels/PackedRow.h"

#include <cstdio>

namespace {

/// Literals have 15 bits.
constexpr int kLargestLiteral = 0x7FFF;

} // namespace

MCompressedImage::MCompressedImage()
{
    m_cache.SetValueRange(kGreyImageRange);
}

bool MCompressedImage::EnsureCache()
{
    return m_cache.Allocate(GetRows(), GetColumns());
}

bool MCompressedImage::CreateCache(int rows, int columns)
{
    if (!m_cache.Allocate(rows, columns))
        return false;
    // Free() copies the size of the cache, so the allocation has to come first. A refused size
    // returns earlier and leaves the packed rows alone.
    if (rows != GetRows() || columns != GetColumns())
        Free();
    return true;
}

void MCompressedImage::Attach(std::vector<uint16_t> pixels, int rows, int columns)
{
    m_cache.Attach(std::move(pixels), rows, columns);
    // The cache already has this size, so CreateCache() keeps the new pixels and only brings the
    // image's own size into line.
    if (HasCache())
        CreateCache(rows, columns);
}

void MCompressedImage::Free()
{
    m_packed = {};
    m_rowStarts.clear();
    SetSize(m_cache.GetRows(), m_cache.GetColumns());
}

bool MCompressedImage::CanPack(int rows, int columns)
{
    return IsValidSize(rows, columns) && columns <= kMaxColumns
           && static_cast<size_t>(rows) * columns <= kMaxPixels;
}

size_t MCompressedImage::SetRowLengths(int rows, int columns, std::span<const uint16_t> lengths)
{
    SetSize(rows, columns);
    // Lengths 3, 4 and 2 give the starts 0, 3, 7 and 9, and a padded total of 10. The extra entry
    // lets GetPackedRow() find the end of the last row.
    m_rowStarts.assign(1, 0);
    for (const uint16_t length : lengths)
        m_rowStarts.push_back(m_rowStarts.back() + length);
    return m_rowStarts.back() + m_rowStarts.back() % 2;
}

std::span<const uint8_t> MCompressedImage::GetPackedRow(int row) const
{
    return std::span(m_packed).subspan(m_rowStarts[row], m_rowStarts[row + 1] - m_rowStarts[row]);
}

std::optional<MGreyRange> MCompressedImage::Compress(int low, int high)
{
    const int rows = m_cache.GetRows();
    const int columns = m_cache.GetColumns();
    if (!CanPack(rows, columns))
        return std::nullopt;
    low &= kLargestLiteral;
    high &= kLargestLiteral;

    // Starts upside down, so that with low under high it counts as empty until a value is added.
    MGreyRange kept{static_cast<uint16_t>(high), static_cast<uint16_t>(low)};
    std::vector<uint16_t> lengths(rows);
    std::vector<uint8_t> work(MaxPackedRowSize(columns));
    m_packed.clear();
    for (int row = 0; row < rows; ++row) {
        lengths[row] = static_cast<uint16_t>(PackRow(m_cache.GetRow(row), low, high, work, kept));
        m_packed.insert(m_packed.end(), work.begin(), work.begin() + lengths[row]);
    }
    // Cuts the rows apart now that all lengths are known, and appends a zero byte if their total
    // is odd.
    m_packed.resize(SetRowLengths(rows, columns, lengths));
    return kept;
}

// Changes the cache before packing it: 5000 becomes 4095, while 65535 counts as -1 and stays.
std::optional<MGreyRange> MCompressedImage::CompressGreyValues(int low)
{
    // As signed numbers, so that negative values stay below every threshold.
    for (uint16_t& value : GetData())
        value = static_cast<uint16_t>(std::min<int16_t>(static_cast<int16_t>(value), kMaxGreyValue));
    return Compress(low, kMaxGreyValue);
}

bool MCompressedImage::Decompress()
{
    if (!IsCompressed())
        return false;
    // A cache that already has the right size would keep its old pixels in EnsureCache(); a newly
    // allocated one is 0 anyway.
    if (HasCache())
        m_cache.Fill(0);
    EnsureCache();
    for (int row = 0; row < GetRows(); ++row) {
        if (!UnpackRow(GetPackedRow(row), m_cache.GetRow(row))) {
            std::fputs("Compression error\n", stdout);
            DropCache();
            return false;
        }
    }
    return true;
}

std::optional<MRowSpan<uint16_t>> MCompressedImage::GetRow(int row)
{
    // The limit comes from the form that will be read, since the cache can have another size than
    // the image.
    if (row < 0 || row >= (IsCompressed() ? GetRows() : m_cache.GetRows()))
        return std::nullopt;
    if (!IsCompressed())
        return MRowSpan<uint16_t>{0, m_cache.GetRow(row)};
    m_rowBuffer.resize(GetColumns());
    return UnpackRow(GetPackedRow(row), m_rowBuffer);
}

void MCompressedImage::FlipRows()
{
    if (!IsCompressed())
        return;
    std::vector<uint8_t> flipped;
    std::vector<uint16_t> lengths;
    flipped.reserve(m_packed.size());
    for (int row = GetRows() - 1; row >= 0; --row) {
        const std::span<const uint8_t> bytes = GetPackedRow(row);
        flipped.insert(flipped.end(), bytes.begin(), bytes.end());
        lengths.push_back(static_cast<uint16_t>(bytes.size()));
    }
    // Only after the loop, because GetPackedRow() still needs the old row starts there. The old
    // padding was not copied, so it is added anew.
    flipped.resize(SetRowLengths(GetRows(), GetColumns(), lengths));
    m_packed = std::move(flipped);
}

bool MCompressedImage::Write(MFileStream& stream, Compression compression) const
{
    if (compression != Compression::Packed)
        return m_cache.Write(stream, compression);
    if (!IsCompressed())
        return false;
    std::vector<uint16_t> lengths(GetRows());
    for (int row = 0; row < GetRows(); ++row)
        lengths[row] = static_cast<uint16_t>(GetPackedRow(row).size());
    // When all rows have no bytes, only the lengths are written, and ReadPacked() skips the second
    // array in the same way.
    return stream.WriteArray(lengths) && (m_packed.empty() || stream.WriteArray(m_packed));
}

bool MCompressedImage::Read(MFileStream& stream, int columns, int rows, Compression compression)
{
    const bool isPacked = compression == Compression::Packed;
    if (isPacked)
        DropCache();
    const bool isRead =
        isPacked ? ReadPacked(stream, columns, rows) : m_cache.Read(stream, columns, rows, compression);
    // After a plain read this drops older packed rows and adopts the cache's size. After a failed
    // packed read it removes row starts that have no bytes behind them.
    if (!isRead || !isPacked)
        Free();
    return isRead;
}

bool MCompressedImage::ReadPacked(MFileStream& stream, int columns, int rows)
{
    if (!CanPack(rows, columns))
        return false;
    std::vector<uint16_t> lengths(rows);
    if (!stream.ReadArray(lengths))
        return false;
    const size_t size = SetRowLengths(rows, columns, lengths);
    // The lengths come from the file, so their sum is held against the stream before memory is
    // taken for it.
    if (!stream.HasRoomFor(static_cast<int64_t>(size), 1))
        return false;
    m_packed.resize(size);
    return m_packed.empty() || stream.ReadArray(m_packed);
}
