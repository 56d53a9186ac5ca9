#include "core/io/FileNameText.h"

#include "platform/TextEncoding.h"

#include <utility>

namespace {

/// Of a character beyond ASCII that starts with `lead`; 0 for a byte that starts none.
size_t LengthOfLead(unsigned char lead)
{
    return lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
}

/// The C1 controls U+0080 to U+009F are the only characters beyond ASCII that a name should not hold.
bool IsControl(std::string_view character)
{
    constexpr unsigned char kC1Lead = 0xC2;
    constexpr unsigned char kLastC1Trail = 0x9F;
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == kC1Lead
           && static_cast<unsigned char>(character[1]) <= kLastC1Trail;
}

bool IsPlain(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// What stands in the name for the character at the start of `text`, and how many bytes of `text` it takes.
std::pair<std::string_view, size_t> CleanCharacter(std::string_view text, std::string_view signs)
{
    constexpr std::string_view kBlank = " ";
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        const bool keeps = IsPlain(text.front()) || signs.find(text.front()) != std::string_view::npos;
        return {keeps ? text.substr(0, 1) : kBlank, 1};
    }
    const std::string_view character = text.substr(0, LengthOfLead(lead));
    if (character.empty() || !IsValidUtf8(character))
        // One byte only, so that a broken sequence takes no sound character with it.
        return {kBlank, 1};
    return {IsControl(character) ? kBlank : character, character.size()};
}

} // namespace

std::string CleanNameText(std::string_view text, std::string_view signs, size_t maximum, size_t maximumBytes)
{
    std::string name;
    for (size_t i = 0, taken = 0; i < text.size() && taken < maximum; ++taken) {
        const auto [character, length] = CleanCharacter(text.substr(i), signs);
        if (name.size() + character.size() > maximumBytes)
            break;
        name += character;
        i += length;
    }
    return name;
}
