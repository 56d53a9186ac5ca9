#pragma once

#include "core/io/MFileStream.h"
#include "core/io/MTypedFieldList.h"

enum class HeaderStatus {
    /// Not open, another file type, or without its base fields.
    Invalid = 0,
    /// Read, but of a later version than the program's.
    Newer = 1,
    Good = 2,
};

/// A binary file that starts with a readable header: FILE_TYPE, VERSION, HEADER_SIZE, the format's own
/// fields and an end marker, padded with zero bytes to a multiple of 256.
class MTypedHeaderFile : public MFileStream {
public:
    MTypedHeaderFile(float version, std::string fileType, std::string endMarker,
                     FieldDescriptors descriptors);

    /// The format's own fields.
    [[nodiscard]] MTypedFieldList& GetFields() { return m_fields; }
    [[nodiscard]] const MTypedFieldList& GetFields() const { return m_fields; }

    /// Both work from the start of the file and leave the stream at the data.
    [[nodiscard]] bool WriteHeader();
    [[nodiscard]] HeaderStatus ReadHeader();
    /// The version of the open file or, when the stream is closed, of the file at `path`; 0 when it has none.
    [[nodiscard]] float ReadVersion(const MPathName& path = {});

    /// Of the header that was last written or read.
    [[nodiscard]] int GetHeaderSize() const;
    [[nodiscard]] float GetFileVersion() const;

protected:
    // The steps of writing and reading, for a format that keeps more in its header or has other version
    // rules.
    /// The size that the text needs with its padding.
    [[nodiscard]] int MeasureHeader();
    /// After MeasureHeader(); without the padding.
    [[nodiscard]] bool WriteHeaderText(int headerSize);
    /// Of the base fields that ReadVersion() has read.
    [[nodiscard]] bool HasOwnFileType() const;
    void ReadFields();

private:
    void ReadBaseFields(MFileStream& source);

    float m_version;
    std::string m_fileType;
    std::string m_endMarker;
    MTypedFieldList m_baseFields;
    MTypedFieldList m_fields;
};
