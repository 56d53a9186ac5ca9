#pragma once

#include <string>
#include <utility>

/// The name under which a glyph archive holds a character; empty for one that counts as a blank.
/// Archives ignore the case of names, hence the prefix of the small letters.
[[nodiscard]] inline std::string GlyphPartName(char character)
{
    constexpr std::pair<char, const char*> kSigns[] = {
        {'!', "exclam"}, {'#', "cardinal"}, {'$', "dollar"},  {'%', "percent"}, {'&', "and"},
        {'(', "lbrack"}, {')', "rbrack"},   {'*', "asterix"}, {'+', "plus"},    {'-', "hyphen"},
        {'.', "point"},  {'/', "slash"},    {':', "dpoint"},  {'<', "smaller"}, {'=', "equal"},
        {'>', "larger"}, {'_', "under"},
    };
    const std::string extension = ".stl";
    if (character >= 'a' && character <= 'z')
        return std::string{'s', character} + extension;
    if (character >= 'A' && character <= 'Z')
        return character + extension;
    if (character >= '0' && character <= '9')
        return std::string{'c', character} + extension;
    for (const auto& [sign, name] : kSigns) {
        if (sign == character)
            return name + extension;
    }
    return {};
}
