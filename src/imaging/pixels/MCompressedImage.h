#pragma once

#include "imaging/pixels/GreyValues.h"
#include "imaging/pixels/MImageBuffer.h"

#include <optional>

/// A 16-bit image as packed rows (docs/formats/image-file.md), as a plain cache, or both.
/// Compress() and Decompress() make the one from the other; nothing else keeps them in step.
class MCompressedImage final : public MImageBuffer {
public:
    /// Packed column numbers have 14 bits.
    static constexpr int kMaxColumns = 1 << 14;
    /// Empty rows cost two bytes each, so a tiny damaged file could otherwise claim gigabytes of cache.
    static constexpr size_t kMaxPixels = size_t{1} << 26;

    MCompressedImage();

    [[nodiscard]] bool HasCache() const { return !m_cache.IsEmpty(); }
    [[nodiscard]] MImageBuffer16& GetCache() { return m_cache; }
    [[nodiscard]] const MImageBuffer16& GetCache() const { return m_cache; }
    [[nodiscard]] std::span<uint16_t> GetData() { return m_cache.GetData(); }
    /// Gives the cache the size of the image.
    bool EnsureCache();
    /// Gives the image and its cache this size. Packed rows of another size are dropped.
    bool CreateCache(int rows, int columns);
    /// Makes the values the cache; see MPlainImage::Attach().
    void Attach(std::vector<uint16_t> pixels, int rows, int columns);
    std::vector<uint16_t> Detach() { return m_cache.Detach(); }
    void DropCache() { m_cache.Free(); }

    /// Packs the cache and returns the range of the values that were kept. Values below `low` (as signed
    /// numbers) become 0. Those above `high` become `high`, in the cache too, except where they start a row
    /// or follow a gap. Nothing without a cache, or when it is too large to pack.
    std::optional<MGreyRange> Compress(int low, int high);
    /// Packs the cache for an image file, in which no value exceeds kMaxGreyValue.
    std::optional<MGreyRange> CompressGreyValues(int low);
    /// Unpacks every row into the cache. False, and no cache, when a row is broken or there are none.
    [[nodiscard]] bool Decompress();
    /// One row: unpacked when there are packed rows, otherwise from the cache. Valid until the next call.
    /// Nothing when the row is broken or does not exist.
    [[nodiscard]] std::optional<MRowSpan<uint16_t>> GetRow(int row);
    /// Reverses the order of the packed rows; the cache stays as it is.
    void FlipRows();

    // These act on the cache.
    using MImageBuffer::SetValue;
    void SetValue(int32_t value, size_t index) override { m_cache.SetValue(value, index); }
    [[nodiscard]] int32_t GetValue(size_t index) const override { return m_cache.GetValue(index); }
    bool Allocate(int rows, int columns) override { return CreateCache(rows, columns); }

    [[nodiscard]] int GetValueSize() const override { return sizeof(uint16_t); }
    /// Frees the packed rows; the cache stays.
    void Free() override;
    void Flip() override { FlipRows(); }
    [[nodiscard]] bool IsCompressed() const override { return !m_rowStarts.empty(); }
    /// False when the image does not hold the form that is asked for.
    [[nodiscard]] bool Write(MFileStream& stream, Compression compression) const override;
    /// Afterwards the image holds only the form that was read.
    [[nodiscard]] bool Read(MFileStream& stream, int columns, int rows, Compression compression) override;

private:
    [[nodiscard]] static bool CanPack(int rows, int columns);
    /// Lays out packed rows of these byte counts, and returns their total with the padding.
    size_t SetRowLengths(int rows, int columns, std::span<const uint16_t> lengths);
    [[nodiscard]] std::span<const uint8_t> GetPackedRow(int row) const;
    bool ReadPacked(MFileStream& stream, int columns, int rows);

    MImageBuffer16 m_cache;
    std::vector<uint8_t> m_packed;
    /// Where each row starts in m_packed, and where the last one ends. Empty without packed rows.
    std::vector<size_t> m_rowStarts;
    std::vector<uint16_t> m_rowBuffer;
};
