/*
 * Reads and changes the values of one open key in one hive. Connect() comes first, then Open() or
 * Create(), then the work on values; a step taken too early fails with EBADF. The checks run
 * through Record() in short-circuit chains, so the code that remains is that of the first failure.
 */
#include "setup/system/CRegistryKey.h"

#include "setup/system/SetupFiles.h"

bool CRegistryKey::Record(bool succeeded, int error)
{
    m_result = succeeded ? 0 : error;
    return succeeded;
}

bool CRegistryKey::CheckWritable()
{
    return Record(m_key.has_value(), EBADF) && Record(m_access == KeyAccess::Full, EACCES);
}

bool CRegistryKey::Connect(RegistryHive root)
{
    // Drops the open key, its access and the last result too, so nothing of an earlier hive
    // carries over.
    Close();
    m_hive.emplace(root);
    return true;
}

bool CRegistryKey::Open(std::string_view path, KeyAccess access)
{
    // A write-protected hive file hinders only full access; reading skips that test.
    if (!Record(m_hive.has_value(), EBADF) || !Record(m_hive->HasKey(path), ENOENT)
        || !Record(access == KeyAccess::Read || !IsReadOnly(m_hive->GetFilePath()), EACCES))
        return false;
    m_key = path;
    m_access = access;
    return true;
}

bool CRegistryKey::Create(std::string_view path)
{
    // Ends in Open(), so the new key is open for writing at once.
    return Record(m_hive.has_value(), EBADF) && Record(!path.empty(), EINVAL)
           && Record(!IsReadOnly(m_hive->GetFilePath()), EACCES) && Record(m_hive->CreateKey(path), EIO)
           && Open(path, KeyAccess::Full);
}

bool CRegistryKey::OpenOrCreatePath(std::string_view path, RegistryHive root)
{
    // A key implies its upper levels, and a hive can be written as a whole or not at all.
    return Connect(root) && Create(path);
}

std::optional<std::string> CRegistryKey::GetString(std::string_view name)
{
    if (!Record(m_key.has_value(), EBADF))
        return std::nullopt;
    auto text = m_hive->GetValue(*m_key, name);
    Record(text.has_value(), ENOENT);
    return text;
}

bool CRegistryKey::SetString(std::string_view name, std::string_view text)
{
    return CheckWritable() && Record(m_hive->SetValue(*m_key, name, text), EIO);
}

bool CRegistryKey::DeleteValue(std::string_view name)
{
    return CheckWritable() && Record(m_hive->DeleteValue(*m_key, name), EIO);
}

bool CRegistryKey::DeleteKey(std::string_view name)
{
    // "A\\B\\C" opens "A\\B" and then deletes "C" in it. The parent stays open afterwards, in
    // place of the key that was open before.
    if (const size_t separator = name.rfind('\\'); separator != std::string_view::npos)
        return Open(name.substr(0, separator), KeyAccess::Full) && DeleteKey(name.substr(separator + 1));
    if (!CheckWritable() || !Record(!name.empty(), EINVAL))
        return false;
    const std::string path = *m_key + "\\" + std::string(name);
    return Record(m_hive->GetSubKeys(path).empty(), ENOTEMPTY) && Record(m_hive->DeleteKey(path), EIO);
}

bool CRegistryKey::Flush()
{
    return Record(m_key.has_value(), EBADF);
}
