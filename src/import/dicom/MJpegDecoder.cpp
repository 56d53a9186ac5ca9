#include "import/dicom/MJpegDecoder.h"

#include "core/feedback/Messages.h"
#include "imaging/pixels/MImageBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

enum Marker : uint8_t {
    kExtendedFrame = 0xC1,
    kLosslessFrame = 0xC3,
    kHuffmanTable = 0xC4,
    kFirstRestart = 0xD0,
    kStartOfImage = 0xD8,
    kEndOfImage = 0xD9,
    kStartOfScan = 0xDA,
    kQuantisationTable = 0xDB,
    kPrefix = 0xFF,
};

constexpr int kSide = 8;
constexpr int kBlockSize = kSide * kSide;
using Matrix = std::array<double, kBlockSize>;

constexpr uint8_t kZigzag[kBlockSize] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

int WordAt(std::span<const uint8_t> bytes, size_t index)
{
    return bytes[index] << 8 | bytes[index + 1];
}

bool HasSegment(uint8_t marker)
{
    return marker > 1 && marker != kPrefix && (marker < kFirstRestart || marker > kStartOfImage);
}

Matrix MakeBasis()
{
    Matrix basis{};
    for (int u = 0; u < kSide; ++u) {
        for (int x = 0; x < kSide; ++x)
            basis[u * kSide + x] =
                u == 0 ? 1 / std::sqrt(8.0) : std::cos((2 * x + 1) * u * std::numbers::pi / 16) / 2;
    }
    return basis;
}

/// Transforms the rows and transposes the block, so that twice gives the whole inverse transform.
Matrix InverseRows(const Matrix& block)
{
    static const Matrix basis = MakeBasis();
    Matrix result{};
    for (int row = 0; row < kSide; ++row) {
        for (int u = 0; u < kSide; ++u) {
            for (int x = 0; x < kSide; ++x)
                result[x * kSide + row] += block[row * kSide + u] * basis[u * kSide + x];
        }
    }
    return result;
}

void StoreBlock(const Matrix& samples, int precision, int left, int top, MImageBuffer16& image)
{
    const double levelShift = 1 << (precision - 1);
    // Keeps a whole value that the transform misses by a rounding error from being truncated downwards.
    constexpr double kSlack = 1e-6;
    for (int y = 0; y < std::min(kSide, image.GetRows() - top); ++y) {
        for (int x = 0; x < std::min(kSide, image.GetColumns() - left); ++x) {
            const double value = samples[y * kSide + x] + levelShift + kSlack;
            image.At(left + x, top + y) = static_cast<uint16_t>(std::clamp(value, 0.0, 2 * levelShift - 1));
        }
    }
}

} // namespace

std::optional<JpegProcess> MJpegDecoder::Decode(MImageBuffer16& image)
{
    if (!ScanMarkers(image))
        return std::nullopt;
    if (m_isDct)
        return DecodeDct(image) ? std::optional(JpegProcess::Dct) : std::nullopt;
    if (m_dcSelector != m_tables.front().identifier)
        return DecodeAlternateLossless(image) ? std::optional(JpegProcess::AlternateLossless) : std::nullopt;
    return DecodeLossless(image) ? std::optional(JpegProcess::Lossless) : std::nullopt;
}

bool MJpegDecoder::ScanMarkers(const MImageBuffer16& image)
{
    constexpr size_t kMostTables = 2;
    while (m_rest.size() >= 4) {
        const uint8_t marker = m_rest[1];
        if (m_rest[0] != kPrefix || !HasSegment(marker)) {
            m_rest = m_rest.subspan(1);
            continue;
        }
        const size_t length = WordAt(m_rest, 2);
        if (marker == kEndOfImage || length < 2 || length + 2 > m_rest.size())
            return false;
        const Segment segment = m_rest.subspan(4, length - 2);
        m_rest = m_rest.subspan(length + 2);

        bool sound = true;
        if (marker == kStartOfScan)
            return ReadScanHeader(segment);
        if (marker == kExtendedFrame || marker == kLosslessFrame)
            sound = ReadFrame(segment, marker == kExtendedFrame, image);
        else if (marker == kHuffmanTable)
            sound = m_tables.size() < kMostTables && m_tables.emplace_back().Read(segment);
        else if (marker == kQuantisationTable)
            sound = ReadQuantisation(segment);
        if (!sound)
            return false;
    }
    return false;
}

bool MJpegDecoder::ReadFrame(Segment segment, bool isDct, const MImageBuffer16& image)
{
    constexpr size_t kOneComponentSize = 9;
    StatusPrintf("%s", isDct ? "JPEG Extended Sequential DCT Compression" : "JPEG Lossless Compression");
    if (segment.size() < kOneComponentSize)
        return false;
    m_isDct = isDct;
    m_precision = segment[0];
    const bool knownPrecision = isDct ? m_precision == 8 || m_precision == 12 : m_precision <= 16;
    return knownPrecision && WordAt(segment, 1) == image.GetRows() && WordAt(segment, 3) == image.GetColumns()
           && segment[5] == 1;
}

bool MJpegDecoder::ReadQuantisation(Segment segment)
{
    const bool hasByteValues = segment.size() > kBlockSize && segment[0] >> 4 == 0;
    if (hasByteValues)
        m_quantisation = segment.subspan(1, kBlockSize);
    return hasByteValues;
}

bool MJpegDecoder::ReadScanHeader(Segment segment)
{
    constexpr size_t kOneComponentSize = 6;
    if (segment.size() < kOneComponentSize || m_precision == 0 || m_tables.empty())
        return false;
    m_dcSelector = segment[2] >> 4;
    m_predictor = segment[3];
    m_pointTransform = segment[5] & 0xF;
    return true;
}

bool MJpegDecoder::DecodeLossless(MImageBuffer16& image) const
{
    if (m_predictor != 1 || m_pointTransform >= m_precision)
        return false;
    MJpegBits bits(m_rest);
    auto rowStart = static_cast<uint16_t>(1 << (m_precision - m_pointTransform - 1));
    for (int row = 0; row < image.GetRows() && !bits.HasFailed(); ++row) {
        uint16_t sample = rowStart;
        const std::span<uint16_t> pixels = image.GetRow(row);
        for (size_t column = 0; column < pixels.size(); ++column) {
            sample =
                static_cast<uint16_t>(sample + bits.ReadDifference(bits.DecodeHuffman(m_tables.front())));
            pixels[column] = static_cast<uint16_t>(sample << m_pointTransform);
            if (column == 0)
                rowStart = sample;
        }
    }
    return !bits.HasFailed();
}

bool MJpegDecoder::DecodeAlternateLossless(MImageBuffer16& image) const
{
    constexpr int kFirstPrediction = 28768;
    MJpegBits bits(m_rest);
    const auto next = [&] { return bits.ReadDifference(bits.DecodeHuffman(m_tables.front())); };
    const std::span<uint16_t> pixels = image.GetData();
    pixels[0] = static_cast<uint16_t>(kFirstPrediction + next());
    for (size_t index = 1; index < pixels.size() && !bits.HasFailed(); ++index)
        pixels[index] = static_cast<uint16_t>(pixels[index - 1] - next());
    return !bits.HasFailed();
}

bool MJpegDecoder::DecodeDct(MImageBuffer16& image) const
{
    if (m_tables.size() < 2 || m_quantisation.empty())
        return false;
    const size_t dcSlot = m_tables.front().isAc ? 1 : 0;
    MJpegBits bits(m_rest);
    double dc = 0;
    for (int top = 0; top < image.GetRows(); top += kSide) {
        for (int left = 0; left < image.GetColumns(); left += kSide) {
            dc += bits.ReadDifference(bits.DecodeHuffman(m_tables[dcSlot]));
            Block block{dc * m_quantisation[0]};
            if (!DecodeAcCoefficients(bits, m_tables[1 - dcSlot], block))
                return false;
            StoreBlock(InverseRows(InverseRows(block)), m_precision, left, top, image);
        }
    }
    return true;
}

bool MJpegDecoder::DecodeAcCoefficients(MJpegBits& bits, const MHuffmanTable& table, Block& block) const
{
    constexpr int kSixteenZeros = 0xF0;
    for (int index = 1; index < kBlockSize; ++index) {
        const int symbol = bits.DecodeHuffman(table);
        const int size = symbol & 0xF;
        if (size == 0 && symbol != kSixteenZeros)
            break;
        index += symbol >> 4;
        if (index >= kBlockSize)
            return false;
        block[kZigzag[index]] = bits.ReadDifference(size) * m_quantisation[index];
    }
    return !bits.HasFailed();
}
