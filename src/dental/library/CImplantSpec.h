#pragma once

#include "core/text/MText.h"

#include <array>
#include <span>

class MProfileFile;

/// An entry of the implant library: a brand, a type, and two or three numbers in millimetres or degrees.
class CImplantSpec {
public:
    /// Where a library file keeps the entries of one class.
    struct Kind {
        const char* section;
        const char* keyPrefix;
        size_t numberCount;
    };

    [[nodiscard]] const MText& GetBrand() const { return m_brand; }
    void SetBrand(MText brand) { m_brand = std::move(brand); }
    [[nodiscard]] const MText& GetType() const { return m_type; }
    void SetType(MText type) { m_type = std::move(type); }

    /// The library's equality: an empty brand or type matches any other.
    [[nodiscard]] bool Matches(const CImplantSpec& other) const;

    /// The fields with commas between them, as a library file holds them.
    [[nodiscard]] std::string GetText() const;
    /// Fields that the text does not reach stay as they are. False for an empty text.
    bool Parse(std::string_view text);
    /// 0 is the brand, 1 the type, and the numbers follow. An index beyond them does nothing.
    void SetField(size_t index, std::string_view text);

    void WriteProfile(std::string_view key, MProfileFile& file) const;
    /// False when the key is missing or empty.
    [[nodiscard]] bool ReadProfile(std::string_view key, const MProfileFile& file);

    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);

protected:
    using Numbers = std::array<float, 3>;

    CImplantSpec(const Kind& kind, MText brand, MText type, Numbers numbers);

    [[nodiscard]] float GetNumber(size_t index) const { return m_numbers[index]; }

private:
    [[nodiscard]] std::span<const float> GetNumbers() const
    {
        return {m_numbers.data(), m_kind->numberCount};
    }

    const Kind* m_kind;
    MText m_brand;
    MText m_type;
    Numbers m_numbers;
};
