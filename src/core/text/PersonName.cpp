/*
 * Turns a stored name into one line for display. One spelling is chosen first, then cut into
 * components, which are trimmed, sorted into parts and joined again in reading order. For example,
 * "Family^Given^^Dr" becomes "Family, Dr Given".
 */
#include "core/text/PersonName.h"

#include "core/text/Format.h"

#include <algorithm>

namespace {

// In the order of the stored components, since their index selects the part.
enum NamePart { kFamily, kGiven, kMiddle, kPrefix, kSuffix, kPartCount };

std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void AppendWord(std::string& words, std::string_view word)
{
    if (word.empty())
        return;
    if (!words.empty())
        words += ' ';
    words += word;
}

std::string_view FirstSpelling(std::string_view stored)
{
    for (const std::string_view spelling : Split(stored, '=')) {
        // A spelling of nothing but carets and blanks counts as empty, so "^^=A^B" gives "A^B".
        // The views point into `stored`, not into the list from Split, and so outlast the loop.
        if (spelling.find_first_not_of("^ ") != std::string_view::npos)
            return spelling;
    }
    return {};
}

} // namespace

std::string ShownPersonName(std::string_view stored)
{
    const std::string_view spelling = FirstSpelling(stored);
    const std::vector<std::string_view> components = Split(spelling, '^');
    if (components.size() < 2)
        return std::string(TrimBlanks(spelling));

    std::string parts[kPartCount];
    // Components beyond the suffix are no part of a name, but they are shown with it rather than lost.
    for (size_t i = 0; i < components.size(); ++i)
        AppendWord(parts[std::min<size_t>(i, kSuffix)], TrimBlanks(components[i]));

    std::string given;
    for (const NamePart part : {kPrefix, kGiven, kMiddle})
        AppendWord(given, parts[part]);
    std::string shown = parts[kFamily];
    for (const std::string* rest : {&given, &parts[kSuffix]}) {
        if (rest->empty())
            continue;
        // Without a family name the line must not begin with a comma.
        if (!shown.empty())
            shown += ", ";
        shown += *rest;
    }
    return shown;
}
