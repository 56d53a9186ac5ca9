/*
 * Puts a readable text header in front of binary data. The header is made of two field lists, the
 * base fields and the format's own, written one after the other and closed by a single end marker.
 * Writing measures the text first, because the header states its own size. Reading checks the base
 * fields before it touches the format's own, then moves to the data.
 */
#include "core/io/MTypedHeaderFile.h"

namespace {

constexpr const char* kBaseFields[] = {"string : FILE_TYPE", "float  : VERSION", "ushort : HEADER_SIZE"};
// These index kBaseFields and must keep its order.
enum BaseField : size_t { kFileType, kVersion, kHeaderSize };

constexpr size_t kHeaderUnit = 256;
constexpr size_t kLeastPadding = 17;

} // namespace

MTypedHeaderFile::MTypedHeaderFile(float version, std::string fileType, std::string endMarker,
                                   FieldDescriptors descriptors)
    : m_version(version)
    , m_fileType(std::move(fileType))
    , m_endMarker(std::move(endMarker))
    , m_baseFields(kBaseFields)
    , m_fields(descriptors)
{
}

int MTypedHeaderFile::GetHeaderSize() const
{
    return m_baseFields[kHeaderSize].GetUShort().value_or(0);
}

float MTypedHeaderFile::GetFileVersion() const
{
    return m_baseFields[kVersion].GetFloat().value_or(0);
}

bool MTypedHeaderFile::HasOwnFileType() const
{
    return m_baseFields[kFileType].GetString() == m_fileType;
}

int MTypedHeaderFile::MeasureHeader()
{
    m_baseFields[kFileType].SetString(m_fileType);
    m_baseFields[kVersion].SetFloat(m_version);
    // The size is printed at a fixed width, so any value serves for measuring.
    m_baseFields[kHeaderSize].SetUShort(kHeaderUnit);
    const size_t textLength = m_baseFields.GetTextLength() + m_fields.GetTextLength(m_endMarker);
    // Rounds up to whole units with at least 17 bytes to spare: 239 characters give 256, but 240
    // give 512.
    return static_cast<int>((textLength + kLeastPadding + kHeaderUnit - 1) / kHeaderUnit * kHeaderUnit);
}

// MeasureHeader() has to come first, as it also fills in file type and version.
bool MTypedHeaderFile::WriteHeaderText(int headerSize)
{
    m_baseFields[kHeaderSize].SetUShort(static_cast<uint16_t>(headerSize));
    return Seek(0) && m_baseFields.WriteText(*this) && m_fields.WriteText(*this, m_endMarker);
}

bool MTypedHeaderFile::WriteHeader()
{
    const int size = MeasureHeader();
    // The text leaves the stream at its own end, so the difference is exactly the padding.
    return WriteHeaderText(size) && WriteZeros(size - Tell());
}

void MTypedHeaderFile::ReadBaseFields(MFileStream& source)
{
    // Cleared first, so that a file without a header does not appear to have the previous one's
    // version.
    m_baseFields.ClearValues();
    const int64_t position = source.Tell();
    if (source.Seek(0))
        m_baseFields.ReadText(source, m_endMarker);
    source.Seek(position);
}

// Starts from the beginning again; the base fields' lines are unknown names to this list and are
// passed over.
void MTypedHeaderFile::ReadFields()
{
    m_fields.ClearValues();
    if (Seek(0))
        m_fields.ReadText(*this, m_endMarker);
}

HeaderStatus MTypedHeaderFile::ReadHeader()
{
    ReadBaseFields(*this);
    // A missing file type compares unequal too. On Invalid the format's own fields keep their
    // values and the stream its position.
    if (!HasOwnFileType() || !m_baseFields[kVersion].HasValue() || !m_baseFields[kHeaderSize].HasValue())
        return HeaderStatus::Invalid;

    ReadFields();
    // Also done for a newer version, so the caller can still try the data.
    Seek(GetHeaderSize());
    return GetFileVersion() > m_version ? HeaderStatus::Newer : HeaderStatus::Good;
}

float MTypedHeaderFile::ReadVersion(const MPathName& path)
{
    MFileStream other;
    // The other file is read into this object's base fields, so HasOwnFileType() can be asked
    // afterwards. When it cannot be opened either, the cleared fields give version 0.
    ReadBaseFields(!IsOpen() && other.OpenRead(path) ? other : *this);
    return GetFileVersion();
}
