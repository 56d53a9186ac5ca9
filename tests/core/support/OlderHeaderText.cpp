#include "core/support/OlderHeaderText.h"

#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEndLine = "HEADER_END\r\n";

std::string ThreeDecimals(const std::string& value)
{
    static const std::regex decimal(R"(\s*-?[0-9]+\.[0-9]+)");
    if (!std::regex_match(value, decimal))
        return value;
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%8.3f", std::strtod(value.c_str(), nullptr));
    return text.data();
}

} // namespace

void WriteWithThreeDecimals(const MPathName& path)
{
    const Bytes bytes = ReadBytes(path);
    const std::string file(bytes.begin(), bytes.end());
    const size_t end = file.find(kEndLine);
    ASSERT_NE(end, std::string::npos) << path.GetFullPath();
    std::string header;
    size_t unmeasured = 0;
    for (size_t line = 0; line < end;) {
        const size_t lineEnd = file.find(kLineEnd, line) + kLineEnd.size();
        const size_t tab = file.find('\t', line);
        ASSERT_LT(tab, lineEnd);
        const std::string name = file.substr(line, tab - line);
        header += name + '\t' + ThreeDecimals(file.substr(tab + 1, lineEnd - kLineEnd.size() - tab - 1));
        header += kLineEnd;
        // A distance volume places its labels after the rest of the header, which is measured without them.
        if (name == "LABEL_POS")
            unmeasured = lineEnd - line;
        line = lineEnd;
    }
    header += kEndLine;
    // Writers lay out what follows from the next multiple of 256 above the text and 15 bytes, so an older
    // writer laid out the same file where that multiple is the same.
    const auto measured = [&](size_t length) {
        constexpr size_t kHeaderStep = 256;
        constexpr size_t kLeastPadding = 16;
        return (length - unmeasured + kLeastPadding + kHeaderStep) / kHeaderStep * kHeaderStep;
    };
    ASSERT_EQ(measured(header.size()), measured(end + kEndLine.size()))
        << "an older writer laid out another file";
    ASSERT_LE(header.size(), end + kEndLine.size());
    header.resize(end + kEndLine.size(), '\0');
    const std::string written = header + file.substr(header.size());
    WriteBytes(path, {reinterpret_cast<const uint8_t*>(written.data()), written.size()});
}
