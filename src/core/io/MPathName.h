#pragma once

#include "core/containers/MArray.h"

#include <cstdint>
#include <string>
#include <string_view>

class MFilePlacer;

/// A file or directory path, held as directory, name and extension. A path without name and extension is
/// a directory. Paths are never cut and compare exactly.
class MPathName {
public:
    /// The components that Compare() looks at.
    enum Component { kDirectory = 2, kName = 4, kExtension = 8, kAll = 14, kIgnoreCase = 0x1000 };

    MPathName() = default;
    MPathName(const std::string& text, bool isDirectory = false) { Set(text, isDirectory); }
    MPathName(const char* text) { Set(text); }
    [[nodiscard]] static MPathName Directory(const std::string& text) { return {text, true}; }

    /// False for an empty text.
    bool Set(std::string_view text, bool isDirectory = false);
    void Clear() { *this = {}; }
    [[nodiscard]] bool IsEmpty() const { return m_directory.empty() && !HasFileName(); }
    [[nodiscard]] bool HasFileName() const { return !m_name.empty() || !m_extension.empty(); }

    void SetDirectory(std::string_view directory) { m_directory = directory; }
    /// These three turn every character that is unsafe in a file name into a blank, so outside text may be
    /// given (CleanNameText). Letters of every script, digits and &$%'-_@~!()?* pass. Maxima count
    /// characters.
    void SetName(std::string_view name, size_t maximum = std::string::npos);
    void SetExtension(std::string_view extension, size_t maximum = std::string::npos);
    /// Splits at the first dot; without one the extension stays.
    void SetFileName(std::string_view fileName, size_t maximumName = std::string::npos,
                     size_t maximumExtension = std::string::npos);

    [[nodiscard]] std::string GetFullPath() const;
    [[nodiscard]] std::string GetDirectory(bool keepTrailingSeparator = true) const;
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    /// With its dot.
    [[nodiscard]] const std::string& GetExtension() const { return m_extension; }
    [[nodiscard]] std::string GetFileName() const { return m_name + m_extension; }

    /// This path without name and extension.
    [[nodiscard]] MPathName GetFolder() const { return Directory(m_directory); }
    [[nodiscard]] MPathName WithExtension(std::string_view extension) const;
    /// The file of that name in this path's directory. Only the last component of `fileName` counts (see
    /// LastPathComponent), and it is not filtered.
    [[nodiscard]] MPathName WithFileName(std::string_view fileName) const;
    /// The same for a name that was read from a file: when there is no such file, the only one whose name
    /// differs in case alone is taken.
    [[nodiscard]] MPathName FindStoredFile(std::string_view storedName) const;
    /// Takes the other's name and extension where it has them. Its directory replaces this one when it is
    /// absolute and continues it otherwise.
    void Combine(const MPathName& other);

    [[nodiscard]] bool Compare(const MPathName& other, int components) const;
    [[nodiscard]] bool IsSame(const MPathName& other) const { return Compare(other, kAll); }
    bool operator==(const MPathName& other) const { return IsSame(other); }
    /// Ignores case; `extension` has its dot.
    [[nodiscard]] bool HasExtension(std::string_view extension) const;
    /// Wildcard tests that ignore case and look only as far as the shorter of the two texts goes.
    [[nodiscard]] bool MatchName(std::string_view pattern) const;
    [[nodiscard]] bool MatchExtension(std::string_view pattern) const;
    [[nodiscard]] bool Matches(std::string_view namePattern, std::string_view extensionPattern) const;

    [[nodiscard]] bool Exists() const;
    /// Deletes the file. For a directory: removes it and then its parents, as long as they are empty.
    /// True when the file or directory is gone.
    bool Remove() const;
    /// True when the directory exists afterwards.
    [[nodiscard]] bool CreateDirectories() const;
    /// -1 when this is no readable file.
    [[nodiscard]] int64_t GetFileSize() const;
    /// Replaces this file atomically by a copy of the other, through the placer where there is one
    /// (MFile::PlaceThrough).
    [[nodiscard]] bool CopyFileFrom(const MPathName& source, MFilePlacer* placer = nullptr) const;
    /// As CopyFileFrom(), where no file has this name; false, with FileFailures noting EEXIST, where one has.
    [[nodiscard]] bool CopyNewFileFrom(const MPathName& source, MFilePlacer* placer = nullptr) const;

    bool SetToProgramPath();
    /// The loaded program or shared library that holds the address.
    bool SetToModulePath(const void* address);
    bool SetToCurrentDirectory();

    static constexpr int kSharedCounter = -1;
    /// Becomes the first free name of prefix and number, and returns the number after the one used. An
    /// empty folder means this process's private scratch folder.
    int MakeTemporary(const std::string& folder = {}, std::string_view prefix = {},
                      std::string_view extension = {}, int start = kSharedCounter);

private:
    void SplitFileName(std::string_view fileName);

    std::string m_directory;
    std::string m_name;
    std::string m_extension;
};

using MPathArray = MArray<MPathName>;

/// What follows the last "/" or "\" of a path from outside; empty when that is "." or "..".
[[nodiscard]] std::string LastPathComponent(std::string_view storedPath);

/// Names a new, empty file in the private scratch folder and deletes it again.
class MScratchFile {
public:
    explicit MScratchFile(std::string_view extension = {});
    MScratchFile(const MScratchFile&) = delete;
    MScratchFile& operator=(const MScratchFile&) = delete;
    ~MScratchFile() { m_path.Remove(); }

    [[nodiscard]] const MPathName& GetPath() const { return m_path; }

private:
    MPathName m_path;
};
