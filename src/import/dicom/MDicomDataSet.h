#pragma once

#include "core/io/MMemoryStream.h"

#include <map>
#include <set>

/// The group in the upper half, the element in the lower.
enum class DicomTag : uint32_t {
    MediaStorageClass = 0x0002'0002,
    TransferSyntax = 0x0002'0010,
    SpecificCharacterSet = 0x0008'0005,
    Modality = 0x0008'0060,
    SeriesDescription = 0x0008'103E,
    InstitutionName = 0x0008'0080,
    PatientName = 0x0010'0010,
    PatientId = 0x0010'0020,
    GantryTilt = 0x0018'1120,
    StudyUid = 0x0020'000D,
    SeriesUid = 0x0020'000E,
    SeriesNumber = 0x0020'0011,
    PatientOrientation = 0x0020'0020,
    ImagePosition = 0x0020'0032,
    ImageOrientation = 0x0020'0037,
    FrameOfReferenceUid = 0x0020'0052,
    SliceLocation = 0x0020'1041,
    SamplesPerPixel = 0x0028'0002,
    NumberOfFrames = 0x0028'0008,
    Rows = 0x0028'0010,
    Columns = 0x0028'0011,
    PixelSpacing = 0x0028'0030,
    BitsAllocated = 0x0028'0100,
    BitsStored = 0x0028'0101,
    PixelRepresentation = 0x0028'0103,
    PixelPaddingValue = 0x0028'0120,
    RescaleIntercept = 0x0028'1052,
    RescaleSlope = 0x0028'1053,
    SharedFunctionalGroups = 0x5200'9229,
    PerFrameFunctionalGroups = 0x5200'9230,
    PixelData = 0x7FE0'0010,
    Item = 0xFFFE'E000,
    ItemEnd = 0xFFFE'E00D,
    SequenceEnd = 0xFFFE'E0DD,
};

/// Where and how a file holds its pixels.
struct MDicomPixelData {
    int64_t offset = 0;
    uint32_t length = 0;
    uint8_t byteOrder = MByteOrder::kLittleEndian;
    bool isJpeg = false;
};

/// The short top-level elements of a DICOM file, up to its pixel data. What sequences hold is passed over.
/// A data set without file meta information is read when it is of an explicit syntax; an implicit one is
/// left to the reader of its older relative.
class MDicomDataSet {
public:
    enum class Status { Read, NotDicom, UnsupportedSyntax, NoPixelData, Directory };

    [[nodiscard]] Status Read(MFileStream& stream);

    /// A value of the default repertoire (a code string, number or UID), without the padding at its end.
    /// Empty when the element is missing.
    [[nodiscard]] std::string GetText(DicomTag tag) const;
    /// A person name (PN), decoded by the data set's Specific Character Set; empty when it is missing.
    [[nodiscard]] std::string GetPersonName(DicomTag tag) const;
    /// A text of the value representations LO, SH, ST, LT, UT or UC, decoded likewise.
    [[nodiscard]] std::string GetDecodedText(DicomTag tag) const;
    [[nodiscard]] bool Contains(DicomTag tag) const { return m_values.contains(tag); }
    /// The element came before the pixel data, whether its value was kept or passed over.
    [[nodiscard]] bool Appears(DicomTag tag) const { return m_tags.contains(tag); }
    /// The element is there and not empty.
    [[nodiscard]] bool Has(DicomTag tag) const { return !GetText(tag).empty(); }
    /// The values of a decimal string; none when one of them is no number.
    [[nodiscard]] std::vector<double> GetNumbers(DicomTag tag) const;
    [[nodiscard]] std::optional<double> GetNumber(DicomTag tag) const;
    [[nodiscard]] std::optional<uint16_t> GetWord(DicomTag tag) const;
    [[nodiscard]] const MDicomPixelData& GetPixelData() const { return m_pixels; }
    [[nodiscard]] bool IsImplicit() const { return m_encoding.implicit; }

    /// Explicit value representations whose length field is 32 bits wide, behind two reserved bytes.
    [[nodiscard]] static bool HasLongLength(std::string_view type);

    /// Joins the fragments of encapsulated pixel data. Nothing when one is cut short.
    [[nodiscard]] static std::optional<Bytes> ReadFragments(MFileStream& stream, int64_t offset);

private:
    struct Encoding {
        bool implicit = false;
        uint8_t byteOrder = MByteOrder::kLittleEndian;
    };
    struct Element {
        DicomTag tag{};
        uint32_t length = 0;
        bool unknownType = false;
    };

    [[nodiscard]] static std::optional<Element> ReadElement(MFileStream& stream, Encoding encoding);
    [[nodiscard]] static bool SkipNested(MFileStream& stream, const Element& parent, Encoding encoding,
                                         int depth);
    [[nodiscard]] bool ReadValue(MFileStream& stream, const Element& element);
    [[nodiscard]] bool ReadMetaGroup(MFileStream& stream);
    [[nodiscard]] bool StartBareDataSet(MFileStream& stream);
    [[nodiscard]] bool ApplyTransferSyntax();
    [[nodiscard]] std::string_view GetBytes(DicomTag tag) const;

    std::map<DicomTag, std::string> m_values;
    std::set<DicomTag> m_tags;
    Encoding m_encoding;
    MDicomPixelData m_pixels;
};
