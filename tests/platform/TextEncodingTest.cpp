/*
 * Checks the conversion of bytes in a named encoding to UTF-8, with accepted and refused input in
 * one table.
 */
#include "platform/TextEncoding.h"

#include <gmock/gmock.h>

namespace {

TEST(TextEncoding, ConvertsWhatTheSystemKnowsAndRefusesTheRest)
{
    struct Case {
        std::string_view bytes;
        std::string encoding;
        // Holds nothing where the conversion must be refused. That differs from empty text, which
        // is the proper result for empty input in a known encoding.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"\xC4\xE9\xEF", "ISO-8859-7", "\u0394\u03b9\u03bf"},
        {"\xBB\xEE", "ISO-8859-5", "\u041b\u044e"},
        {"\xBB\xB3", "EUC-JP", "\u5c71"},
        {"\x8F\xB0\xA1", "EUC-JP", "\u4e02"},
        {"\x81\x30\x81\x30", "GB18030", "\u0080"},
        {"\xD4", "SHIFT_JIS", "\uff94"},
        {"", "EUC-KR", ""},
        // Cut short, not of the encoding, and no encoding at all.
        {"\xBB", "EUC-JP", std::nullopt},
        {"\xC3\x28", "UTF-8", std::nullopt},
        {"abc", "NO-SUCH-ENCODING", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ConvertToUtf8(test.bytes, test.encoding), test.text) << test.encoding;
}

} // namespace
