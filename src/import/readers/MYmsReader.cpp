/*
 * Recognises a big-endian image file by its magic text and unpacks its compressed pixels. Identify
 * finds the study block, checks the dimensions and fills the settings that ReadImage relies on for
 * the image's size and data offset. ReadImage then decodes a byte stream that mixes full values,
 * differences and runs, adding the value offset to each pixel.
 */
#include "import/readers/MYmsReader.h"

#include "core/text/Format.h"
#include "imaging/Orientation.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"

namespace {

constexpr std::string_view kMagic = "!STD";
constexpr int64_t kStudyBlocks[] = {0, 256};
constexpr int64_t kLargestImage = 32768000;
constexpr int kValueOffset = 1000;

// Fields of the image header.
constexpr int64_t kTablePositionField = 84;
constexpr int64_t kGantryTiltField = 200;
constexpr int kGantryTiltSize = 6;
constexpr int64_t kOrientationField = 336;
constexpr int kOrientationSize = 12;
constexpr int64_t kWidthField = 416;
constexpr int64_t kHeightField = 418;
constexpr int64_t kPixelSizeField = 420;
// Fields of the study block.
constexpr int64_t kModalityField = 6;
constexpr uint8_t kMrModality = 2;
constexpr int64_t kPatientNameField = 54;
constexpr int kPatientNameSize = 20;
constexpr int64_t kInstituteField = 144;
constexpr int kInstituteSize = 32;

constexpr uint8_t kToggleMode = 0x80;
constexpr uint8_t kRun = 0x81;

} // namespace

MYmsReader::MYmsReader()
    : MImageReader(MByteOrder::kBigEndian)
{
    m_settings.dataOffset = kPixelData;
}

bool MYmsReader::Identify()
{
    if (!m_stream)
        return false;
    // The study block may start at either offset, and the first with the magic text wins. Patient,
    // institute and modality fields are relative to it, whereas the image header has a fixed
    // place.
    const auto found = std::find_if(std::begin(kStudyBlocks), std::end(kStudyBlocks), [this](int64_t block) {
        std::string magic;
        return ReadBytesField(*m_stream, block, std::ssize(kMagic), magic) && magic == kMagic;
    });
    if (found == std::end(kStudyBlocks))
        return false;
    m_studyBlock = *found;

    MImageInfo& image = m_settings.image;
    uint16_t width = 0;
    uint16_t height = 0;
    std::string tilt;
    if (!ReadField(*m_stream, kImageHeader + kWidthField, width)
        || !ReadField(*m_stream, kImageHeader + kHeightField, height) || width == 0 || height == 0
        || int64_t{width} * height > kLargestImage
        || !ReadField(*m_stream, kImageHeader + kTablePositionField, image.slicePosition)
        || !ReadField(*m_stream, kImageHeader + kPixelSizeField, image.pixelSize)
        || !ReadBytesField(*m_stream, kImageHeader + kGantryTiltField, kGantryTiltSize, tilt))
        return false;
    image.width = width;
    image.height = height;
    image.gantryTilt = static_cast<float>(LeadingDouble(tilt));

    std::string orientation;
    MOrientationCode code;
    // The first and fourth characters give the two axes. A failed read leaves the code at its
    // default and does not reject the file.
    if (ReadBytesField(*m_stream, kImageHeader + kOrientationField, kOrientationSize, orientation)) {
        code[0] = orientation[0];
        code[1] = orientation[3];
    }
    image.orientation = code.GetText();

    uint8_t modality = 0;
    if (!ReadTextField(*m_stream, m_studyBlock + kPatientNameField, kPatientNameSize, image.patientName)
        || !ReadTextField(*m_stream, m_studyBlock + kInstituteField, kInstituteSize, m_settings.institute)
        || !ReadField(*m_stream, m_studyBlock + kModalityField, modality))
        return false;
    m_settings.modality = modality == kMrModality ? Modality::Mr : Modality::Ct;
    m_settings.dataOffset = kPixelData;
    return true;
}

bool MYmsReader::ReadImage(MImageBuffer16& image)
{
    const MImageInfo& info = m_settings.image;
    if (!m_stream || image.GetColumns() != info.width || image.GetRows() != info.height)
        return false;
    // A value takes two bytes at most, and a change of mode one more.
    constexpr int kLongestCode = 3;
    // This is an upper bound, so getting fewer bytes is normal; only the decoding shows whether
    // pixels are missing.
    const std::vector<uint8_t> bytes =
        ReadUpTo(*m_stream, m_settings.dataOffset, kLongestCode * int64_t{info.width} * info.height);
    const std::span<uint16_t> values = image.GetData();
    bool difference = false;
    uint16_t running = 0;
    const auto output = [&] {
        // The sum is taken as signed 16-bit before the limit at 0. A stored -2000 is held as
        // 63536; adding 1000 gives 64536, which is -1000 and becomes 0.
        return static_cast<uint16_t>(std::max<int>(static_cast<int16_t>(running + kValueOffset), 0));
    };
    size_t filled = 0;
    // The bytes 00 64 80 05 81 03 give 100, switch to differences, add 5 and repeat that three
    // times: grey values 1100, 1105, 1105, 1105, 1105. Bytes left after the last pixel are
    // ignored.
    for (size_t at = 0; filled < values.size();) {
        // Pixels that the file lacks are not air: the image is incomplete.
        if (at >= bytes.size())
            return false;
        const uint8_t code = bytes[at++];
        if (code == kToggleMode) {
            difference = !difference;
        } else if (code == kRun) {
            // A run must fit into the remaining pixels, or the fill would write past the image. It
            // leaves `running` unchanged, so a later difference continues from the repeated value.
            if (at >= bytes.size() || bytes[at] > values.size() - filled)
                return false;
            std::fill_n(values.begin() + static_cast<ptrdiff_t>(filled), bytes[at], output());
            filled += bytes[at++];
        } else if (difference) {
            // Differences reach from -126 to 127, because the bytes for -128 and -127 are the two
            // control codes.
            running = static_cast<uint16_t>(running + static_cast<int8_t>(code));
            values[filled++] = output();
        } else {
            if (at >= bytes.size())
                return false;
            // Only the high byte is compared with the control codes; the low byte may have any
            // value.
            running = static_cast<uint16_t>(code << 8 | bytes[at++]);
            values[filled++] = output();
        }
    }
    return true;
}
