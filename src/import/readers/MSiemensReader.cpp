/*
 * Recognises a 512 x 512 CT image by labelled text in its header and reads its pixels. Identify
 * searches the text area for labels, takes the pixel size from a binary field and checks it
 * against the zoom. It also sets the data offset from which ReadImage later reads the values,
 * which are passed on without an offset or scaling.
 */
#include "import/readers/MSiemensReader.h"

#include "core/text/Format.h"
#include "imaging/Orientation.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"

#include <cmath>

namespace {

constexpr int kImageSize = 512;
/// The labelled text fields lie between these offsets.
constexpr int64_t kTextStart = 3072;
constexpr int64_t kTextEnd = 4096;
/// The characters after a label that hold its value.
constexpr int kValueSize = 32;
constexpr int kNameStart = 6;
constexpr int64_t kPixelSizeField = 1802;
/// With zoom 1 the field of view is 500 mm across the 512 pixels.
constexpr double kFieldOfView = 500;
constexpr double kPixelSizeTolerance = 0.1;

} // namespace

MSiemensReader::MSiemensReader()
    : MImageReader(MByteOrder::kLittleEndian)
{
}

bool MSiemensReader::Identify()
{
    if (!m_stream)
        return false;
    const std::vector<uint8_t> area = ReadUpTo(*m_stream, kTextStart, kTextEnd - kTextStart);
    const std::string_view text(reinterpret_cast<const char*>(area.data()), area.size());
    // The value of a label: the characters that follow it, which may reach beyond the text area.
    const auto value = [&](std::string_view label, std::string& found) {
        // The first occurrence of a label counts. A file too short to contain the label fails
        // here, as the area then holds fewer bytes.
        const size_t at = text.find(label);
        return at != std::string_view::npos
               && ReadBytesField(*m_stream, kTextStart + static_cast<int64_t>(at + label.size()), kValueSize,
                                 found);
    };
    const auto has = [&](std::string_view label) { return text.find(label) != std::string_view::npos; };

    MImageInfo& image = m_settings.image;
    image.width = kImageSize;
    image.height = kImageSize;
    m_settings.headerSize = static_cast<int>(kTextEnd);
    m_settings.dataOffset = kTextEnd;
    m_settings.modality = Modality::Ct;

    std::string position;
    std::string tilt;
    std::vector<uint8_t> vax;
    // The position and the pixel size are required. The settings above are already written by
    // then, so they stay changed when this fails.
    if (!value(" TP ", position) || !ReadBlock(*m_stream, kPixelSizeField, 4, vax))
        return false;
    image.slicePosition = static_cast<float>(LeadingDouble(position));
    image.pixelSize = ConvertVaxFloat(std::span<const uint8_t, 4>(vax.data(), 4));
    if (std::string zoom; value(" ZO ", zoom)) {
        // Zoom 2 gives 500 / (512 x 2) = 0.488 mm, and the stored size may differ from that by a
        // tenth of itself. The negated comparison also rejects a NaN or a zero zoom. Without a
        // zoom label the check is skipped.
        const double expected = kFieldOfView / (kImageSize * LeadingDouble(zoom));
        if (!(std::abs(image.pixelSize - expected) <= kPixelSizeTolerance * image.pixelSize))
            return false;
    }
    if (!value(" GT ", tilt))
        return false;
    image.gantryTilt = static_cast<float>(LeadingDouble(tilt));

    MOrientationCode code;
    // Missing side labels leave the axis unknown and do not reject the file. RIGHT and ANTERIOR
    // win if both labels of a pair occur.
    code[0] = has(" RIGHT ") ? 'R' : has(" LEFT ") ? 'L' : MOrientationCode::kUnknown;
    code[1] = has(" ANTERIOR ") ? 'A' : has(" POSTERIOR ") ? 'P' : MOrientationCode::kUnknown;
    image.orientation = code.GetText();

    // The patient's name comes from the same 32 characters as the table position, starting at the
    // seventh.
    image.patientName = HeaderText(std::string_view(position).substr(kNameStart));
    m_settings.institute.clear();
    return true;
}

bool MSiemensReader::ReadImage(MImageBuffer16& image)
{
    if (!m_stream || image.GetColumns() != kImageSize || image.GetRows() != kImageSize
        || !m_stream->Seek(m_settings.dataOffset) || !m_stream->HasRoomFor(std::ssize(image.GetData()), 2))
        return false;
    return m_stream->ReadArray(image.GetData());
}
