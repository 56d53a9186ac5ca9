/*
 * Builds GE image files and tape directory records as bytes in memory. The Put functions write
 * single fields and grow the buffer when a field ends beyond it; everything else is laid out
 * through them. Both image makers size a zero-filled file for their own layout and hand its
 * offsets to PutImage(), which writes the shared fields and the pixels. Pixels() computes its
 * values from the struct's fields alone, so a second call gives the values to expect from a
 * reader.
 */
#include "import/support/GeMediaBytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int kCtModality = 1020;
constexpr size_t kHiLightBlock = 3180;
constexpr size_t kHiLightImageHeader = 2158;
constexpr size_t kHiLightExamHeader = 114;
constexpr size_t kRecordSize = 8192;

/// The fields that both files share, from the block start `block`; the image header at `image`, the exam
/// header at `exam`, the pixels at `data` (all absolute). `relative` is what the block's offsets count from.
void PutImage(Bytes& bytes, const MGeTestImage& image, size_t block, size_t imageHeader, size_t examHeader,
              size_t data, size_t relative)
{
    PutText(bytes, block, "IMGF");
    // Counted from `relative`, not from the file start: 700 - 0 = 700 in the Advantage file, 4206
    // - 3180 = 1026 in the HiLight file.
    PutLong(bytes, block + 4, static_cast<int64_t>(data - relative));
    PutLong(bytes, block + 8, image.width);
    PutLong(bytes, block + 12, image.height);
    PutLong(bytes, block + 20, 0);
    PutLong(bytes, block + 64, 0);
    PutLong(bytes, block + 68, 0);
    PutFloat(bytes, imageHeader + 50, image.pixelSize);
    PutFloat(bytes, imageHeader + 126, image.tablePosition);
    PutFloat(bytes, imageHeader + 224, 0);
    // Corners of an ordinary axial image: the first column at the patient's right, the first row in front.
    const float corners[3][3] = {{-20, -30, 0}, {20, -30, 0}, {20, 30, 0}};
    for (int corner = 0; corner < 3; ++corner) {
        for (int axis = 0; axis < 3; ++axis)
            PutFloat(bytes, imageHeader + 154 + 12 * corner + 4 * axis, corners[corner][axis]);
    }
    PutText(bytes, examHeader + 10, "Clinic");
    // Zeros after the name come from the zero-filled buffer, as PutText() adds no terminator.
    PutText(bytes, examHeader + 97, image.patient);
    const std::vector<uint16_t> pixels = image.Pixels();
    for (size_t i = 0; i < pixels.size(); ++i)
        PutShort(bytes, data + 2 * i, pixels[i]);
}

} // namespace

void PutShort(Bytes& bytes, size_t offset, int value)
{
    // Only ever grows: a field inside the buffer must not cut off what follows it.
    bytes.resize(std::max(bytes.size(), offset + 2));
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

void PutLong(Bytes& bytes, size_t offset, int64_t value)
{
    // Takes 64 bits so that negative numbers and the unsigned bit patterns of PutFloat() both fit;
    // only the low 32 bits are stored.
    bytes.resize(std::max(bytes.size(), offset + 4));
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

void PutFloat(Bytes& bytes, size_t offset, float value)
{
    PutLong(bytes, offset, std::bit_cast<uint32_t>(value));
}

void PutText(Bytes& bytes, size_t offset, const std::string& text)
{
    bytes.resize(std::max(bytes.size(), offset + text.size()));
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Row by row. With seed 0 the first row starts 300, 307, 328 and the second 361, so swapped axes,
// a mirrored row or a shifted start show up.
std::vector<uint16_t> MGeTestImage::Pixels() const
{
    std::vector<uint16_t> pixels;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            pixels.push_back(
                static_cast<uint16_t>((seed * 397 + row * 61 + column * column * 7 + 300) % 4000));
    }
    return pixels;
}

Bytes MakeAdvantageImageFile(const MGeTestImage& image)
{
    constexpr size_t kExamHeader = 200;
    constexpr size_t kImageHeader = 400;
    constexpr size_t kData = 700;
    Bytes bytes(kData + 2 * static_cast<size_t>(image.width * image.height));
    PutShort(bytes, 52, 3);
    PutLong(bytes, 132, kExamHeader);
    PutLong(bytes, 148, kImageHeader);
    PutLong(bytes, 152, kCtModality);
    PutImage(bytes, image, 0, kImageHeader, kExamHeader, kData, 0);
    return bytes;
}

Bytes MakeHiLightImageFile(const MGeTestImage& image)
{
    // Neither the block's data offset nor the file's is 12 modulo 16.
    constexpr size_t kData = kHiLightBlock + 1026;
    // 1026 leaves 2 and 4206 leaves 14 when divided by 16, while the 700 of the Advantage file
    // leaves 12.
    Bytes bytes(kData + 2 * static_cast<size_t>(image.width * image.height));
    PutImage(bytes, image, kHiLightBlock, kHiLightImageHeader, kHiLightExamHeader, kData, kHiLightBlock);
    return bytes;
}

Bytes MakeExamRecord(const std::string& name, const std::string& type, int next, int firstSeries)
{
    Bytes record(256);
    PutShort(record, 0, 1);
    PutShort(record, 6, -1);
    PutShort(record, 8, next);
    PutShort(record, 10, firstSeries);
    PutText(record, 30, name);
    // Written after the name, so a name of more than 69 bytes would be partly overwritten here.
    PutText(record, 99, type);
    return record;
}

Bytes MakeSeriesRecord(int number, int next, int firstImage)
{
    Bytes record(256);
    PutShort(record, 0, 2);
    PutShort(record, 6, -1);
    PutShort(record, 8, next);
    PutShort(record, 10, firstImage);
    PutShort(record, 16, number);
    return record;
}

Bytes MakeImageRecord(int fileNumber, int next)
{
    // Shorter than the other records, and its links sit two bytes earlier: the next index is at 6
    // instead of 8.
    Bytes record(34);
    PutShort(record, 2, fileNumber);
    PutShort(record, 4, -1);
    PutShort(record, 6, next);
    PutShort(record, 12, 1);
    return record;
}

// The last record holds just the remainder: 20000 bytes give 8192, 8192 and 3616. Empty input
// gives no records, and an exact multiple no empty one at the end.
std::vector<Bytes> AsRecords(const Bytes& bytes)
{
    std::vector<Bytes> records;
    for (size_t at = 0; at < bytes.size(); at += kRecordSize)
        records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin()
                                 + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + kRecordSize)));
    return records;
}
