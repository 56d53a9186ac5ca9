#include "import/readers/MGe9800Reader.h"

#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"

namespace {

constexpr std::string_view kMagic = "9800";

// Word indices of the file header, which locate the other parts.
constexpr int64_t kPatientHeaderIndex = 68;
constexpr int64_t kImageHeaderIndex = 70;
constexpr int64_t kRowTableIndex = 74;
constexpr int64_t kPixelDataIndex = 76;

// Fields of the image header.
constexpr int64_t kGantryTiltField = 184;
constexpr int64_t kTablePositionField = 192;
constexpr int64_t kMatrixField = 246;
constexpr int64_t kPackedField = 348;
constexpr int64_t kPixelSizeField = 430;
constexpr int64_t kCompressedField = 468;
constexpr int kLargestMatrix = 4095;

// Fields of the patient header.
constexpr int64_t kPatientNameField = 34;
constexpr int kPatientNameSize = 30;
constexpr int64_t kInstituteField = 94;
constexpr int kInstituteSize = 24;

/// Word index i designates the bytes from 2i - 2 on; 0 designates nothing.
bool ReadWordIndex(MFileStream& stream, int64_t field, int64_t& offset)
{
    uint16_t index = 0;
    if (!ReadField(stream, field, index) || index == 0)
        return false;
    offset = 2 * int64_t{index} - 2;
    return true;
}

bool ReadIbmFloat(MFileStream& stream, int64_t offset, float& value)
{
    std::vector<uint8_t> bytes;
    if (!ReadBlock(stream, offset, 4, bytes))
        return false;
    value = static_cast<float>(ConvertIbmFloat(std::span<const uint8_t, 4>(bytes.data(), 4)));
    return true;
}

/// Takes values from the pixel data one by one: plain 16-bit values, or a first value and then bytes that
/// either hold a difference of 7 bits or begin a new 16-bit value.
class MValueDecoder {
public:
    MValueDecoder(std::span<const uint8_t> bytes, bool compressed)
        : m_bytes(bytes)
        , m_compressed(compressed)
    {
    }

    [[nodiscard]] bool Next(uint16_t& value)
    {
        if (m_compressed && !m_first) {
            if (m_at >= m_bytes.size())
                return false;
            if (const uint8_t code = m_bytes[m_at]; (code & 0x80) != 0) {
                ++m_at;
                const int difference = (code & 0x40) != 0 ? (code & 0x7F) - 0x80 : code & 0x7F;
                m_value = static_cast<uint16_t>(m_value + difference);
                value = m_value;
                return true;
            }
        }
        if (m_at + 2 > m_bytes.size())
            return false;
        m_value = LoadBigShort(m_bytes, m_at);
        m_at += 2;
        m_first = false;
        value = m_value;
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
    bool m_compressed;
    bool m_first = true;
    uint16_t m_value = 0;
};

} // namespace

bool MGe9800Reader::Identify()
{
    std::string magic;
    if (!m_stream || !ReadBytesField(*m_stream, 0, 4, magic) || magic != kMagic)
        return false;
    if (!ReadWordIndex(*m_stream, kImageHeaderIndex, m_imageHeader)
        || !ReadWordIndex(*m_stream, kPatientHeaderIndex, m_patientHeader)
        || !ReadWordIndex(*m_stream, kPixelDataIndex, m_pixelData)
        || !ReadWordIndex(*m_stream, kRowTableIndex, m_rowTable))
        return false;

    uint16_t compressed = 0;
    uint16_t packed = 0;
    uint16_t matrix = 0;
    MImageInfo& image = m_settings.image;
    if (!ReadField(*m_stream, m_imageHeader + kCompressedField, compressed)
        || !ReadField(*m_stream, m_imageHeader + kPackedField, packed)
        || !ReadField(*m_stream, m_imageHeader + kMatrixField, matrix) || matrix < 1
        || matrix > kLargestMatrix
        || !ReadIbmFloat(*m_stream, m_imageHeader + kTablePositionField, image.slicePosition)
        || !ReadIbmFloat(*m_stream, m_imageHeader + kPixelSizeField, image.pixelSize)
        || !ReadIbmFloat(*m_stream, m_imageHeader + kGantryTiltField, image.gantryTilt))
        return false;
    m_compressed = compressed != 0;
    m_packed = packed != 0;
    image.width = matrix;
    image.height = matrix;
    image.orientation = "XXX";
    m_settings.modality = Modality::Ct;
    m_settings.pixelType = PixelType::UShort;
    m_settings.dataOffset = m_pixelData;
    return ReadTextField(*m_stream, m_patientHeader + kPatientNameField, kPatientNameSize, image.patientName)
           && ReadTextField(*m_stream, m_patientHeader + kInstituteField, kInstituteSize,
                            m_settings.institute);
}

bool MGe9800Reader::ReadImage(MImageBuffer16& image)
{
    const int matrix = m_settings.image.width;
    if (!m_stream || image.GetColumns() != matrix || image.GetRows() != matrix)
        return false;

    // Packed rows store a run centred on the middle column, whose half length the row table gives.
    std::vector<int16_t> halfRuns;
    if (m_packed) {
        halfRuns.resize(static_cast<size_t>(matrix));
        if (!m_stream->Seek(m_rowTable) || !m_stream->HasRoomFor(matrix, 2) || !m_stream->ReadArray(halfRuns))
            return false;
    }
    const std::vector<uint8_t> bytes = ReadUpTo(*m_stream, m_pixelData, 2 * int64_t{matrix} * matrix);
    MValueDecoder decoder(bytes, m_compressed);
    image.Fill(0);
    const int middle = matrix / 2;
    for (int row = 0; row < matrix; ++row) {
        int first = 0;
        int count = matrix;
        if (m_packed) {
            const int half = halfRuns[static_cast<size_t>(row)];
            first = middle - half;
            count = 2 * half;
            // A run that leaves the row would place its values in other rows.
            if (half < 0 || first < 0 || first + count > matrix)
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
