/*
 * Sorts images into sets as they are met and derives the names of each set and its files.
 * FindOrAdd() compares an image with the first image of one set after another and returns the
 * set's index and the image's running number, which the naming methods then take as arguments.
 * Sets are neither removed nor reordered, so these numbers stay valid as long as the list lives.
 */
#include "import/media/MImageSetList.h"

#include "core/text/Format.h"
#include "platform/TextEncoding.h"

namespace {

constexpr char kNamelessPatient[] = "Patient";
constexpr std::string_view kFolderSigns = "&$%'-_@~!()";
constexpr std::string_view kFileSigns = kFolderSigns.substr(1);
/// As many characters as the record keeps of a patient name.
constexpr size_t kLongestName = 80;

std::string OrNameless(std::string_view name)
{
    return std::string(Trimmed(name).empty() ? kNamelessPatient : Trimmed(name));
}

std::string Clean(std::string_view text, std::string_view signs)
{
    std::string name(text.substr(0, kLongestName));
    for (char& c : name) {
        const bool isPlain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!isPlain && signs.find(c) == std::string_view::npos)
            c = ' ';
    }
    return OrNameless(name);
}

} // namespace

MImageSetList::Place MImageSetList::FindOrAdd(const MImageInfo& info, const std::string& scan,
                                              const std::string& series)
{
    for (size_t index = 0; index < m_sets.size(); ++index) {
        // The counter holds the next free number: a new set starts with 1 because its first image
        // took 0, and the second image gets 1 and leaves 2.
        if (Set& set = m_sets[index]; !set.key.Differs(info) && set.scan == scan)
            return {static_cast<int>(index), set.counter++};
    }
    m_sets.push_back({info, scan, series, 1});
    return {GetCount() - 1, 0};
}

std::string MImageSetList::MakeSetFolderName(int set) const
{
    if (set < 0 || set >= GetCount())
        return {};
    const std::string name = CleanFolderName(m_sets[static_cast<size_t>(set)].key.patientName);
    return set == 0 ? name + ".pat" : Sprintf("%s %02d.pat", name.c_str(), set);
}

std::string MImageSetList::MakeImageFileName(int set, int image) const
{
    if (set < 0 || set >= GetCount())
        return {};
    return Sprintf("%s.%03d", CleanFileName(m_sets[static_cast<size_t>(set)].key.patientName).c_str(), image);
}

std::string MImageSetList::GetPatientName(int set) const
{
    if (set < 0 || set >= GetCount())
        return {};
    return OrNameless(m_sets[static_cast<size_t>(set)].key.patientName);
}

std::string MImageSetList::GetLabel(int set) const
{
    const std::string name = GetPatientName(set);
    // The name is empty only for an index beyond the list, since a blank patient name reads
    // "Patient". The series is then empty too, which skips the loop and keeps m_sets from being
    // indexed out of range.
    const std::string& series = name.empty() ? name : m_sets[static_cast<size_t>(set)].series;
    for (int other = 0; other < GetCount() && !series.empty(); ++other) {
        // Sets that share both name and series keep the plain name, as the series would not tell
        // them apart.
        if (GetPatientName(other) == name && m_sets[static_cast<size_t>(other)].series != series)
            return name + " (" + series + ")";
    }
    return name;
}

std::string MImageSetList::CleanFolderName(const std::string& name)
{
    return Clean(name, kFolderSigns);
}

std::string MImageSetList::CleanFileName(const std::string& name)
{
    return Clean(name, kFileSigns);
}
