#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The fields of a GE Advantage image record that the import reads.
enum class AdvantageField {
    ExamType,
    Revision,
    FileName,
    FileSize,
    PatientName,
    HospitalName,
    MatrixX,
    MatrixY,
    ScanSpacing,
    SliceThickness,
    GantryTilt,
    Location,
    PixelSizeX,
    PixelSizeY,
    LocationRas,
    SeriesDescription,
};
inline constexpr size_t kAdvantageFieldCount = 16;

/// One line of a data dictionary: a field of an image record, placed relative to its parent field.
struct MAdvantageDictionaryEntry {
    std::string name;
    std::string parent;
    int64_t offset = 0;
};

/// Where the fields of one kind of image record lie, counted from the record's start.
struct MAdvantageFieldLayout {
    static constexpr int32_t kUnknownType = -1;

    int32_t recordType = kUnknownType;
    /// Empty for a field that the dictionary does not name.
    std::array<std::optional<int64_t>, kAdvantageFieldCount> offsets{};
};

/// Parses a data dictionary as the disc stores it: a first line that is skipped, then lines of five fields
/// separated by tabs (name, offset, two that are not used, parent name), up to the first zero byte.
[[nodiscard]] std::vector<MAdvantageDictionaryEntry> ParseAdvantageDictionary(std::span<const uint8_t> text);

/// The layout of the looked-up fields. A field's offset is its own plus that of its parent, the first entry
/// with the parent's name; a field whose parent is named but not there has no place.
[[nodiscard]] MAdvantageFieldLayout
MakeAdvantageLayout(const std::vector<MAdvantageDictionaryEntry>& entries);

/// The big-endian fields of one image record. A field that the layout does not place, or that does not lie
/// wholly inside the record, reads as zero or as an empty text.
class MAdvantageRecord {
public:
    MAdvantageRecord(std::span<const uint8_t> record, const MAdvantageFieldLayout& layout)
        : m_record(record)
        , m_layout(layout)
    {
    }

    [[nodiscard]] std::string Text(AdvantageField field, size_t size) const;
    [[nodiscard]] int16_t Short(AdvantageField field) const;
    [[nodiscard]] int32_t Long(AdvantageField field) const;
    [[nodiscard]] float Float(AdvantageField field) const;

private:
    /// The field's bytes, or empty when they are not all inside the record.
    [[nodiscard]] std::span<const uint8_t> Bytes(AdvantageField field, size_t size) const;

    std::span<const uint8_t> m_record;
    const MAdvantageFieldLayout& m_layout;
};
