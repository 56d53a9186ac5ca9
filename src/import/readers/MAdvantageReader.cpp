/*
 * Recognises "IMGF" files, finds their headers and decodes their pixels into 16-bit values.
 * Identify() turns the layout of header version 2 or 3 into offsets, and ReadHeaders() takes from
 * there the size, the geometry, the texts and how the pixels are stored. ReadImage() relies on
 * those results, so it has to come after a successful Identify(). ReadPixels() loads the pixel
 * bytes in one go and passes them through a single MDeltaDecoder, which yields plain and
 * difference-coded values alike, while an optional table says which columns of a row are stored.
 */
#include "import/readers/MAdvantageReader.h"

#include "imaging/Orientation.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"
#include "import/readers/ReaderLines.h"

#include <cmath>

namespace {

constexpr std::string_view kMagic = "IMGF";

// Fields of the "IMGF" block.
constexpr int64_t kDataOffsetField = 4;
constexpr int64_t kWidthField = 8;
constexpr int64_t kHeightField = 12;
constexpr int64_t kCompressionField = 20;
constexpr int64_t kVersionField = 52;
constexpr int64_t kUnpackTableField = 64;
constexpr int64_t kUnpackTableSizeField = 68;
// Where the headers are, by header version.
constexpr int64_t kVersion2Locator = 104;
constexpr int64_t kVersion3ExamHeader = 132;
constexpr int64_t kVersion3ImageHeader = 148;
constexpr int64_t kVersion3Modality = 152;
// Added to the version 2 exam header offset as it stands, so it counts bytes.
constexpr int kVersion2SkippedWords = 16;

// Fields of the image header.
constexpr int64_t kPixelSizeField = 50;
constexpr int64_t kTablePositionField = 126;
// Each corner is three consecutive 4-byte floats, x, y and z, hence the steps of 12 bytes.
constexpr int64_t kCornerFields[] = {154, 166, 178};
constexpr int64_t kGantryTiltField = 224;
// Fields of the exam header.
constexpr int64_t kInstituteField = 10;
constexpr int kInstituteSize = 33;
constexpr int64_t kPatientNameField = 97;
constexpr int kPatientNameSize = 25;

// Identify() refuses a file with another code.
enum ModalityCode : int32_t { kCtCode = 1020, kMrCode = 1022 };

/// How far the table position may lie from the height of an axial plane, in millimetres.
constexpr float kPlaneTolerance = 0.05F;

/// Slices are sorted by their table position. Where that is the height of an axial plane, taken upwards or
/// downwards in the scanner's frame (x to the right, y to the front, z to the head), the first slice lies at
/// the feet or at the head; otherwise the side stays unknown.
char SliceStartSide(const float (&corners)[3][3], float tablePosition)
{
    const float height = corners[0][2];
    // All three corners must share one z, or the plane is tilted and has no single height to
    // compare the table position with.
    if (std::abs(corners[1][2] - height) > kPlaneTolerance
        || std::abs(corners[2][2] - height) > kPlaneTolerance)
        return MOrientationCode::kUnknown;
    // With corners at z = 100, a table position of 100 gives 'B' and one of -100 gives 'T'. Near
    // height 0 both tests can hold, and the first one wins.
    if (std::abs(tablePosition - height) <= kPlaneTolerance)
        return 'B';
    if (std::abs(tablePosition + height) <= kPlaneTolerance)
        return 'T';
    return MOrientationCode::kUnknown;
}

/// One value after the other, as stored: plain 16-bit values, or difference codes of one, two or three
/// bytes, the last of which sets the value anew.
class MDeltaDecoder {
public:
    MDeltaDecoder(std::span<const uint8_t> bytes, bool delta)
        : m_bytes(bytes)
        , m_delta(delta)
    {
    }

    // Gives false once the bytes run out, also in the middle of a code. In delta mode the result
    // is the running value, which starts at 0 and lasts from call to call, so no value can be
    // skipped or decoded out of order.
    [[nodiscard]] bool Next(uint16_t& value)
    {
        if (!m_delta)
            return TakeShort(value);
        if (m_at >= m_bytes.size())
            return false;
        const uint8_t code = m_bytes[m_at++];
        // A one-byte code is a signed 7-bit difference from -64 to 63: 0x05 adds 5, and 0x7F adds
        // 127 - 128 = -1. The sum is cut to 16 bits and wraps.
        if (code < 0x80) {
            m_value = static_cast<uint16_t>(m_value + ((code & 0x40) != 0 ? code - 0x80 : code));
        } else if (code < 0xC0) {
            if (m_at >= m_bytes.size())
                return false;
            // The low six bits are the signed high part of a 14-bit difference and the next byte
            // is its unsigned low part. For 0xBF 0xFE, high is 0x3F, which becomes -1, and -1 *
            // 256 + 254 = -2.
            const int high = code & 0x3F;
            const int difference = ((high & 0x20) != 0 ? high - 0x40 : high) * 256 + m_bytes[m_at++];
            // Codes from 0xC0 up carry no difference: their low bits are ignored, and the two
            // bytes that follow replace the running value.
            m_value = static_cast<uint16_t>(m_value + difference);
        } else if (!TakeShort(m_value)) {
            return false;
        }
        value = m_value;
        return true;
    }

private:
    [[nodiscard]] bool TakeShort(uint16_t& value)
    {
        if (m_at + 2 > m_bytes.size())
            return false;
        // The bytes come from a plain buffer, where the byte order of the stream has no effect, so
        // the big-endian order is applied here.
        value = LoadBigShort(m_bytes, m_at);
        m_at += 2;
        return true;
    }

    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
    bool m_delta;
    uint16_t m_value = 0;
};

// Reads fields of one type in the order given and stops at the first that fails; the targets after
// it keep their old values.
template <class T>
bool ReadFields(MFileStream& stream, std::initializer_list<std::pair<int64_t, T*>> fields)
{
    return std::all_of(fields.begin(), fields.end(),
                       [&](const auto& field) { return ReadField(stream, field.first, *field.second); });
}

} // namespace

// Nothing is taken from the file before the magic matches. The two header versions differ only in
// how the exam header, the image header and the modality code are found; from there on they share
// ReadHeaders().
bool MAdvantageReader::Identify()
{
    std::string magic;
    if (!m_stream || !ReadBytesField(*m_stream, 0, 4, magic) || magic != kMagic)
        return false;
    m_position = 0;
    uint16_t version = 0;
    int32_t modality = 0;
    HeaderOffsets offsets;
    if (!ReadField(*m_stream, kVersionField, version))
        return false;
    if (version == 3) {
        uint32_t exam = 0;
        uint32_t imageHeader = 0;
        if (!ReadFields<uint32_t>(*m_stream,
                                  {{kVersion3ExamHeader, &exam}, {kVersion3ImageHeader, &imageHeader}})
            || !ReadField(*m_stream, kVersion3Modality, modality))
            return false;
        // Version 3 stores both offsets directly, counted from the start of the file.
        offsets.examHeader = exam;
        offsets.imageHeader = imageHeader;
    } else if (version == 2) {
        uint32_t locator = 0;
        uint32_t sizes[3]{};
        if (!ReadField(*m_stream, kVersion2Locator, locator)
            || !ReadFields<uint32_t>(*m_stream, {{int64_t{locator}, &sizes[0]},
                                                 {int64_t{locator} + 4, &sizes[1]},
                                                 {int64_t{locator} + 8, &sizes[2]}})
            || !ReadField(*m_stream, int64_t{locator} + 12, modality))
            return false;
        // Version 2 gives sizes instead of offsets, so the positions are added up. A locator of
        // 200 with sizes 100, 50 and 30 puts the exam header at 200 + 100 + 16 = 316 and the image
        // header at 316 + 50 + 30 = 396.
        offsets.examHeader = int64_t{locator} + sizes[0] + kVersion2SkippedWords;
        offsets.imageHeader = offsets.examHeader + sizes[1] + sizes[2];
    } else {
        return false;
    }
    if (modality != kCtCode && modality != kMrCode)
        return false;
    m_settings.modality = modality == kMrCode ? Modality::Mr : Modality::Ct;
    // The gantry tilt is read for CT only; for MR it stays 0.
    if (!ReadHeaders(offsets, false, m_settings.modality == Modality::Ct))
        return false;
    if (m_settings.image.pixelSize == 0) {
        ReaderStatusPrintf("Cannot process image, pixel size equals 0.0 !");
        return false;
    }
    return true;
}

// The offsets of the two headers count from the start of the file even when `relativeOffsets` is
// set; only the data offset and the unpack table then move with the block. On false, settings may
// already be partly filled.
bool MAdvantageReader::ReadHeaders(const HeaderOffsets& offsets, bool relativeOffsets, bool readGantryTilt)
{
    MFileStream& stream = *m_stream;
    const int64_t block = offsets.block;
    int32_t width = 0;
    int32_t height = 0;
    int32_t dataOffset = 0;
    int32_t table = 0;
    int32_t tableSize = 0;
    int32_t compression = 0;
    if (!ReadFields<int32_t>(stream, {{block + kWidthField, &width},
                                      {block + kHeightField, &height},
                                      {block + kDataOffsetField, &dataOffset},
                                      {block + kUnpackTableField, &table},
                                      {block + kUnpackTableSizeField, &tableSize},
                                      {block + kCompressionField, &compression}})
        || width < 1 || height < 1 || width > MImageBuffer::kMaxSize || height > MImageBuffer::kMaxSize)
        return false;
    const int64_t base = relativeOffsets ? block : 0;
    MImageInfo& image = m_settings.image;
    image.width = width;
    image.height = height;
    m_settings.dataOffset = base + dataOffset;
    // The header size is clamped because it is an int; the pixels are found by the 64-bit data
    // offset.
    m_settings.headerSize = static_cast<int>(std::min<int64_t>(m_settings.dataOffset, INT32_MAX));
    m_unpackTable = base + table;
    m_unpackTableSize = tableSize;
    // Code 2 is packed, 3 is delta coded and 4 is both. Other codes are read as plain 16-bit
    // values in full rows.
    m_deltaCompressed = compression == 3 || compression == 4;
    m_packed = compression == 2 || compression == 4;
    m_settings.pixelType = PixelType::UShort;

    const int64_t header = offsets.imageHeader;
    float corners[3][3]{};
    image.gantryTilt = 0;
    if (!ReadFields<float>(stream, {{header + kTablePositionField, &image.slicePosition},
                                    {header + kPixelSizeField, &image.pixelSize}})
        || (readGantryTilt && !ReadField(stream, header + kGantryTiltField, image.gantryTilt)))
        return false;
    for (int corner = 0; corner < 3; ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            if (!ReadField(stream, header + kCornerFields[corner] + 4 * axis, corners[corner][axis]))
                return false;
        }
    }
    MOrientationCode code;
    // Each letter names the side where the image starts. The first two corners differ along a row:
    // x of 120 and then -120 starts at the right, 'R'. The last two differ along a column and
    // decide between 'A' and 'P' by y.
    code[0] = corners[0][0] > corners[1][0] ? 'R' : 'L';
    code[1] = corners[1][1] > corners[2][1] ? 'A' : 'P';
    code[2] = SliceStartSide(corners, image.slicePosition);
    image.orientation = code.GetText();

    return ReadTextField(stream, offsets.examHeader + kPatientNameField, kPatientNameSize, image.patientName)
           && ReadTextField(stream, offsets.examHeader + kInstituteField, kInstituteSize,
                            m_settings.institute);
}

bool MAdvantageReader::ReadImage(MImageBuffer16& image)
{
    return ReadPixels(image, m_settings.dataOffset);
}

// The image must already have the size that Identify() found. On false it may hold the rows
// decoded so far.
bool MAdvantageReader::ReadPixels(MImageBuffer16& image, int64_t dataOffset)
{
    const int width = m_settings.image.width;
    const int height = m_settings.image.height;
    if (!m_stream || image.GetColumns() != width || image.GetRows() != height)
        return false;

    // Per row: the zero columns before it and the stored values.
    std::vector<uint16_t> table;
    if (m_packed) {
        // The table has two 16-bit numbers for each row, 4 bytes in all, so 512 rows need 2048
        // bytes. Room in the file is checked before the vector grows.
        if (m_unpackTableSize / 4 < height || !m_stream->Seek(m_unpackTable)
            || !m_stream->HasRoomFor(2 * int64_t{height}, 2))
            return false;
        table.resize(2 * static_cast<size_t>(height));
        if (!m_stream->ReadArray(table))
            return false;
    }
    constexpr int kLongestCode = 3;
    const int64_t pixels = int64_t{width} * height;
    // The coded length is not known beforehand, so the longest possible one is asked for: 3 *
    // 262144 = 786432 bytes for a delta-coded image of 512 x 512. Bytes after the last code are
    // left unused.
    const std::vector<uint8_t> bytes =
        ReadUpTo(*m_stream, dataOffset, (m_deltaCompressed ? kLongestCode : 2) * pixels);
    // One decoder serves all rows, since the position in the bytes and the running value carry
    // over from the end of a row to the next.
    MDeltaDecoder decoder(bytes, m_deltaCompressed);
    // Columns outside the stored part of a packed row keep this 0.
    image.Fill(0);
    for (int row = 0; row < height; ++row) {
        int first = 0;
        int count = width;
        if (m_packed) {
            first = table[2 * static_cast<size_t>(row)];
            count = table[2 * static_cast<size_t>(row) + 1];
            // The pair 100 and 312 fills columns 100 to 411. A pair reaching past the width would
            // make the subspan below leave the row.
            if (first + count > width)
                return false;
        }
        for (uint16_t& value :
             image.GetRow(row).subspan(static_cast<size_t>(first), static_cast<size_t>(count))) {
            // Pixels that the file lacks are not air: the image is incomplete.
            if (!decoder.Next(value))
                return false;
        }
    }
    return true;
}
