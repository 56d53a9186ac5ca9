#include "core/io/FileNameText.h"

#include "platform/TextEncoding.h"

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

} // namespace

std::string CleanNameText(std::string_view text, std::string_view signs, size_t maximum)
{
    std::string name;
    for (size_t i = 0, taken = 0; i < text.size() && taken < maximum; ++taken) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            name += IsPlain(text[i]) || signs.find(text[i]) != std::string_view::npos ? text[i] : ' ';
            ++i;
            continue;
        }
        const std::string_view character = text.substr(i, LengthOfLead(lead));
        if (!character.empty() && IsValidUtf8(character)) {
            name += IsControl(character) ? std::string_view(" ") : character;
            i += character.size();
        } else {
            // One byte only, so that a broken sequence takes no sound character with it.
            name += ' ';
            ++i;
        }
    }
    return name;
}
