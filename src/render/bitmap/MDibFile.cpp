/*
 * Reads a BMP file in the order of its parts: file header, info header, colours for 8 bits, and
 * then pixels, either plain or run-length encoded. Each step leaves the stream where the next one
 * begins. The picture is built in a separate bitmap and moved into the target at the very end,
 * which is what leaves the target untouched on failure. Sizes that the file claims are checked
 * before memory is taken for them.
 */
#include "core/io/MFileStream.h"
#include "render/bitmap/MDib.h"

namespace {

constexpr uint16_t kBmpType = 0x4D42;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRunLength8 = 1;
/// A run-length file can be tiny, so its length says nothing about the size that it may claim.
constexpr int64_t kMostPixels = int64_t{1} << 26;

struct BmpInfo {
    int32_t width = 0;
    /// Negative for rows that run from the top down.
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;

    bool ReadFrom(MFileStream& stream)
    {
        // Stands in for the fields that are not needed, so that the others are read from their
        // places. The eleven values take 40 bytes.
        uint32_t unused = 0;
        uint16_t planes = 0;
        return stream.ReadValues(unused, width, height, planes, bitsPerPixel, compression, imageSize, unused,
                                 unused, unused, unused);
    }
};

BmpResult CheckDepth(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 8:
    case 24:
        return BmpResult::Ok;
    case 4:
        return BmpResult::FourBits;
    case 16:
        return BmpResult::SixteenBits;
    case 32:
        return BmpResult::ThirtyTwoBits;
    default:
        return BmpResult::UnknownDepth;
    }
}

/// Into a bitmap whose pixels are all 0. What lies beyond the picture is dropped.
void DecodeRunLength8(std::span<const uint8_t> data, MDib& bitmap)
{
    enum Escape : uint8_t { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

    const int64_t width = bitmap.GetWidth();
    const int64_t end = width * bitmap.GetHeight();
    // Counts pixels through all rows in memory order, so a run that passes the end of a row goes
    // on in the next.
    int64_t position = 0;
    const auto put = [&](uint8_t value) {
        if (position < end)
            bitmap.GetRow(static_cast<int>(position / width))[position % width] = value;
        ++position;
    };
    // Gives fewer bytes than asked for when the data runs out, so data that is cut short ends the
    // decoding without a read beyond it.
    const auto take = [&data](size_t count) {
        const auto bytes = data.first(std::min(count, data.size()));
        data = data.subspan(bytes.size());
        return bytes;
    };

    for (auto pair = take(2); pair.size() == 2 && position < end; pair = take(2)) {
        // The pair 3, 7 writes the value 7 three times.
        if (pair[0] > 0) {
            for (int i = 0; i < pair[0]; ++i)
                put(pair[1]);
        } else if (pair[1] == kEndOfLine) {
            // Rounds up to the start of a row: with a width of 10, position 23 becomes 30, while
            // 30 stays, so ending a row that is exactly full does not skip another.
            position = (position + width - 1) / width * width;
        } else if (pair[1] == kEndOfBitmap) {
            return;
        } else if (pair[1] == kDelta) {
            // Right by the first byte and on by the second in rows: 2 and 1 at a width of 10 add
            // 12. The pixels passed over stay 0.
            if (const auto delta = take(2); delta.size() == 2)
                position += delta[0] + delta[1] * width;
        } else {
            for (const uint8_t value : take(pair[1]))
                put(value);
            // Literal values are padded to an even count, so 3 of them are followed by one byte to
            // skip.
            take(pair[1] % 2);
        }
    }
}

} // namespace

BmpResult MDib::ReadBmpFile(MFileStream& stream)
{
    uint16_t type = 0;
    uint32_t unused = 0;
    if (!stream.CanRead() || !stream.ReadValues(type, unused, unused, unused))
        return BmpResult::Failed;
    if (type != kBmpType)
        return BmpResult::NotABitmap;

    BmpInfo info;
    if (!stream.ReadValues(info))
        return BmpResult::Failed;
    if (const BmpResult depth = CheckDepth(info.bitsPerPixel); depth != BmpResult::Ok)
        return depth;

    MDib picture;
    if (info.bitsPerPixel == 8) {
        std::array<uint8_t, 4 * IVPalette::kSize> quads{};
        if (!stream.ReadArray(quads))
            return BmpResult::Failed;
        // Comes before Create(), which takes the colour table from this palette.
        picture.m_palette.New().SetEntries(0, quads);
    }

    // Widened first, since the lowest 32-bit value has no positive counterpart in 32 bits. The
    // limit on pixels then refuses such a height before it is narrowed again.
    const int64_t height = std::abs(int64_t{info.height});
    const int64_t pixels = info.width * height;
    // A width or height of 0 or a negative width fails the first test. Uncompressed pixels take at
    // least one byte each, so a stream with less room is refused before the bitmap is allocated.
    const bool plausible = pixels > 0 && pixels <= kMostPixels
                           && (info.compression != kUncompressed || stream.HasRoomFor(pixels, 1));
    if (!plausible
        || !picture.Create(info.width, static_cast<int>(height), info.bitsPerPixel, DibKind::Memory,
                           info.height < 0 ? RowOrder::TopDown : RowOrder::BottomUp)
        || !picture.ReadBmpPixels(stream, info.compression, info.imageSize))
        return BmpResult::Failed;

    *this = std::move(picture);
    return BmpResult::Ok;
}

bool MDib::ReadBmpPixels(MFileStream& stream, uint32_t compression, uint32_t imageSize)
{
    const std::span<uint8_t> pixels = GetPixels();
    const size_t size = imageSize != 0 ? imageSize : pixels.size();
    // File rows have the same padding as rows in memory, so they are read in one piece. With a
    // smaller image size the remaining pixels stay 0.
    if (compression == kUncompressed)
        return stream.ReadArray(pixels.first(std::min(size, pixels.size())));

    std::vector<uint8_t> data;
    if (compression != kRunLength8 || m_bitsPerPixel != 8
        || !stream.HasRoomFor(static_cast<int64_t>(size), 1))
        return false;
    data.resize(size);
    if (!stream.ReadArray(data))
        return false;
    DecodeRunLength8(data, *this);
    return true;
}
