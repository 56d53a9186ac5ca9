/*
 * The constructor compares the file under each second name with the version that the journal
 * noted, and the queries answer from what it found then, so a folder changed later needs a new
 * object. IsNothingUnder stands apart: it looks at the folder afresh and needs no old version to
 * match.
 */
#include "project/files/MJournalAsides.h"

#include "platform/FileSystem.h"
#include "project/files/JournalSettlement.h"

#include <algorithm>
#include <string_view>
#include <sys/stat.h>

namespace {

bool IsAnythingAt(const std::string& folder, const std::string& name)
{
    // lstat does not follow links, so even a link that leads nowhere counts as something.
    struct stat status = {};
    return !name.empty() && lstat(JournalSettlement::PathIn(folder, name).c_str(), &status) == 0;
}

} // namespace

MJournalAsides::MJournalAsides(const std::string& folder, const MSaveJournal::Contents& contents)
{
    using JournalSettlement::HoldsIn;
    for (const MSaveJournal::Replaced& entry : contents.replaced) {
        if (!entry.previous || !IsAnythingAt(folder, entry.aside))
            continue;
        if (!HoldsIn(folder, entry.aside, *entry.previous)) {
            m_keepsUnknownFiles = true;
            continue;
        }
        m_kept.push_back({entry.name, entry.aside});
        // Reached only once the old version is known to lie aside.
        if (!HoldsIn(folder, entry.name, *entry.previous) && !HoldsIn(folder, entry.name, entry.written))
            m_holdingNeither.push_back(entry.name);
    }
}

bool MJournalAsides::IsNothingUnder(const std::string& folder, const std::string& journal,
                                    const MSaveJournal::Contents& contents)
{
    // The name must end in ".journal": "a.journal" gives the stem "a-", which "a-1.aside" matches
    // and "ab-1.aside" does not.
    const std::string stem = journal.substr(0, journal.size() - std::string_view(".journal").size()) + "-";
    return std::ranges::none_of(
               ListFolder(folder),
               [&](const std::string& name) { return name.starts_with(stem) && name.ends_with(".aside"); })
           && std::ranges::none_of(contents.replaced,
                                   [&](const auto& entry) { return IsAnythingAt(folder, entry.aside); })
           && std::ranges::none_of(contents.removed,
                                   [&](const auto& entry) { return IsAnythingAt(folder, entry.aside); });
}

bool MJournalAsides::HoldsNeither(const MSaveJournal::Replaced& entry) const
{
    return std::ranges::find(m_holdingNeither, entry.name) != m_holdingNeither.end();
}
