#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class FieldType { Undef, UByte, Byte, UShort, Short, ULong, Long, Float, String, OptionList };

/// One value of a text header. Setters and getters convert between the number types as a cast would. To use
/// a text as a number, or a number as a text, is a programming error that ends the program.
class MTypedValue {
public:
    static constexpr size_t kLongestText = 79;

    explicit MTypedValue(FieldType type, std::vector<std::string> options = {});

    [[nodiscard]] FieldType GetType() const { return m_type; }
    [[nodiscard]] bool HasValue() const { return m_hasValue; }
    void Clear() { m_hasValue = false; }

    void SetUByte(uint8_t value) { SetNumber(value, "UBYTE"); }
    void SetUShort(uint16_t value) { SetNumber(value, "USHORT"); }
    /// In an option list this selects an option.
    void SetShort(int16_t value);
    void SetULong(uint32_t value) { SetNumber(value, "ULONG"); }
    void SetLong(int32_t value) { SetNumber(value, "LONG"); }
    void SetFloat(float value) { SetNumber(value, "FLOAT"); }
    void SetDouble(double value) { SetNumber(value, "DOUBLE"); }
    void SetString(std::string_view text);

    // Nothing when the value is not set.
    /// Of a text: its first byte.
    [[nodiscard]] std::optional<uint8_t> GetUByte() const;
    [[nodiscard]] std::optional<uint16_t> GetUShort() const { return GetInteger<uint16_t>("USHORT"); }
    /// Of an option list: the selected option.
    [[nodiscard]] std::optional<int16_t> GetShort() const;
    [[nodiscard]] std::optional<uint32_t> GetULong() const { return GetInteger<uint32_t>("ULONG"); }
    [[nodiscard]] std::optional<float> GetFloat() const;
    [[nodiscard]] std::optional<std::string> GetString() const;

    /// The stored form, always on one line; "DEFAULT" when the value is not set.
    [[nodiscard]] std::string ToText() const;
    /// "DEFAULT", and a text that is no number where one is due, leave the value as it is.
    void FromText(std::string_view storedText);

private:
    [[nodiscard]] bool IsNumber() const
    {
        return m_type != FieldType::String && m_type != FieldType::OptionList;
    }
    void SetNumber(double value, const char* typeName);
    [[nodiscard]] std::optional<double> GetNumber(const char* typeName) const;
    [[nodiscard]] std::optional<int64_t> GetWholeNumber(const char* typeName) const;
    template <class Integer>
    [[nodiscard]] std::optional<Integer> GetInteger(const char* typeName) const
    {
        const auto value = GetWholeNumber(typeName);
        return value ? std::optional(static_cast<Integer>(*value)) : std::nullopt;
    }

    FieldType m_type;
    bool m_hasValue = false;
    /// Holds every number type exactly, and the index of the selected option.
    double m_number = 0;
    std::string m_text;
    std::vector<std::string> m_options;
};

/// Whether two sizes, tilts or positions are one as far as older files can tell. Their writers kept three
/// decimals of each float, so that 0.488 from such a file and 0.48828125 from a newer one are the same pixel
/// size. Every comparison of values that may come from files of either age goes through here, so that the
/// images, volumes and plans of an older file go with those of a newer one as they did before.
[[nodiscard]] bool SameToThreeDecimals(double a, double b);
