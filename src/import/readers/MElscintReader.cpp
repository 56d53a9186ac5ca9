/*
 * Reads CT images whose rows are stored as differences between neighbouring pixels. Identify()
 * checks the magic number and converts the header's integers into millimetres and degrees; it also
 * notes the coding, which only ReadImage() tests. ReadImage() first loads a table with the length
 * of each coded row, then all coded rows as one block, and lets DecodeRow() unpack them one after
 * the other. A file can therefore be identified and still be refused when its pixels are read.
 */
#include "import/readers/MElscintReader.h"

#include "imaging/Orientation.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"

namespace {

constexpr uint16_t kMagic = 0xFACE;
constexpr uint8_t kDifferenceCoding = 2;
constexpr int kLargestSize = 4095;
// The coded rows start at this fixed offset, whatever the height of the image.
constexpr int64_t kCodedRows = 3072;
/// Each stored row begins with its start column, its first value and the number of further values.
constexpr int kRowHeaderWords = 3;

// Fields of the header.
constexpr int64_t kPatientNameField = 4;
constexpr int kPatientNameSize = 20;
constexpr int64_t kTablePositionField = 192;
constexpr int64_t kGantryTiltField = 196;
constexpr int64_t kColumnSideField = 348;
constexpr int64_t kWidthField = 370;
constexpr int64_t kHeightField = 372;
constexpr int64_t kPixelSizeField = 374;
constexpr int64_t kCodingField = 376;
constexpr int64_t kRowSideField = 378;
constexpr uint8_t kSideBit = 2;

/// Letters, digits and these stay in a name; anything else becomes a blank.
constexpr std::string_view kNameMarks = "&$%'-_@~!()";

// Blanks replace the other bytes one for one, zero bytes included, before HeaderText() gets the
// name: "DOE^J" becomes "DOE J".
std::string CleanName(std::string bytes)
{
    for (char& c : bytes) {
        const bool isAlphanumeric =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!isAlphanumeric && kNameMarks.find(c) == std::string_view::npos)
            c = ' ';
    }
    return HeaderText(bytes);
}

/// Decodes one stored row into `line`: its header, then differences of one byte, or of two where the first
/// has its top bit set. False when the row is shorter than its header says or leaves the line.
bool DecodeRow(std::span<const uint8_t> bytes, std::span<uint16_t> line)
{
    // `bytes` must have an even length, as the swap in codeByte() reaches the other byte of a
    // pair. The caller ensures this by passing whole words.
    if (bytes.size() < 2 * size_t{kRowHeaderWords})
        return false;
    const int width = static_cast<int>(line.size());
    const int start = LoadLittleShort(bytes, 0);
    uint16_t value = LoadLittleShort(bytes, 2);
    const int count = LoadLittleShort(bytes, 4);
    // The first value takes column `start` and the further ones end at start + count. In a line of
    // 512, a start of 100 allows a count of 411, which ends at column 511; 412 is refused.
    if (start >= width || start + count >= width)
        return false;
    // The codes are a stream of bytes, each word giving its high byte first.
    const auto codeByte = [&](size_t index) {
        // Flipping the lowest bit swaps the bytes of each word: code byte 0 is at 6 and is taken
        // from 7, code byte 1 is at 7 and is taken from 6.
        const size_t at = 2 * kRowHeaderWords + index;
        return bytes[at ^ 1];
    };
    const size_t codeBytes = bytes.size() - 2 * kRowHeaderWords;
    line[static_cast<size_t>(start)] = value;
    size_t next = 0;
    for (int column = start + 1; column <= start + count; ++column) {
        if (next >= codeBytes)
            return false;
        const uint8_t code = codeByte(next++);
        int difference = 0;
        if ((code & 0x80) == 0) {
            // Seven signed bits, from -64 to 63: 0x7E gives 126 - 128 = -2.
            difference = (code & 0x40) != 0 ? code - 0x80 : code;
        } else {
            if (next >= codeBytes)
                return false;
            // Fifteen signed bits, from -16384 to 16383: 0x81 0x00 gives 256, and 0xFF 0xFE gives
            // 0x7FFE - 0x8000 = -2.
            const int wide = (code & 0x7F) << 8 | codeByte(next++);
            difference = (wide & 0x4000) != 0 ? wide - 0x8000 : wide;
        }
        // The sum is kept to 16 bits and wraps, and it is the base of the next difference.
        value = static_cast<uint16_t>(value + difference);
        line[static_cast<size_t>(column)] = value;
    }
    return true;
}

} // namespace

MElscintReader::MElscintReader()
    : MImageReader(MByteOrder::kLittleEndian)
{
    m_settings.headerSize = kHeaderSize;
    m_settings.dataOffset = kHeaderSize;
}

bool MElscintReader::Identify()
{
    uint16_t magic = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t position = 0;
    uint16_t pixelSize = 0;
    int16_t tilt = 0;
    std::string name;
    if (!m_stream || !ReadField(*m_stream, 0, magic) || magic != kMagic
        || !ReadField(*m_stream, kCodingField, m_compressionType) || !ReadField(*m_stream, kWidthField, width)
        || !ReadField(*m_stream, kHeightField, height) || width < 1 || width > kLargestSize || height < 1
        || height > kLargestSize || !ReadField(*m_stream, kTablePositionField, position)
        || !ReadField(*m_stream, kPixelSizeField, pixelSize) || !ReadField(*m_stream, kGantryTiltField, tilt)
        || !ReadBytesField(*m_stream, kPatientNameField, kPatientNameSize, name))
        return false;

    constexpr double kTenth = 0.1;
    constexpr double kHundredth = 0.01;
    constexpr double kPixelSizeUnit = 256;
    MImageInfo& image = m_settings.image;
    image.width = width;
    image.height = height;
    // The header holds scaled integers: a position of 1255 is 125.5, a pixel size of 128 is 128 /
    // 256 = 0.5, and a tilt of -1550 is -15.5.
    image.slicePosition = static_cast<float>(position * kTenth);
    image.pixelSize = static_cast<float>(pixelSize / kPixelSizeUnit);
    image.gantryTilt = static_cast<float>(tilt * kHundredth);
    m_settings.modality = Modality::Ct;

    // The third letter is not set here, and a side byte that cannot be read leaves its letter as
    // the code was constructed instead of failing the file.
    MOrientationCode code;
    if (uint8_t side = 0; ReadField(*m_stream, kRowSideField, side))
        code[0] = (side & kSideBit) != 0 ? 'L' : 'R';
    if (uint8_t side = 0; ReadField(*m_stream, kColumnSideField, side))
        code[1] = (side & kSideBit) != 0 ? 'A' : 'P';
    image.orientation = code.GetText();

    image.patientName = CleanName(std::move(name));
    m_settings.institute.clear();
    m_settings.headerSize = kHeaderSize;
    m_settings.dataOffset = kHeaderSize;
    return true;
}

bool MElscintReader::ReadImage(MImageBuffer16& image)
{
    const int width = m_settings.image.width;
    const int height = m_settings.image.height;
    if (!m_stream || m_compressionType != kDifferenceCoding || image.GetColumns() != width
        || image.GetRows() != height)
        return false;

    // One 16-bit number for each image row, giving the length of its coded data in words.
    std::vector<uint16_t> rowWords(static_cast<size_t>(height));
    if (!m_stream->Seek(m_settings.dataOffset) || !m_stream->HasRoomFor(height, 2)
        || !m_stream->ReadArray(rowWords))
        return false;
    int64_t totalWords = 0;
    for (const uint16_t words : rowWords)
        totalWords += words;
    // The lengths come from the file, so their sum is compared with the file's length before a
    // block of that size is read. The coded data has to end before the file does.
    if (kCodedRows + 2 * totalWords >= m_stream->GetLength())
        return false;
    std::vector<uint8_t> coded;
    if (!ReadBlock(*m_stream, kCodedRows, 2 * totalWords, coded))
        return false;

    // Columns before the start of a row or after its last value keep this 0.
    image.Fill(0);
    size_t rowStart = 0;
    for (int row = 0; row < height; ++row) {
        const size_t words = rowWords[static_cast<size_t>(row)];
        // The subspan stays inside the block, because the block's size is the sum of these same
        // row lengths.
        const std::span<const uint8_t> bytes = std::span<const uint8_t>(coded).subspan(rowStart, 2 * words);
        rowStart += 2 * words;
        // A row of 0 words has not even a row header and stays 0 throughout. Any other row must
        // decode completely, or the whole image is refused.
        if (words != 0 && !DecodeRow(bytes, image.GetRow(row)))
            return false;
    }
    return true;
}
