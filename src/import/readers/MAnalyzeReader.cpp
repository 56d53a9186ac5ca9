/*
 * Reads a volume kept as a header file and a data file, and hands it out as one reader for each
 * image. Identify() takes the geometry from the attached header stream and makes sure that the
 * data file opens. SplitImages() then copies this reader once per image, shifting the data offset
 * and the slice position. ReadImage() opens the data file anew and centres the stored samples in
 * the square image.
 */
#include "import/readers/MAnalyzeReader.h"

#include "core/io/MFileStream.h"
#include "core/text/Format.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"

namespace {

constexpr std::string_view kDataExtension = ".img";
constexpr int16_t kBitsPerSample = 16;
constexpr int kLargestImage = 4096;

// Fields of the header.
constexpr int64_t kHeaderSizeField = 0;
constexpr int64_t kColumnsField = 42;
constexpr int64_t kRowsField = 44;
constexpr int64_t kImageCountField = 46;
constexpr int64_t kBitsField = 72;
constexpr int64_t kPixelWidthField = 80;
constexpr int64_t kPixelHeightField = 84;
constexpr int64_t kSliceDistanceField = 88;
constexpr int64_t kTablePositionField = 157;
constexpr int kTablePositionSize = 6;
constexpr int64_t kOrientationField = 252;
constexpr int64_t kInstituteField = 253;
constexpr int kInstituteSize = 10;
constexpr int64_t kPatientNameField = 278;
constexpr int kPatientNameSize = 10;

/// By the orientation byte of the header.
constexpr const char* kOrientations[] = {"RPB", "RBP", "PBR", "RAB", "RTP", "PTR"};

/// The data file beside the header: the same name with the last extension replaced.
MPathName DataFileOf(const MPathName& header)
{
    std::string name = header.GetFileName();
    // Only the last extension goes, so "scan.v2.hdr" leads to "scan.v2.img". A dot at the very
    // start is part of the name and stays.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return header.GetFolder().FindStoredFile(name.append(kDataExtension));
}

} // namespace

MAnalyzeReader::MAnalyzeReader(MPathName headerPath)
    : MImageReader(MByteOrder::kBigEndian)
    , m_headerPath(std::move(headerPath))
    , m_dataPath(DataFileOf(m_headerPath))
{
}

// The attached stream must be big-endian, which the constructor sees to. A little-endian header
// stores 348 as the bytes 5C 01 00 00, which read here as 0x5C010000 and fail the size test.
bool MAnalyzeReader::Identify()
{
    // Only big-endian headers of 16-bit samples are read; anything else would give wrong grey values.
    int32_t headerSize = 0;
    int16_t bits = 0;
    if (!m_stream || !ReadField(*m_stream, kHeaderSizeField, headerSize) || headerSize != kHeaderSize
        || !ReadField(*m_stream, kBitsField, bits) || bits != kBitsPerSample)
        return false;
    // A header whose own name ends in ".img" would be taken for its data file, hence the
    // comparison of the paths.
    if (MFileStream data; m_dataPath.IsSame(m_headerPath) || !data.OpenRead(m_dataPath))
        return false;

    int16_t columns = 0;
    int16_t rows = 0;
    int16_t count = 0;
    float pixelWidth = 0;
    float pixelHeight = 0;
    uint8_t orientation = 0;
    MImageInfo& image = m_settings.image;
    if (!ReadField(*m_stream, kColumnsField, columns) || !ReadField(*m_stream, kRowsField, rows)
        || !ReadField(*m_stream, kImageCountField, count)
        || !ReadField(*m_stream, kPixelWidthField, pixelWidth)
        || !ReadField(*m_stream, kPixelHeightField, pixelHeight)
        || !ReadField(*m_stream, kSliceDistanceField, m_settings.sliceDistance)
        || !ReadField(*m_stream, kOrientationField, orientation)
        || !ReadTextField(*m_stream, kPatientNameField, kPatientNameSize, image.patientName)
        || !ReadTextField(*m_stream, kInstituteField, kInstituteSize, m_settings.institute))
        return false;
    // The longer side rounded up to an even number: 511 gives 512 / 2 * 2 = 512, and 512 gives 513
    // / 2 * 2 = 512 as well. There is one pixel size for both directions, so unequal ones are
    // refused.
    const int size = (std::max(columns, rows) + 1) / 2 * 2;
    if (columns < 1 || rows < 1 || size > kLargestImage || pixelWidth != pixelHeight)
        return false;
    m_storedColumns = columns;
    m_storedRows = rows;
    image.width = size;
    image.height = size;
    image.pixelSize = pixelWidth;
    m_settings.imageCount = count;
    m_settings.modality = Modality::Ct;
    m_settings.pixelType = PixelType::Short;

    std::string position;
    // The table position is text of six characters, not a binary number. If it cannot be read the
    // image is kept, at position 0.
    image.slicePosition = ReadBytesField(*m_stream, kTablePositionField, kTablePositionSize, position)
                              ? static_cast<float>(LeadingDouble(position))
                              : 0;
    // Bytes from 6 up have no entry in the table and give "XXX".
    image.orientation = orientation < std::size(kOrientations) ? kOrientations[orientation] : "XXX";
    return true;
}

int64_t MAnalyzeReader::GetStoredImageSize() const
{
    // Widened to 64 bits because SplitImages() multiplies it by the image index: 100 images of
    // 4096 x 4096 take 3355443200 bytes, more than an int holds.
    return int64_t{m_storedColumns} * m_storedRows * 2;
}

std::vector<std::unique_ptr<MImageReader>> MAnalyzeReader::SplitImages() const
{
    std::vector<std::unique_ptr<MImageReader>> images;
    // An image count of 0 or less gives an empty list.
    for (int index = 0; index < m_settings.imageCount; ++index) {
        auto image = std::make_unique<MAnalyzeReader>(*this);
        // The copies need no header stream: their fields are already filled, and ReadImage() opens
        // the data file by its path.
        image->AttachStream(nullptr);
        // With a first position of 50 and a distance of 5, the image of index 2 lies at 60. Its
        // samples start two stored images after the first.
        image->m_settings.image.slicePosition =
            m_settings.image.slicePosition + static_cast<float>(index) * m_settings.sliceDistance;
        image->m_settings.dataOffset = m_settings.dataOffset + index * GetStoredImageSize();
        image->m_settings.imageCount = 1;
        images.push_back(std::move(image));
    }
    return images;
}

bool MAnalyzeReader::ReadImage(MImageBuffer16& image)
{
    const int size = m_settings.image.width;
    MFileStream data;
    // The check for room follows the seek and precedes the allocation of the samples, so a data
    // file that ends too early is refused first.
    if (image.GetColumns() != size || image.GetRows() != size || !data.OpenRead(m_dataPath)
        || !data.Seek(m_settings.dataOffset) || !data.HasRoomFor(GetStoredImageSize(), 1))
        return false;
    // The data file has its own stream, which does not take over the byte order of the header's.
    data.SetFileByteOrder(MByteOrder::kBigEndian);
    std::vector<int16_t> samples(static_cast<size_t>(m_storedColumns) * static_cast<size_t>(m_storedRows));
    if (!data.ReadArray(samples))
        return false;
    image.Fill(0);
    // A stored image of 300 x 512 in a square of 512 gets left = 106 and top = 0. When the
    // difference is odd, the spare row or column falls at the bottom or the right. Neither margin
    // can be negative, as the size is at least the longer side.
    const int top = (size - m_storedRows) / 2;
    const int left = (size - m_storedColumns) / 2;
    for (int row = 0; row < m_storedRows; ++row) {
        const auto stored = std::span<const int16_t>(samples).subspan(
            static_cast<size_t>(row) * m_storedColumns, static_cast<size_t>(m_storedColumns));
        // Samples are signed; what lies below 0 is no grey value.
        std::transform(stored.begin(), stored.end(), image.GetRow(top + row).begin() + left,
                       [](int16_t sample) { return static_cast<uint16_t>(std::max<int16_t>(sample, 0)); });
    }
    return true;
}
