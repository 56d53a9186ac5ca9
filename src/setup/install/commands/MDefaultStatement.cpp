/*
 * Builds a directory from fields that each work on the result of those before, so they have to be
 * set in ascending order.
 */
#include "setup/install/commands/MDefaultStatement.h"

#include "setup/install/Monitor.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"

void MDefaultStatement::SetField(int index, const std::string& text)
{
    enum Field { kDirectory, kRegistryLocation, kSubDirectory };
    if (index == kDirectory) {
        m_directory = NativePath(text);
    } else if (index == kRegistryLocation) {
        ReadLocation(text);
    } else if (index == kSubDirectory) {
        // The sub-directory is resolved against the directory that the first two fields have left.
        m_directory = Resolve(MPathName::Directory(m_directory), MPathName::Directory(NativePath(text)))
                          .GetDirectory(false);
    }
}

void MDefaultStatement::ReadLocation(const std::string& location)
{
    const std::optional<RegistryHive> root = FindRegistryRoot(location);
    const size_t first = location.find('\\');
    if (!root) {
        MONITOR_ADD_TRACE("Incorrect 'Default' statement specified ! Need registry key !");
    } else if (first == std::string::npos) {
        MONITOR_ADD_TRACE("Incorrect 'Default' statement specified ! Need registry path !");
    } else {
        const size_t last = location.rfind('\\');
        const std::string name = location.substr(last + 1);
        // "HKLM\Software\App\Path" gives the key "Software\App" and the name "Path". With a single
        // backslash, as in "HKLM\App", "App" is both key and name.
        const std::string key = first == last ? name : location.substr(first + 1, last - first - 1);
        // Without a stored value the directory of the first field stays.
        if (const auto stored = ReadRegistry(*root, key, name))
            m_directory = NativePath(*stored);
    }
}
