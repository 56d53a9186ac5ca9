#include "setup/uninstall/MUninstaller.h"

#include "platform/FileSystem.h"
#include "setup/system/CRegistryKey.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"
#include "setup/system/ShellFolders.h"

#include <cerrno>
#include <unistd.h>

MUninstaller::MUninstaller(const MPathName& programDirectory, MProfileFile log, Progress progress)
    : m_programDirectory(programDirectory)
    , m_log(std::move(log))
    , m_progress(std::move(progress))
{
}

void MUninstaller::RemoveSeries(const char* series,
                                const std::function<void(const std::string&)>& remove) const
{
    const std::vector<std::string> paths = ReadSeries(m_log, "Components", series, 0);
    const auto total = static_cast<int>(paths.size());
    m_progress(0, total);
    for (int done = 0; const std::string& path : paths) {
        if (path.starts_with('/'))
            remove(path);
        m_progress(++done, total);
    }
}

void MUninstaller::RemoveFile(const std::string& path)
{
    if (unlink(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        m_failures.push_back(path);
}

void MUninstaller::RemoveDirectory(const std::string& path)
{
    if (!IsStandardFolder(path) && rmdir(path.c_str()) != 0 && errno != ENOTDIR && errno != ENOTEMPTY
        && IsFolder(path) && ListFolder(path).empty())
        m_failures.push_back(path);
}

bool MUninstaller::IsOwnFile(const MPathName& file) const
{
    return (file.GetFileName() == kUninstallerName || file.GetFileName() == kUninstallerPictureName)
           && IsSameFile(file.GetDirectory(), m_programDirectory.GetDirectory());
}

void MUninstaller::RemoveFiles()
{
    RemoveSeries("File", [this](const std::string& path) {
        if (IsOwnFile(path))
            m_ownFiles.push_back(path);
        else
            RemoveFile(path);
    });
}

void MUninstaller::RemoveShortcuts()
{
    RemoveSeries("Link", [this](const std::string& path) { RemoveFile(path); });
    RemoveSeries("Folder", [this](const std::string& path) { RemoveDirectory(path); });
}

void MUninstaller::RemoveUninstaller()
{
    constexpr int kSteps = 2;
    m_progress(0, kSteps);
    m_ownFiles.push_back(m_programDirectory.WithFileName(kUninstallerName).GetFullPath());
    for (const std::string& path : m_ownFiles) {
        if (m_failures.empty())
            RemoveFile(path);
    }
    m_progress(1, kSteps);
    if (m_failures.empty())
        RemoveRegistration();
}

void MUninstaller::RemoveRegistration() const
{
    // Without a name, the key would be that of all products.
    const std::string productName = m_log.GetString("Target", "Name");
    if (productName.find_first_not_of('\\') == std::string::npos)
        return;

    // The log does not tell which of the two the installer chose.
    const std::string path = UninstallKeyOf(productName);
    for (const RegistryHive root : {RegistryHive::LocalMachine, RegistryHive::CurrentUser}) {
        CRegistryKey key;
        if (key.Connect(root) && key.Open(path, KeyAccess::Full)) {
            key.DeleteValue(kDisplayNameValue);
            key.DeleteValue(kUninstallStringValue);
            key.DeleteKey(path);
            key.Flush();
        }
    }
}

void MUninstaller::RemoveDirectories()
{
    RemoveSeries("Dir", [this](std::string path) {
        RemoveDirectory(path);
        for (path.resize(path.rfind('/')); !path.empty() && !IsStandardFolder(path);
             path.resize(path.rfind('/')))
            rmdir(path.c_str());
    });
}

bool HasUninstallRights()
{
    constexpr char kProbeValue[] = "___DUMMY___";
    const std::string path = UninstallKeyOf("__Dummy__");
    if (!WriteRegistry(RegistryHive::LocalMachine, path, kProbeValue, "#####"))
        return false;
    if (CRegistryKey key; key.OpenOrCreatePath(path, RegistryHive::LocalMachine))
        key.DeleteValue(kProbeValue);
    return true;
}
