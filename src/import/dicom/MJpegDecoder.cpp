/*
 * Turns a one-component JPEG stream into 16-bit pixels. ScanMarkers() walks the segments, stores
 * tables and parameters in members and stops behind the scan header, where m_rest is the
 * entropy-coded data. Only then can Decode() choose: the DCT path rebuilds blocks of 8 by 8
 * samples, the lossless path adds up differences, and both draw their codes from an MJpegBits laid
 * over m_rest. The first failure met is the one kept. Since the scan uses up m_rest, a decoder
 * serves for one call of Decode().
 */
#include "import/dicom/MJpegDecoder.h"

#include "core/text/Format.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/ReaderLines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

enum Marker : uint8_t {
    kBaselineFrame = 0xC0,
    kExtendedFrame = 0xC1,
    kLosslessFrame = 0xC3,
    kHuffmanTable = 0xC4,
    kArithmeticConditioning = 0xCC,
    kLastFrame = 0xCF,
    kFirstRestart = 0xD0,
    kStartOfImage = 0xD8,
    kEndOfImage = 0xD9,
    kStartOfScan = 0xDA,
    kQuantisationTable = 0xDB,
    kRestartInterval = 0xDD,
    kPrefix = 0xFF,
};

constexpr char kCutShort[] = "JPEG data end before the image is full";

constexpr int kSide = 8;
constexpr int kBlockSize = kSide * kSide;
using Matrix = std::array<double, kBlockSize>;

// From the place in the stream to row * 8 + column: the third coefficient, index 2, goes to 8,
// which is row 1, column 0.
constexpr uint8_t kZigzag[kBlockSize] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

int WordAt(std::span<const uint8_t> bytes, size_t index)
{
    return bytes[index] << 8 | bytes[index + 1];
}

// Whether a length follows the marker. Restarts and the start of the image have none. The end of
// the image has none either but passes, so that ScanMarkers() can stop at it.
bool HasSegment(uint8_t marker)
{
    return marker > 1 && marker != kPrefix && (marker < kFirstRestart || marker > kStartOfImage);
}

// Row u holds the cosine of frequency u, scaled so that two passes need no further factor: a block
// with just a first coefficient of 80 becomes 80 / 8 = 10 everywhere.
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

// Blocks at the right and bottom edges are clipped: with 20 columns, the block at left 16 stores 4
// of its 8. At 8 bits, 128 is added and the result is held to 0 to 255.
void StoreBlock(const Matrix& samples, int precision, int left, int top, MImageBuffer16& image)
{
    const double levelShift = 1 << (precision - 1);
    for (int y = 0; y < std::min(kSide, image.GetRows() - top); ++y) {
        for (int x = 0; x < std::min(kSide, image.GetColumns() - left); ++x) {
            // Rounded, as the encoder's forward transform assumes; truncation would darken by half a level.
            const double value = std::round(samples[y * kSide + x] + levelShift);
            image.At(left + x, top + y) = static_cast<uint16_t>(std::clamp(value, 0.0, 2 * levelShift - 1));
        }
    }
}

bool IsFrame(uint8_t marker)
{
    return marker >= kBaselineFrame && marker <= kLastFrame && marker != kHuffmanTable
           && marker != kArithmeticConditioning;
}

} // namespace

std::optional<JpegProcess> MJpegDecoder::Decode(MImageBuffer16& image)
{
    if (!ScanMarkers(image))
        return std::nullopt;
    if (m_isDct)
        return DecodeDct(image) ? std::optional(JpegProcess::Dct) : std::nullopt;
    return DecodeLossless(image);
}

// Keeps the first message, so a caller may add a general one after a precise one. Returns false so
// that checks can end in it.
bool MJpegDecoder::Fail(std::string failure)
{
    if (m_failure.empty())
        m_failure = std::move(failure);
    return false;
}

bool MJpegDecoder::ScanMarkers(const MImageBuffer16& image)
{
    while (m_rest.size() >= 4) {
        const uint8_t marker = m_rest[1];
        if (m_rest[0] != kPrefix || !HasSegment(marker)) {
            // One byte at a time, which passes over the start of the image and finds the next
            // marker behind stray bytes.
            m_rest = m_rest.subspan(1);
            continue;
        }
        const size_t length = WordAt(m_rest, 2);
        // Comes before the length check, because the two bytes read as a length do not belong to
        // this marker.
        if (marker == kEndOfImage)
            return Fail("JPEG data end before their scan");
        // The length counts its own two bytes, so 67 means 65 bytes of content; below 2 the
        // subtraction would wrap around.
        if (length < 2 || length + 2 > m_rest.size())
            return Fail(kCutShort);
        const Segment segment = m_rest.subspan(4, length - 2);
        // Moved on before the segment is read, so that after the scan header m_rest begins with
        // the coded data.
        m_rest = m_rest.subspan(length + 2);

        bool sound = true;
        if (marker == kStartOfScan)
            return ReadScanHeader(segment);
        if (IsFrame(marker))
            sound = ReadFrame(segment, marker, image);
        else if (marker == kHuffmanTable)
            sound = ReadHuffmanTables(segment);
        else if (marker == kQuantisationTable)
            sound = ReadQuantisation(segment);
        else if (marker == kRestartInterval)
            sound = (segment.size() >= 2 && WordAt(segment, 0) == 0)
                    || Fail("JPEG data have restart intervals, which are not supported");
        if (!sound)
            return false;
    }
    return Fail(kCutShort);
}

bool MJpegDecoder::ReadFrame(Segment segment, uint8_t marker, const MImageBuffer16& image)
{
    constexpr size_t kOneComponentSize = 9;
    const bool isDct = marker == kBaselineFrame || marker == kExtendedFrame;
    if (!isDct && marker != kLosslessFrame)
        return Fail("JPEG process is not supported");
    ReaderStatusPrintf("%s",
                       isDct ? "JPEG Extended Sequential DCT Compression" : "JPEG Lossless Compression");
    if (segment.size() < kOneComponentSize)
        return Fail("JPEG frame header is damaged");
    m_isDct = isDct;
    m_precision = segment[0];
    m_quantisationSelector = segment[8];
    const bool knownPrecision =
        isDct ? m_precision == 8 || m_precision == 12 : m_precision >= 2 && m_precision <= 16;
    if (!knownPrecision)
        return Fail(Sprintf("JPEG samples of %d bits are not supported", m_precision));
    // The decoding loops take their bounds from the image, not from the header, so the two must
    // agree.
    if (WordAt(segment, 1) != image.GetRows() || WordAt(segment, 3) != image.GetColumns())
        return Fail("JPEG image is not of the size that the file gives");
    return segment[5] == 1 || Fail("JPEG image has several components");
}

bool MJpegDecoder::ReadHuffmanTables(Segment segment)
{
    while (!segment.empty()) {
        MHuffmanTable table;
        if (!table.Read(segment) || table.identifier >= kTableIdentifiers)
            return Fail("JPEG Huffman table is damaged");
        // Keeps one table for each class and identifier, on which DecodeLossless() relies when it
        // counts them.
        std::erase_if(m_tables, [&](const MHuffmanTable& old) {
            return old.isAc == table.isAc && old.identifier == table.identifier;
        });
        m_tables.push_back(std::move(table));
    }
    return true;
}

bool MJpegDecoder::ReadQuantisation(Segment segment)
{
    while (!segment.empty()) {
        const int precision = segment[0] >> 4;
        const int identifier = segment[0] & 0xF;
        const size_t valueSize = precision == 0 ? 1 : 2;
        if (precision > 1 || identifier >= kTableIdentifiers || segment.size() < 1 + valueSize * kBlockSize)
            return Fail("JPEG quantisation table is damaged");
        Quantisation& values = m_quantisations[static_cast<size_t>(identifier)].emplace();
        for (size_t index = 0; index < values.size(); ++index)
            values[index] =
                static_cast<uint16_t>(valueSize == 1 ? segment[1 + index] : WordAt(segment, 1 + 2 * index));
        segment = segment.subspan(1 + valueSize * kBlockSize);
    }
    return true;
}

bool MJpegDecoder::ReadScanHeader(Segment segment)
{
    constexpr size_t kOneComponentSize = 6;
    if (m_precision == 0)
        return Fail("JPEG data have no frame header");
    if (segment.size() < kOneComponentSize || segment[0] != 1)
        return Fail("JPEG scan header is damaged");
    m_dcSelector = segment[2] >> 4;
    m_acSelector = segment[2] & 0xF;
    m_predictor = segment[3];
    m_pointTransform = segment[5] & 0xF;
    return true;
}

const MHuffmanTable* MJpegDecoder::FindTable(bool isAc, int identifier) const
{
    const auto found = std::find_if(m_tables.begin(), m_tables.end(), [&](const MHuffmanTable& table) {
        return table.isAc == isAc && table.identifier == identifier;
    });
    return found == m_tables.end() ? nullptr : &*found;
}

std::optional<JpegProcess> MJpegDecoder::DecodeLossless(MImageBuffer16& image)
{
    // A point transform as large as the precision would make the shift in DecodeStandardLossless()
    // negative.
    if (m_predictor != 1 || m_pointTransform >= m_precision) {
        Fail("JPEG predictor is not supported");
        return std::nullopt;
    }
    // The selected table may carry the wrong class; only a scan that names no table that is there is of
    // the alternate form.
    const MHuffmanTable* table = FindTable(false, m_dcSelector);
    if (!table)
        table = FindTable(true, m_dcSelector);
    if (!table && m_tables.size() == 1) {
        if (DecodeAlternateLossless(m_tables.front(), image))
            return JpegProcess::AlternateLossless;
    } else if (!table) {
        Fail("JPEG scan selects a Huffman table that the data do not define");
    } else if (DecodeStandardLossless(*table, image)) {
        return JpegProcess::Lossless;
    }
    // Gives the reason when a decoding method ran out of data; a message set above stays.
    Fail(kCutShort);
    return std::nullopt;
}

// Each pixel is predicted from its left neighbour, the first of a row from the first of the row
// above. The very first prediction is half the range: 2048 for 12 bits without a point transform.
// Sums wrap at 16 bits, as lossless JPEG defines its differences modulo 65536.
bool MJpegDecoder::DecodeStandardLossless(const MHuffmanTable& table, MImageBuffer16& image) const
{
    MJpegBits bits(m_rest);
    auto rowStart = static_cast<uint16_t>(1 << (m_precision - m_pointTransform - 1));
    for (int row = 0; row < image.GetRows() && !bits.HasFailed(); ++row) {
        uint16_t sample = rowStart;
        const std::span<uint16_t> pixels = image.GetRow(row);
        for (size_t column = 0; column < pixels.size(); ++column) {
            sample = static_cast<uint16_t>(sample + bits.ReadDifference(bits.DecodeHuffman(table)));
            pixels[column] = static_cast<uint16_t>(sample << m_pointTransform);
            if (column == 0)
                rowStart = sample;
        }
    }
    return !bits.HasFailed();
}

// The first difference is added and later ones are subtracted, without a new start at each row:
// differences 5 and 3 give 28773 and 28770.
bool MJpegDecoder::DecodeAlternateLossless(const MHuffmanTable& table, MImageBuffer16& image) const
{
    constexpr int kFirstPrediction = 28768;
    MJpegBits bits(m_rest);
    const auto next = [&] { return bits.ReadDifference(bits.DecodeHuffman(table)); };
    const std::span<uint16_t> pixels = image.GetData();
    pixels[0] = static_cast<uint16_t>(kFirstPrediction + next());
    for (size_t index = 1; index < pixels.size() && !bits.HasFailed(); ++index)
        pixels[index] = static_cast<uint16_t>(pixels[index - 1] - next());
    return !bits.HasFailed();
}

bool MJpegDecoder::DecodeDct(MImageBuffer16& image)
{
    const MHuffmanTable* dcTable = FindTable(false, m_dcSelector);
    const MHuffmanTable* acTable = FindTable(true, m_acSelector);
    if (!dcTable || !acTable)
        return Fail("JPEG scan selects a Huffman table that the data do not define");
    // The remainder only keeps the index in range while the reference is bound; a selector of 4 or
    // more is refused just below.
    const std::optional<Quantisation>& quantisation =
        m_quantisations[static_cast<size_t>(m_quantisationSelector % kTableIdentifiers)];
    if (m_quantisationSelector >= kTableIdentifiers || !quantisation)
        return Fail("JPEG frame selects a quantisation table that the data do not define");

    MJpegBits bits(m_rest);
    // Runs over all blocks, since each stores only its change from the one before.
    double dc = 0;
    for (int top = 0; top < image.GetRows(); top += kSide) {
        for (int left = 0; left < image.GetColumns(); left += kSide) {
            dc += bits.ReadDifference(bits.DecodeHuffman(*dcTable));
            Block block{dc * (*quantisation)[0]};
            if (!DecodeAcCoefficients(bits, *acTable, *quantisation, block))
                return Fail(kCutShort);
            StoreBlock(InverseRows(InverseRows(block)), m_precision, left, top, image);
        }
    }
    return true;
}

// The high half of a symbol is the count of zeros to skip, the low half the size of the value
// behind them. 0x23 at index 1 skips to index 3 and reads 3 bits, whose value lands at kZigzag[3]
// = 16.
bool MJpegDecoder::DecodeAcCoefficients(MJpegBits& bits, const MHuffmanTable& table,
                                        const Quantisation& quantisation, Block& block) const
{
    constexpr int kSixteenZeros = 0xF0;
    for (int index = 1; index < kBlockSize; ++index) {
        const int symbol = bits.DecodeHuffman(table);
        const int size = symbol & 0xF;
        // Ends the block; the rest stays zero. A code that is not found gives symbol 0 and also
        // ends here, for HasFailed() to report.
        if (size == 0 && symbol != kSixteenZeros)
            break;
        index += symbol >> 4;
        if (index >= kBlockSize)
            return false;
        // For 0xF0 this writes a zero, and the loop's own step makes it 16 places in all.
        block[kZigzag[index]] = bits.ReadDifference(size) * quantisation[static_cast<size_t>(index)];
    }
    return !bits.HasFailed();
}
