#pragma once

#include "platform/FileDigest.h"
#include "platform/FileSystem.h"

#include <optional>
#include <string>

/// What a writer that must learn of each file before it takes its name is told: a save that takes effect at
/// one moment, which puts the old versions back or finishes after a failure or a kill, and the record of a
/// window, which tells the files that it made from the user's. It is handed to the file being written
/// (MFile::PlaceThrough); a file without one takes its name as the file layer alone decides.
class MFilePlacer {
public:
    struct Placement {
        /// The file that is replaced, as MFile reaches it (a symbolic link resolved).
        std::string target;
        /// The file there now; nothing when the file is new.
        std::optional<MFileStamp> previous;
        /// The new file, synced, under its temporary name.
        MFileStamp written;
        /// Where the old version goes once the save has taken effect; empty when it goes.
        std::string backup;
        /// What the file there now and the new file hold, for a placer that asks for them (WantsDigests);
        /// nothing where they are not asked for or cannot be read.
        std::optional<MFileDigest> previousDigest;
        std::optional<MFileDigest> writtenDigest;
    };

    /// Whether the placer tells versions by what they hold: the written file's digest is then taken before
    /// it is closed, and that of the file that it replaces (known already when this process wrote it).
    [[nodiscard]] virtual bool WantsDigests() const { return false; }

    /// Whether the placer's writer holds the lock of the file's folder exclusively, so that no other window
    /// of the program gives a name there meanwhile.
    [[nodiscard]] virtual bool HoldsFolder() const { return false; }

    /// Notes the file before it takes its name, so that the note lasts if the program dies next. Gives the
    /// name of the target's folder under which the old version is to be kept meanwhile, or an empty name for
    /// a file whose old version MFile turns into the backup or removes itself. False refuses the file, which
    /// then takes no name.
    [[nodiscard]] virtual bool WillPlace(const Placement& placement, std::string& aside) = 0;

protected:
    MFilePlacer() = default;
    MFilePlacer(const MFilePlacer&) = default;
    MFilePlacer& operator=(const MFilePlacer&) = default;
    ~MFilePlacer() = default;
};
