/*
 * Recognises the "IMGF" text at a fixed offset, has the base class read the headers, and corrects
 * where the pixels start before the base class decodes them. ReadImage() works from the data
 * offset in the settings, so Identify() has to succeed first.
 */
#include "import/readers/MHiLightReader.h"

#include "import/readers/HeaderFields.h"
#include "import/readers/ReaderLines.h"

namespace {

constexpr std::string_view kMagic = "IMGF";
constexpr int64_t kImageHeader = 2158;
constexpr int64_t kExamHeader = 114;
/// Some files have this many bytes between the data offset and the pixels.
constexpr int64_t kDataGap = 4;
constexpr int kDataAlignment = 16;
constexpr int kMisalignedData = 12;

/// A delta code that sets the value anew, as the first code of an image must.
bool IsAbsoluteCode(uint8_t code)
{
    return code >= 0xC0 && code <= 0xDF;
}

} // namespace

bool MHiLightReader::Identify()
{
    std::string magic;
    if (!m_stream || !ReadBytesField(*m_stream, kBlockOffset, 4, magic) || magic != kMagic)
        return false;
    m_position = kBlockOffset;
    m_settings.modality = Modality::Ct;
    if (!ReadHeaders({kBlockOffset, kExamHeader, kImageHeader}, true, true))
        return false;
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(m_settings.image.pixelSize > 0)) {
        ReaderStatusPrintf("Cannot convert image, pixel size equals 0.0f");
        return false;
    }
    return true;
}

bool MHiLightReader::ReadImage(MImageBuffer16& image)
{
    if (!m_stream)
        return false;
    // A local copy: the settings keep their offset, so a second read tests the same places again.
    int64_t offset = m_settings.dataOffset;
    if (m_deltaCompressed) {
        uint8_t code = 0;
        if (!ReadField(*m_stream, offset, code))
            return false;
        if (!IsAbsoluteCode(code)) {
            offset += kDataGap;
            if (!ReadField(*m_stream, offset, code) || !IsAbsoluteCode(code))
                return false;
        }
    } else if (offset % kDataAlignment == kMisalignedData) {
        // An offset of 3420 leaves 12 when divided by 16, so the pixels are taken from 3424, the
        // next multiple of 16.
        offset += kDataGap;
    }
    return ReadPixels(image, offset);
}
