/*
 * Splits a path text into directory, name and extension, and joins them again for work on the file
 * system. Set() and WithFileName() keep the text as it is, while SetName(), SetExtension() and
 * SetFileName() filter it. When name and extension are both empty the path is a directory, and
 * Exists(), Remove() and GetFullPath() choose their branch by that. Copying goes through two file
 * streams, and temporary names are found by trying numbers until one is free.
 */
#include "core/io/MPathName.h"

#include "core/io/FileNameText.h"
#include "core/io/MFileStream.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MFileFaults.h"
#include "platform/SystemFacts.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr size_t kNone = std::string_view::npos;

// Dots pass in extensions alone; in a name they would blur where the extension begins.
std::string FilterName(std::string_view text, size_t maximum, bool allowDots)
{
    constexpr std::string_view kSigns = "&$%'-_@~!()?*";
    constexpr std::string_view kSignsAndDot = "&$%'-_@~!()?*.";
    return CleanNameText(text, allowDots ? kSignsAndDot : kSigns, maximum);
}

// A star ends the comparison with success, whatever follows it. "im?ge*" accepts "image01": five
// characters are compared, then the star is met. "im" accepts it too.
bool MatchesPattern(std::string_view text, std::string_view pattern)
{
    for (size_t i = 0; i < std::min(text.size(), pattern.size()) && pattern[i] != '*'; ++i) {
        if (pattern[i] != '?' && !EqualsIgnoringCase(text.substr(i, 1), pattern.substr(i, 1)))
            return false;
    }
    return true;
}

// Looks at the link itself, so a link whose target is gone still counts as taken.
bool IsTaken(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

} // namespace

bool MPathName::Set(std::string_view text, bool isDirectory)
{
    // The text may be a part of this very path.
    const std::string path(text);
    Clear();
    // Without a slash, npos + 1 wraps to 0 and the whole text is the file name. "/data/scan.vmr"
    // gives 6: directory "/data/", name "scan", extension ".vmr".
    const size_t nameStart = path.rfind('/') + 1;
    const std::string fileName = path.substr(nameStart);
    // The dot names are directories even without a closing slash, so "/data/.." goes into
    // m_directory whole.
    if (isDirectory || fileName == "." || fileName == "..") {
        m_directory = path;
    } else {
        m_directory = path.substr(0, nameStart);
        SplitFileName(fileName);
    }
    return !path.empty();
}

// Splits at the last dot: "a.tar.gz" becomes "a.tar" and ".gz", and ".profile" is all extension. A
// last dot that follows another dot does not split. Name and extension joined always give the file
// name back unchanged.
void MPathName::SplitFileName(std::string_view fileName)
{
    size_t dot = fileName.rfind('.');
    if (dot == kNone || (dot > 0 && fileName[dot - 1] == '.'))
        dot = fileName.size();
    m_name = fileName.substr(0, dot);
    m_extension = fileName.substr(dot);
}

void MPathName::SetName(std::string_view name, size_t maximum)
{
    m_name = FilterName(name, maximum, false);
}

void MPathName::SetExtension(std::string_view extension, size_t maximum)
{
    // The maximum applies before the dot is added, so "tmp" with a maximum of 3 still becomes
    // ".tmp".
    m_extension = FilterName(extension, maximum, true);
    if (!m_extension.empty() && !m_extension.starts_with('.'))
        m_extension.insert(0, ".");
    // Behind an empty name, dots alone would name a directory.
    if (m_name.empty() && m_extension.find_first_not_of('.') == kNone)
        m_extension.clear();
}

// Unlike SplitFileName() this splits at the first dot: "scan.001.vmr" becomes "scan" and
// ".001.vmr".
void MPathName::SetFileName(std::string_view fileName, size_t maximumName, size_t maximumExtension)
{
    // Copied because the text may view this path's own name, which SetName() overwrites before the
    // extension is taken.
    const std::string text(fileName);
    const size_t dot = text.find('.');
    SetName(text.substr(0, dot), maximumName);
    // An empty text is handed to both setters, while a text without a dot leaves the extension
    // alone.
    if (dot != kNone || text.empty())
        SetExtension(text.empty() ? text : text.substr(dot), maximumExtension);
}

std::string MPathName::GetFullPath() const
{
    return HasFileName() ? GetDirectory() + GetFileName() : m_directory;
}

// Trailing slashes are reduced to one or none, so "/data//" gives "/data/" or "/data". The root
// stays "/", and an empty directory stays empty, since a slash would turn a relative path into an
// absolute one.
std::string MPathName::GetDirectory(bool keepTrailingSeparator) const
{
    std::string directory = m_directory;
    while (directory.size() > 1 && directory.back() == '/')
        directory.pop_back();
    if (keepTrailingSeparator && !directory.empty() && directory != "/")
        directory += '/';
    return directory;
}

MPathName MPathName::WithExtension(std::string_view extension) const
{
    MPathName path = *this;
    path.SetExtension(extension);
    return path;
}

// Starts from the folder, so the old extension cannot carry over. A name like ".." comes back
// empty from LastPathComponent() and leaves a plain directory path.
MPathName MPathName::WithFileName(std::string_view fileName) const
{
    MPathName path = GetFolder();
    path.SplitFileName(LastPathComponent(fileName));
    return path;
}

MPathName MPathName::FindStoredFile(std::string_view storedName) const
{
    const std::string name = LastPathComponent(storedName);
    return WithFileName(FindNameIgnoringCase(m_directory, name).value_or(name));
}

// Name and extension are taken independently. "/a/b/x.txt" combined with "../c/y" gives
// "/a/c/y.txt": the directory is joined and normalised, the name replaced and the extension kept.
void MPathName::Combine(const MPathName& other)
{
    if (!other.m_name.empty())
        m_name = other.m_name;
    if (!other.m_extension.empty())
        m_extension = other.m_extension;

    if (m_directory.empty() || other.m_directory.starts_with('/'))
        m_directory = other.m_directory;
    else if (!other.m_directory.empty())
        m_directory = (fs::path(m_directory) / other.m_directory).lexically_normal().string();
}

bool MPathName::Compare(const MPathName& other, int components) const
{
    // A component that is not asked for counts as the same. Directories go through GetDirectory(),
    // so "/a" and "/a/" are equal.
    const auto same = [&](Component component, const std::string& first, const std::string& second) {
        return !(components & component)
               || (components & kIgnoreCase ? EqualsIgnoringCase(first, second) : first == second);
    };
    return same(kName, m_name, other.m_name) && same(kExtension, m_extension, other.m_extension)
           && same(kDirectory, GetDirectory(), other.GetDirectory());
}

bool MPathName::HasExtension(std::string_view extension) const
{
    return EqualsIgnoringCase(m_extension, extension);
}

bool MPathName::MatchName(std::string_view pattern) const
{
    // MatchesPattern() compares nothing for an empty text and would accept every pattern, so just
    // the bare star is let through.
    return m_name.empty() ? pattern == "*" : MatchesPattern(m_name, pattern);
}

bool MPathName::MatchExtension(std::string_view pattern) const
{
    return m_extension.empty() ? pattern == ".*" : MatchesPattern(m_extension, pattern);
}

bool MPathName::Matches(std::string_view namePattern, std::string_view extensionPattern) const
{
    return MatchName(namePattern) && MatchExtension(extensionPattern);
}

bool MPathName::Exists() const
{
    return HasFileName() ? IsFile(GetFullPath()) : IsFolder(m_directory);
}

bool MPathName::Remove() const
{
    std::error_code error;
    if (HasFileName()) {
        // fs::remove() would also delete an empty directory, so a folder under the file's name is
        // left alone.
        if (!IsFolder(GetFullPath()) && FileFaults::MayRemove())
            fs::remove(GetFullPath(), error);
    } else {
        // Without the trailing slash, as parent_path() of "/a/b/" would be "/a/b" again.
        fs::path folder = GetDirectory(false);
        // Climbs until a removal fails, which the first parent with other entries brings about. A
        // symbolic link to a directory also ends the climb.
        while (fs::is_directory(fs::symlink_status(folder, error)) && fs::remove(folder, error))
            folder = folder.parent_path();
    }
    // Looks again instead of trusting the calls above, so a file that was never there counts as
    // removed.
    return !IsTaken(GetFullPath());
}

bool MPathName::CreateDirectories() const
{
    return m_directory.empty() || CreateFolders(GetDirectory(false));
}

int64_t MPathName::GetFileSize() const
{
    MFile file;
    return HasFileName() && file.Open(GetFullPath(), FileMode::Read) ? file.GetLength() : -1;
}

bool MPathName::CopyFileFrom(const MPathName& source, MFilePlacer* placer) const
{
    if (IsSameFile(GetFullPath(), source.GetFullPath()))
        return true;
    MFileStream input;
    MFileStream output;
    return input.OpenRead(source) && output.OpenWrite(*this, placer) && output.CopyFrom(input)
           && output.Close();
}

// Has no shortcut for the same file: a source that is this path means the name is already in use,
// which must fail.
bool MPathName::CopyNewFileFrom(const MPathName& source, MFilePlacer* placer) const
{
    MFileStream input;
    MFileStream output;
    if (!input.OpenRead(source) || !output.OpenWrite(*this, placer))
        return false;
    output.MustBeNew();
    return output.CopyFrom(input) && output.Close();
}

bool MPathName::SetToProgramPath()
{
    return Set(ExecutablePath());
}

bool MPathName::SetToModulePath(const void* address)
{
    return Set(ModulePathOf(address));
}

bool MPathName::SetToCurrentDirectory()
{
    std::error_code error;
    return Set(fs::current_path(error).string(), true);
}

int MPathName::MakeTemporary(const std::string& folder, std::string_view prefix, std::string_view extension,
                             int start)
{
    static int sharedCounter = 1;
    // Refers to the static counter, which goes on from call to call, or to this call's own
    // parameter. With start 5 and "~kvt5.tmp" taken, number 6 is used and 7 returned.
    int& counter = start == kSharedCounter ? sharedCounter : start;

    const std::string stem(prefix.empty() ? "~kvt" : prefix);
    m_directory = folder.empty() ? ScratchFolder() : folder;
    do {
        SetName(stem + std::to_string(counter++));
        SetExtension(extension.empty() ? ".tmp" : extension);
    } while (IsTaken(GetFullPath()));
    return counter;
}

// Cuts at the first zero byte before looking for separators, so nothing behind it can supply the
// name. "C:\data\x.img" gives "x.img"; a text without separators is taken whole.
std::string LastPathComponent(std::string_view storedPath)
{
    storedPath = storedPath.substr(0, storedPath.find('\0'));
    const std::string_view name = storedPath.substr(storedPath.find_last_of("/\\") + 1);
    return std::string(name == "." || name == ".." ? "" : name);
}

MScratchFile::MScratchFile(std::string_view extension)
{
    m_path.MakeTemporary({}, {}, extension);
    // A failure shows when the owner opens the file.
    static_cast<void>(MFile().Open(m_path.GetFullPath(), FileMode::Scratch));
}
