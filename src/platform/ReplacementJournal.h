#pragma once

#include "platform/FileSystem.h"

#include <optional>
#include <string>

/// What a save that must take effect at one moment learns of each file that MFile replaces for it, so that
/// it can put the old version back, or finish, after a failure or a kill. While one is set on the thread
/// (MReplacementScope), MFile keeps the old version of a replaced file aside under the name that the journal
/// gives it, instead of turning it into the backup or removing it; the journal does that once the save has
/// taken effect.
class MReplacementJournal {
public:
    struct Replacement {
        /// The file that is replaced, as MFile reaches it (a symbolic link resolved).
        std::string target;
        /// The file there now; nothing when the save creates it.
        std::optional<MFileStamp> previous;
        /// The new file, synced, under its temporary name.
        MFileStamp written;
        /// Where the old version goes once the save has taken effect; empty when it goes.
        std::string backup;
    };

    /// Notes the replacement before it happens, so that it lasts if the program dies next. Gives the name of
    /// the target's folder under which the old version is to be kept, or an empty name for a file that the
    /// journal does not take (MFile then replaces it as without one). False refuses the replacement.
    [[nodiscard]] virtual bool WillReplace(const Replacement& replacement, std::string& aside) = 0;

protected:
    MReplacementJournal() = default;
    MReplacementJournal(const MReplacementJournal&) = default;
    MReplacementJournal& operator=(const MReplacementJournal&) = default;
    ~MReplacementJournal() = default;
};

/// Sets the journal of this thread for as long as it lives, and puts the one before back.
class MReplacementScope {
public:
    explicit MReplacementScope(MReplacementJournal& journal);
    MReplacementScope(const MReplacementScope&) = delete;
    MReplacementScope& operator=(const MReplacementScope&) = delete;
    ~MReplacementScope();

    /// Nothing outside a scope.
    [[nodiscard]] static MReplacementJournal* Current();

private:
    MReplacementJournal* m_previous;
};
