#pragma once

#include "core/containers/MArray.h"

#include <optional>

class MProfileFile;

/// The library's entries of one class, no two of which match, and which of them is the default.
template <class Spec>
class MSpecList {
public:
    static constexpr int kNoDefault = -1;

    [[nodiscard]] const MArray<Spec>& GetEntries() const { return m_entries; }
    /// The first entry that matches; -1 when there is none.
    [[nodiscard]] int Find(const Spec& spec) const;
    /// False for a duplicate.
    bool Add(const Spec& spec);
    /// The default stays the same entry, or goes with it.
    bool Remove(const Spec& spec);

    [[nodiscard]] int GetDefaultIndex() const { return m_default; }
    [[nodiscard]] std::optional<Spec> GetDefault() const;
    /// The first entry stands in for one that is not listed. Answers the index.
    int SetDefault(const Spec& spec);

    void ReadEntries(const MProfileFile& file);
    void ReadDefault(const MProfileFile& file);
    /// Replaces the list's section.
    void Write(MProfileFile& file) const;

private:
    MArray<Spec> m_entries;
    int m_default = kNoDefault;
};
