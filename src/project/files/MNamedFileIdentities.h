#pragma once

#include "core/io/MPathName.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

/// The files that a project file names, each as the project last read or wrote it (its device and inode),
/// so that a save can prove before its commit that every file that it will name is still that very file:
/// another window may have deleted it, or put another in its place, or the folder may have moved.
class MNamedFileIdentities {
public:
    /// Takes the file as it is now; one that is not there is forgotten.
    void Note(const MPathName& path);
    /// The project names the file knowing that it is missing, as an image that could not be written.
    void ExpectMissing(const MPathName& path) { m_missing.insert(path.GetFullPath()); }
    void Clear()
    {
        m_files.clear();
        m_missing.clear();
    }

    /// Whether the file at the path is still the file noted, unchanged since (its device, inode, size and
    /// modification time): one that the project read or wrote as its own, and nobody has written since.
    [[nodiscard]] bool IsUnchangedSinceNoted(const MPathName& path) const;
    /// Those of the paths that are no plain file, or another file than the one noted. A path that was never
    /// noted only has to be a plain file.
    [[nodiscard]] std::vector<MPathName> FindUnproven(const std::vector<MPathName>& paths) const;

private:
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Noted {
        Identity identity;
        /// As it was then, for telling whether it has been written since.
        MFileStamp stamp;
    };
    std::map<std::string, Noted> m_files;
    std::set<std::string> m_missing;
};
