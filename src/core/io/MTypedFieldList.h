#pragma once

#include "core/io/MTypedValue.h"

#include <span>

class MFileStream;

/// One text for each field: "ushort : WIDTH", or "strl 3 LOW MID HIGH : QUALITY" for an option list. The
/// type words are undef, ubyte, byte, ushort, short, ulong, long, float, string and strl.
using FieldDescriptors = std::span<const char* const>;

/// The named, typed fields of a text header, in the order of their descriptors.
class MTypedFieldList {
public:
    explicit MTypedFieldList(FieldDescriptors descriptors);

    [[nodiscard]] const std::vector<std::string>& GetNames() const { return m_names; }
    MTypedValue& operator[](size_t index) { return m_values.at(index); }
    const MTypedValue& operator[](size_t index) const { return m_values.at(index); }
    /// The name must be one of the list's.
    MTypedValue& operator[](std::string_view name) { return m_values.at(IndexOf(name)); }
    const MTypedValue& operator[](std::string_view name) const { return m_values.at(IndexOf(name)); }
    void ClearValues();

    /// One line for each field that has a value, then the end marker's when one is given.
    [[nodiscard]] bool WriteText(MFileStream& stream, std::string_view endMarker = {}) const;
    [[nodiscard]] size_t GetTextLength(std::string_view endMarker = {}) const
    {
        return GetText(endMarker).size();
    }
    /// Takes the lines of its own fields up to the end marker, and leaves the stream's position as it was.
    void ReadText(MFileStream& stream, std::string_view endMarker);
    /// One word for each field, without names. False when the words run out.
    bool ReadValues(MFileStream& stream);

private:
    [[nodiscard]] size_t IndexOf(std::string_view name) const;
    [[nodiscard]] std::string GetText(std::string_view endMarker) const;

    std::vector<std::string> m_names;
    std::vector<MTypedValue> m_values;
};
