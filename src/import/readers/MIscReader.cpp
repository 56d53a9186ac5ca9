#include "import/readers/MIscReader.h"

#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"
#include "import/readers/ReaderLines.h"

namespace {

/// The places where the elements may start, each with group 0008 first.
constexpr int64_t kElementStarts[] = {50, 56, 70};
constexpr uint16_t kFirstGroup = 0x0008;
constexpr uint16_t kCompressionGroup = 0x0029;
constexpr uint16_t kCompressionElement = 0x1050;
constexpr uint16_t kPixelSpacingGroup = 0x0028;
constexpr uint16_t kPixelSpacingElement = 0x0030;
/// Without a pixel data element, the word at this offset gives the size of the header.
constexpr int64_t kHeaderSizeField = 4;
constexpr int kHeaderUnit = 1024;

} // namespace

bool MIscReader::Identify()
{
    if (!MAcrNemaReader::Identify())
        return false;
    int32_t length = 0;
    uint16_t compression = 0;
    if (FindElement(kCompressionGroup, kCompressionElement, &length)
        && (length < 2 || !m_stream->ReadValues(compression) || compression != 0)) {
        ReaderStatusPrintf("Cannot convert compressed IS&C images.");
        return false;
    }
    return true;
}

bool MIscReader::ReadImage(MImageBuffer16& image)
{
    if (!ReadStoredValues(image))
        return false;
    AddHounsfieldOffset(image.GetData());
    return true;
}

bool MIscReader::BuildElementIndex()
{
    for (const int64_t start : kElementStarts) {
        if (uint16_t group = 0; ReadField(*m_stream, start, group) && group == kFirstGroup) {
            m_position = start;
            return ReadSequentialIndex();
        }
    }
    return false;
}

bool MIscReader::LocatePixelData()
{
    if (!MAcrNemaReader::LocatePixelData()) {
        uint16_t size = 0;
        if (!ReadField(*m_stream, kHeaderSizeField, size))
            return false;
        // The sum is kept in 16 bits, as the scanner's own software keeps it.
        m_settings.headerSize = static_cast<uint16_t>((size + kHeaderUnit - 1) / kHeaderUnit * kHeaderUnit);
        m_hasPixelData = true;
    }
    m_settings.dataOffset = m_settings.headerSize;
    return true;
}

bool MIscReader::ReadPixelSize()
{
    double size = 0;
    if (!ReadPixelSpacing(kPixelSpacingGroup, kPixelSpacingElement, size) || !(size > 0))
        return false;
    m_settings.image.pixelSize = static_cast<float>(size);
    return true;
}
