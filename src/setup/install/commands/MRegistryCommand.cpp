#include "setup/install/commands/MRegistryCommand.h"

#include "setup/install/MInstallContext.h"
#include "setup/install/Monitor.h"
#include "setup/system/RegistryValues.h"

MRegistryCommand::MRegistryCommand(RegistryHive root, std::string key, std::string name, std::string text)
    : m_root(root)
    , m_key(std::move(key))
    , m_name(std::move(name))
    , m_text(std::move(text))
{
}

bool MRegistryCommand::Process(MInstallContext& context)
{
    const bool written = WriteRegistry(m_root, m_key, m_name, m_text);
    MONITOR_ADD_REPORT(written, "Adding registration item [%s] to [%s]", m_name.c_str(), m_key.c_str());
    return context.log.AddRegistry(m_root, m_key, m_name, false) && written;
}
