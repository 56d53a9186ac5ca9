/*
 * Supplies the steps in which this format departs from the ACR-NEMA base class. Elements are
 * indexed from a directory that the leading block points to, and the pixel offset comes from a
 * header size in that block instead of from an element. ReadImage shifts the values to grey only
 * after the base class has read them.
 */
#include "import/readers/MToshibaXReader.h"

#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/HeaderFields.h"

namespace {

/// The fields of the leading block that locate the directory and the pixels.
constexpr int64_t kHeaderSizeField = 512;
constexpr int64_t kDirectoryStartField = 524;
constexpr int64_t kDirectoryEndField = 536;
/// Offsets in the leading block count from its end.
constexpr int64_t kLeadingBlock = 512;
constexpr int64_t kDirectoryEntrySize = 12;
constexpr uint16_t kPixelSpacingGroup = 0x0028;
constexpr uint16_t kPixelSpacingElement = 0x0030;

} // namespace

bool MToshibaXReader::ReadImage(MImageBuffer16& image)
{
    if (!ReadStoredValues(image))
        return false;
    AddHounsfieldOffset(image.GetData());
    return true;
}

bool MToshibaXReader::BuildElementIndex()
{
    m_elements.clear();
    uint32_t start = 0;
    uint32_t end = 0;
    const int64_t length = m_stream->GetLength();
    if (!ReadField(*m_stream, kDirectoryStartField, start) || !ReadField(*m_stream, kDirectoryEndField, end)
        || start > length || end > length)
        return false;
    // The directory offsets count from the end of the leading block, so a stored 1024 means byte
    // 1536 of the file.
    m_position = start + kLeadingBlock;
    m_directoryEnd = end + kLeadingBlock;
    if (!m_stream->Seek(m_position)
        || !m_stream->HasRoomFor((m_directoryEnd - m_position) / kDirectoryEntrySize, kDirectoryEntrySize))
        return false;
    // The entries are read one after another from the position sought above; `at` only decides
    // when to stop. A failure leaves the entries read so far in the index.
    for (int64_t at = m_position; at < m_directoryEnd; at += kDirectoryEntrySize) {
        Element entry;
        int32_t wordOffset = 0;
        if (!m_stream->ReadValues(entry.group, entry.element, entry.length, wordOffset) || entry.length < 0
            || wordOffset < 0)
            return false;
        // Element positions are stored in 16-bit words, so 300 means byte 600. Widening before
        // doubling avoids an overflow, and no leading block is added.
        entry.position = int64_t{wordOffset} * 2;
        m_elements.push_back(entry);
    }
    return true;
}

bool MToshibaXReader::ReadExtraHeader()
{
    uint32_t headerSize = 0;
    if (!ReadField(*m_stream, kHeaderSizeField, headerSize))
        return false;
    m_settings.dataOffset = int64_t{headerSize} + kLeadingBlock;
    m_hasPixelData = true;
    return true;
}

bool MToshibaXReader::LocatePixelData()
{
    uint32_t headerSize = 0;
    if (!ReadField(*m_stream, kHeaderSizeField, headerSize))
        return false;
    // The unsigned size is limited because the setting is an int; ReadExtraHeader computes the
    // data offset from the full value.
    m_settings.headerSize = static_cast<int>(std::min<uint32_t>(headerSize, INT32_MAX));
    return true;
}

bool MToshibaXReader::ReadPixelSize()
{
    double size = 0;
    // Written as a negation so that a NaN is refused along with zero and negative sizes.
    if (!ReadPixelSpacing(kPixelSpacingGroup, kPixelSpacingElement, size) || !(size > 0))
        return false;
    m_settings.image.pixelSize = static_cast<float>(size);
    return true;
}

bool MToshibaXReader::ReadOrientation()
{
    // An image without a readable orientation is still accepted, with each axis marked unknown.
    if (!ReadPatientOrientation())
        m_settings.image.orientation = "XXX";
    return true;
}
