#pragma once

#include "core/containers/MArray.h"
#include "core/text/Format.h"

class MFileStream;
class MPathName;

/// A UTF-8 string with the operations of names and messages, and with its stored form.
class MText : public std::string {
public:
    /// The number types that have a default format.
    enum class NumberKind { Int, Long, UnsignedLong, Short, UnsignedShort, Float, Double, Text };

    using std::string::string;
    MText() = default;
    MText(std::string text)
        : std::string(std::move(text))
    {
    }
    MText(std::string_view text)
        : std::string(text)
    {
    }
    /// Taken literally; null is the empty text.
    MText(const char* text)
        : std::string(text ? text : "")
    {
    }

    // Numbers in their default formats.
    explicit MText(int value);
    explicit MText(long value);
    explicit MText(unsigned long value);
    explicit MText(unsigned short value);
    explicit MText(float value);
    explicit MText(double value);
    static void SetDefaultFormat(NumberKind kind, std::string_view format);
    [[nodiscard]] static const std::string& GetDefaultFormat(NumberKind kind);

    void Format(const char* format, ...) M_PRINTF(2);
    void FormatV(const char* format, va_list arguments);

    void MakeUpper();
    void MakeLower();
    /// Keeps at most `count` characters.
    void Truncate(size_t count);
    /// Keeps the bytes first..last, both included.
    void Extract(int first, int last);
    void Trim(bool leading = true, bool trailing = true);
    bool ReplaceFirst(std::string_view pattern, std::string_view replacement);
    /// Shortens a path to about `maximum` characters by leaving out its upper folders.
    void SetAbbreviatedPath(std::string_view path, size_t maximum, bool isDirectory = false);

    /// A 16-bit length and that many bytes of stored text.
    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);

    bool WriteProfile(const MPathName& file, std::string_view section, std::string_view key) const;
    /// True when the value is not empty.
    bool ReadProfile(const MPathName& file, std::string_view section, std::string_view key);
};

template <>
struct std::hash<MText> : std::hash<std::string> {
};

using MTextArray = MArray<MText>;

/// Walks the tokens of a text, which must outlive it.
class MTextTokenizer {
public:
    explicit MTextTokenizer(std::string_view text)
        : m_text(text)
    {
    }

    /// Passes over the characters of `skip`, then takes all up to the next delimiter, which stays unread.
    /// Nothing at the end of the text.
    [[nodiscard]] std::optional<std::string_view> NextToken(std::string_view delimiters,
                                                            std::string_view skip = {});
    void Reset() { m_cursor = 0; }

private:
    std::string_view m_text;
    size_t m_cursor = 0;
};
