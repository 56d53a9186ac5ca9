/*
 * Reads a text header of fixed fields and then pixels in one of three layouts: full rows,
 * difference-coded runs, or a circle whose row lengths follow from the matrix size. Identify()
 * checks the header, fills the settings and picks the layout; ReadImage() loads the data into
 * memory and hands it to the matching row reader. The row readers take values through a checked
 * cursor and turn them into grey values with ToGrey(), so data that ends early makes the read
 * fail.
 */
#include "import/readers/MPhilipsReader.h"

#include "core/text/Format.h"
#include "imaging/Orientation.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"
#include "import/readers/ReaderLines.h"

#include <cmath>

namespace {

constexpr std::string_view kMagic = "HDL";
constexpr int kDiskHeaderSize = 1024;
constexpr int kTapeHeaderSize = 8192;
constexpr uint16_t kValueOffset = 1000;

// Fields of the header, as text or single bytes.
constexpr int64_t kTypeField = 71;
constexpr int64_t kFieldOfViewField = 109;
constexpr int64_t kInstituteField = 128;
constexpr int kInstituteSize = 20;
constexpr int64_t kPatientNameField = 148;
constexpr int kPatientNameSize = 26;
constexpr int64_t kTablePositionField = 232;
constexpr int kTablePositionSize = 6;
constexpr int64_t kGantryTiltField = 244;
constexpr int kGantryTiltSize = 4;
constexpr int64_t kPatientPositionField = 255;
constexpr int64_t kTableDirectionField = 259;
constexpr int64_t kMatrixField = 264;
constexpr int kMatrixSize = 4;
constexpr int kLargestMatrix = 4096;
constexpr int64_t kViewSideField = 270;
constexpr int64_t kViewEndField = 271;
constexpr int64_t kEntryField = 272;
constexpr int64_t kScanLengthField = 416;
constexpr int64_t kScanPixelsField = 420;
constexpr uint8_t kSpecialType = 20;
constexpr uint8_t kPlainType = 4;

constexpr uint16_t kEndOfImage = 0xFFFF;
// This byte announces a 16-bit difference, so a difference of -128 cannot be written in one byte
// and needs the long form.
constexpr uint8_t kLongDifference = 0x80;
/// Width 320 circles have two values fewer in the rows of this number.
constexpr int kNarrowWidth = 320;
constexpr int kNarrowRow = 132;

/// Reads bytes from memory in the file's order; every read is checked.
class MBigEndianCursor {
public:
    explicit MBigEndianCursor(std::span<const uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    // A read that fails changes neither the value nor the position.
    [[nodiscard]] bool Short(uint16_t& value)
    {
        if (m_at + 2 > m_bytes.size())
            return false;
        value = LoadBigShort(m_bytes, m_at);
        m_at += 2;
        return true;
    }
    [[nodiscard]] bool Byte(uint8_t& value)
    {
        if (m_at >= m_bytes.size())
            return false;
        value = m_bytes[m_at++];
        return true;
    }

private:
    // Only a view: the vector that ReadImage() loads has to outlive the cursor.
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

/// The orientation code that the view side and the table's entry and direction give; all unknown for the
/// patient positions and view ends that leave the view in doubt.
MOrientationCode OrientationOf(std::string_view header)
{
    // The index is not checked, so the header must reach past byte 272; Identify() passes a full
    // kilobyte.
    const auto byte = [&](int64_t field) { return header[static_cast<size_t>(field)]; };
    MOrientationCode code;
    const char side = byte(kViewSideField);
    if (side == 'L' || side == 'l') {
        code[0] = 'R';
        code[1] = 'A';
    } else if (side == 'R' || side == 'r') {
        code[0] = 'L';
        code[1] = 'A';
    }
    // Feet first with the table at '+' and head first at '-' give the same letter, as reversing
    // both entry and direction cancels out. Other characters leave this place of the code at its
    // default.
    const char entry = byte(kEntryField);
    const char direction = byte(kTableDirectionField);
    if ((entry == 'F' && direction == '+') || (entry == 'H' && direction == '-'))
        code[2] = 'T';
    else if ((entry == 'F' && direction == '-') || (entry == 'H' && direction == '+'))
        code[2] = 'B';
    const char position = byte(kPatientPositionField);
    const char end = byte(kViewEndField);
    if ((position == 'B' && side != 'L') || (position == 'H' && end == 'F' && side != 'L')
        || (position == 'H' && end == 'H' && side != 'R'))
        return MOrientationCode();
    return code;
}

} // namespace

MPhilipsReader::MPhilipsReader()
    : MImageReader(MByteOrder::kBigEndian)
{
    m_settings.headerSize = kDiskHeaderSize;
    m_settings.dataOffset = kDiskHeaderSize;
}

void MPhilipsReader::SetOriginalMedium(Medium medium)
{
    // Identify() copies the header size into the data offset again, so the medium chosen here
    // survives it, whichever of the two is called first to set the offset.
    m_settings.headerSize = medium == Medium::Tape ? kTapeHeaderSize : kDiskHeaderSize;
    m_settings.dataOffset = m_settings.headerSize;
}

bool MPhilipsReader::Identify()
{
    std::string header;
    // Every field lies in the first kilobyte.
    if (!m_stream || !ReadBytesField(*m_stream, 0, kDiskHeaderSize, header) || !header.starts_with(kMagic))
        return false;
    const std::string_view text = header;
    const auto number = [&](int64_t field, int size) {
        return LeadingInt(text.substr(static_cast<size_t>(field), static_cast<size_t>(size)));
    };
    const auto byte = [&](int64_t field) { return text[static_cast<size_t>(field)]; };

    // The matrix is one number for both axes, and its bounds keep the sizes computed from it
    // small.
    const int matrix = number(kMatrixField, kMatrixSize);
    if (matrix < 1 || matrix > kLargestMatrix)
        return false;
    MImageInfo& image = m_settings.image;
    image.width = matrix;
    image.height = matrix;

    m_settings.modality = Modality::Ct;
    // The type is a raw byte value, not a digit. Type 20 covers two layouts, which the field of
    // view letter tells apart; another letter there is refused.
    if (static_cast<uint8_t>(byte(kTypeField)) == kSpecialType) {
        if (byte(kFieldOfViewField) == 'S') {
            m_type = ImageType::Scanogram;
            m_settings.modality = Modality::Unknown;
        } else if (byte(kFieldOfViewField) == 'C') {
            m_type = ImageType::Circular;
        } else {
            return false;
        }
    } else {
        // Only 4 means plain rows; each remaining type is read as compressed.
        m_type = byte(kTypeField) == kPlainType ? ImageType::Plain : ImageType::Compressed;
    }

    constexpr double kTenth = 0.1;
    constexpr double kThousandth = 0.001;
    // The text counts tenths, so 1235 becomes 123.5.
    image.slicePosition = static_cast<float>(number(kTablePositionField, kTablePositionSize) * kTenth);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    const uint16_t scanLength = LoadBigShort(bytes, kScanLengthField);
    const uint16_t scanPixels = LoadBigShort(bytes, kScanPixelsField);
    // No pixels across the scan would give an endless pixel size.
    if (scanLength == 0 || scanPixels == 0)
        return false;
    // The factors cancel, leaving length over pixels: 400 over 512 gives 0.78125.
    image.pixelSize = static_cast<float>(scanLength * kThousandth / (scanPixels * kThousandth));
    image.gantryTilt = static_cast<float>(number(kGantryTiltField, kGantryTiltSize) * kTenth);
    // ToGrey() depends on this, so an image is read only after it has been identified.
    m_valueOffset = kValueOffset;

    image.orientation = OrientationOf(text).GetText();

    image.patientName = HeaderText(text.substr(kPatientNameField, kPatientNameSize));
    m_settings.institute = HeaderText(text.substr(kInstituteField, kInstituteSize));
    m_settings.dataOffset = m_settings.headerSize;
    return true;
}

// The sum wraps in 16 bits, which lets stored values be negative in two's complement. -1000 is
// stored as 64536 and wraps to 0; -1001 gives 65535, which is above 32768 and so counts as below
// zero and becomes 0. High results are cut to the largest grey value.
uint16_t MPhilipsReader::ToGrey(uint16_t stored) const
{
    constexpr uint16_t kHighestSigned = 32768;
    const auto grey = static_cast<uint16_t>(stored + m_valueOffset);
    if (grey > kHighestSigned)
        return 0;
    return std::min<uint16_t>(grey, kMaxGreyValue);
}

bool MPhilipsReader::ReadImage(MImageBuffer16& image)
{
    const MImageInfo& info = m_settings.image;
    if (!m_stream || image.GetColumns() != info.width || image.GetRows() != info.height)
        return false;
    const std::string path = m_stream->GetPathName().GetFullPath();
    // Identify() accepts scanograms, so the refusal and its message come here.
    if (m_type == ImageType::Scanogram) {
        ReaderStatusPrintf("Cannot read scanographic image %s.", path.c_str());
        return false;
    }
    // Compressed rows take at most four bytes a value, with their record.
    constexpr int kRecordSize = 8;
    // The width is widened first so that the whole sum is computed in 64 bits. The last 2 bytes
    // leave room for the end mark.
    const int64_t limit = 4 * int64_t{info.width} * info.height + int64_t{kRecordSize} * info.height + 2;
    const std::vector<uint8_t> bytes = ReadUpTo(*m_stream, m_settings.dataOffset, limit);
    // Compressed data may omit rows or parts of them, and circular data omits the corners; those
    // pixels stay 0.
    image.Fill(0);
    switch (m_type) {
    case ImageType::Plain:
        return ReadPlainRows(image, bytes);
    case ImageType::Compressed:
        return ReadCompressedRows(image, bytes);
    case ImageType::Circular:
        return ReadCircularRows(image, bytes);
    case ImageType::Scanogram:
        break;
    }
    ReaderStatusPrintf("Image format unknown of %s.", path.c_str());
    return false;
}

bool MPhilipsReader::ReadPlainRows(MImageBuffer16& image, std::span<const uint8_t> bytes) const
{
    MBigEndianCursor cursor(bytes);
    // Each pixel first receives the stored value and is then converted in place. On a failure the
    // pixels already read remain in the buffer.
    for (uint16_t& value : image.GetData()) {
        if (!cursor.Short(value))
            return false;
        value = ToGrey(value);
    }
    return true;
}

// Each record holds a row number, a start column, a count and a first value, followed by one
// difference for each further pixel. Row number 0xFFFF ends the image, and data that stops without
// it is a failure.
bool MPhilipsReader::ReadCompressedRows(MImageBuffer16& image, std::span<const uint8_t> bytes) const
{
    MBigEndianCursor cursor(bytes);
    const int width = image.GetColumns();
    // Every record takes at least 8 bytes, so the end of the bytes ends the loop.
    for (;;) {
        uint16_t row = 0;
        if (!cursor.Short(row))
            return false;
        if (row == kEndOfImage)
            return true;
        uint16_t start = 0;
        uint16_t count = 0;
        uint16_t value = 0;
        // Start and count are added as int, so two large 16-bit numbers cannot wrap around and
        // pass the width check. The first value is present even when the count is 0.
        if (row >= image.GetRows() || !cursor.Short(start) || !cursor.Short(count) || !cursor.Short(value)
            || start + count > width)
            return false;
        // A second record for the same row replaces the first instead of merging with it.
        const std::span<uint16_t> line = image.GetRow(row);
        std::fill(line.begin(), line.end(), 0);
        for (int column = start; column < start + count; ++column) {
            if (column > start) {
                uint8_t code = 0;
                if (!cursor.Byte(code))
                    return false;
                // Short differences are signed: 0x05 is 5 and 0xFF is -1.
                int difference = static_cast<int8_t>(code);
                if (code == kLongDifference) {
                    uint16_t wide = 0;
                    if (!cursor.Short(wide))
                        return false;
                    difference = static_cast<int16_t>(wide);
                }
                // Differences are subtracted, so a code of 5 takes 100 to 95. The running value
                // stays in stored units; carrying on from the limited grey value would shift the
                // rest of the run.
                value = static_cast<uint16_t>(value - difference);
            }
            line[static_cast<size_t>(column)] = ToGrey(value);
        }
    }
}

// The data holds no row lengths, so each must be computed exactly as the file was laid out: one
// value too many or too few would shift the rows after it. At width 512, row 0 has a half chord of
// sqrt(256² - 255²), about 22.6, which rounds to 23 and gives 46 values from column 233.
bool MPhilipsReader::ReadCircularRows(MImageBuffer16& image, std::span<const uint8_t> bytes) const
{
    MBigEndianCursor cursor(bytes);
    const int width = image.GetColumns();
    const int height = image.GetRows();
    const int centre = width / 2;
    for (int row = 0; row < height; ++row) {
        // Counts rows from the nearer edge, starting at 1, so the upper and lower halves mirror
        // each other.
        const int across = row < height / 2 ? row + 1 : height - row;
        const int offCentre = centre - across;
        const double halfChord = std::sqrt(std::max(0, centre * centre - offCentre * offCentre));
        int count = 2 * static_cast<int>(std::floor(halfChord + 0.5));
        // For width 320 the formula gives 316 values at this distance, in rows 131 and 188 of a
        // square image, and 314 are read.
        if (width == kNarrowWidth && across == kNarrowRow)
            count -= 2;
        count = std::clamp(count, 0, width);
        const std::span<uint16_t> line =
            image.GetRow(row).subspan(static_cast<size_t>((width - count) / 2), static_cast<size_t>(count));
        for (uint16_t& value : line) {
            if (!cursor.Short(value))
                return false;
            value = ToGrey(value);
        }
    }
    return true;
}
