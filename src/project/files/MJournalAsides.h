#pragma once

#include "project/files/MSaveJournal.h"

#include <string>
#include <vector>

/// What lies under the second names of a journal that its writer left (docs/formats/journal.md), and what
/// the files that it replaced hold beside them: what a journal that can be neither undone nor finished still
/// keeps, for the decision and for the message that says where the old versions are.
class MJournalAsides {
public:
    /// A file whose old version lies under its second name, as the journal noted it.
    struct Kept {
        std::string name;
        std::string aside;
    };

    MJournalAsides(const std::string& folder, const MSaveJournal::Contents& contents);

    /// Whether nothing at all lies under any of the second names of the journal of that name: none that it
    /// names, and none of its own kind that it does not, as one that was cut short might not. So no old
    /// version of a file that the save replaced or removes is there, and no file that it had taken aside to
    /// remove: such a journal can put nothing back, nor finish a removal that it had begun.
    [[nodiscard]] static bool IsNothingUnder(const std::string& folder, const std::string& journal,
                                             const MSaveJournal::Contents& contents);

    /// The old versions of replaced files that lie under their second names as the journal noted them, in
    /// its order.
    [[nodiscard]] const std::vector<Kept>& GetKept() const { return m_kept; }
    /// Whether a file lies under the second name of a replaced file that the journal cannot tell for its
    /// old version: one that it knows by its stamp alone in a copy of the folder, or that has changed.
    [[nodiscard]] bool KeepsUnknownFiles() const { return m_keepsUnknownFiles; }
    /// Whether the file holds neither the version that the save wrote nor the one that it replaced, while
    /// that old version lies under its second name: the folder cannot be told to be either save there, and
    /// only that second name keeps a version that the journal knows. Where the save did not take effect, it
    /// is that of the last save that was completed.
    [[nodiscard]] bool HoldsNeither(const MSaveJournal::Replaced& entry) const;

private:
    std::vector<Kept> m_kept;
    std::vector<std::string> m_holdingNeither;
    bool m_keepsUnknownFiles = false;
};
