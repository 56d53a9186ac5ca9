#include "setup/install/commands/MIniCommand.h"

#include "core/text/MText.h"
#include "setup/install/MInstallContext.h"
#include "setup/install/Monitor.h"
#include "setup/system/SetupFiles.h"

void MIniCommand::SetField(int index, const std::string& text)
{
    std::string* const fields[] = {&m_file, &m_section, &m_key, &m_value};
    if (index < std::ssize(fields))
        *fields[index] = text;
}

bool MIniCommand::Process(MInstallContext& context)
{
    const auto name = context.variables.ExpandPath(m_file);
    if (!name)
        return false;
    const MPathName file = Resolve(context.windowsDirectory, *name);
    const std::string section = context.variables.Expand(m_section);
    const std::string key = context.variables.Expand(m_key);
    const MText value = context.variables.Expand(m_value);

    const bool placed = file.GetFolder() != context.windowsDirectory || file.CreateDirectories();
    const bool written = placed && value.WriteProfile(file, section, key);
    MONITOR_ADD_REPORT(written, "Adding ini value [%s] to item [%s] under chapter [%s] to file [%s]",
                       value.c_str(), key.c_str(), section.c_str(), file.GetFullPath().c_str());
    return context.log.AddIni("Add", value, key, section, file.GetFullPath()) && written;
}
