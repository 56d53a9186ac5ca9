/*
 * Keeps library entries in a list without duplicates, marks one of them as the default by its
 * index, and moves both to and from a profile file. ReadDefault checks the stored index against
 * the entries in the list, so ReadEntries has to run first. Find decides what counts as the same
 * entry, and adding, removing and choosing the default rest on it.
 */
#include "dental/library/MSpecList.h"

#include "dental/library/MImplantSpecs.h"
#include "platform/MProfileFile.h"

namespace {

constexpr char kDefaultKey[] = "Default";

// Keys count from 1: index 0 gives the prefix followed by 1.
std::string EntryKey(const CImplantSpec::Kind& kind, int index)
{
    return Sprintf("%s%d", kind.keyPrefix, index + 1);
}

} // namespace

template <class Spec>
int MSpecList<Spec>::Find(const Spec& spec) const
{
    const auto found =
        std::ranges::find_if(m_entries, [&](const Spec& entry) { return entry.Matches(spec); });
    return found == m_entries.end() ? -1 : static_cast<int>(found - m_entries.begin());
}

template <class Spec>
bool MSpecList<Spec>::Add(const Spec& spec)
{
    if (Find(spec) >= 0)
        return false;
    m_entries.Add(spec);
    return true;
}

template <class Spec>
bool MSpecList<Spec>::Remove(const Spec& spec)
{
    const int index = Find(spec);
    if (!m_entries.RemoveAt(index))
        return false;
    // With default 3, removing entry 1 makes it 2, removing entry 3 leaves no default, and
    // removing entry 5 changes nothing.
    if (index <= m_default)
        m_default = index == m_default ? kNoDefault : m_default - 1;
    return true;
}

template <class Spec>
std::optional<Spec> MSpecList<Spec>::GetDefault() const
{
    return m_default == kNoDefault ? std::nullopt : std::optional(m_entries[m_default]);
}

template <class Spec>
int MSpecList<Spec>::SetDefault(const Spec& spec)
{
    // Find answers -1 for an unlisted entry, which becomes index 0.
    m_default = m_entries.empty() ? kNoDefault : std::max(Find(spec), 0);
    return m_default;
}

template <class Spec>
void MSpecList<Spec>::ReadEntries(const MProfileFile& file)
{
    // One entry serves for all, because a line may leave out what it shares with the line before.
    Spec entry;
    // The first key that does not read ends the loop, so the numbers in a file must run without a
    // gap.
    for (int index = 0; entry.ReadProfile(EntryKey(Spec::kKind, index), file); ++index)
        Add(entry);
}

template <class Spec>
void MSpecList<Spec>::ReadDefault(const MProfileFile& file)
{
    const int index = file.GetInt(Spec::kKind.section, kDefaultKey, kNoDefault);
    m_default = index >= 0 && index < m_entries.GetCount() ? index : kNoDefault;
}

template <class Spec>
void MSpecList<Spec>::Write(MProfileFile& file) const
{
    // Without this, a list that has become shorter would leave its old last entries in the file,
    // and ReadEntries would take them up again.
    file.RemoveSection(Spec::kKind.section);
    file.SetInt(Spec::kKind.section, kDefaultKey, static_cast<uint32_t>(m_default));
    for (int index = 0; index < m_entries.GetCount(); ++index)
        m_entries[index].WriteProfile(EntryKey(Spec::kKind, index), file);
}

// The member definitions are visible only in this source file, so a further kind of entry needs
// its own line here to link.
template class MSpecList<CFixtureSpec>;
template class MSpecList<CAbutmentSpec>;
template class MSpecList<CGoldCylinderSpec>;
