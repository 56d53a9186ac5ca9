#include "setup/install/commands/MLinkCommand.h"

#include "setup/install/MInstallContext.h"
#include "setup/install/MShortcut.h"
#include "setup/install/Monitor.h"
#include "setup/system/SetupFiles.h"

#include <QProcess>

namespace {

/// The text is split first, so that a directory with a blank in its name stays one argument.
std::vector<std::string> ExpandArguments(const std::string& text, const MVariableTable& variables)
{
    std::string joined;
    for (const QString& word : QProcess::splitCommand(QString::fromStdString(text))) {
        const bool isPath = word.startsWith('%') || word.startsWith('~');
        joined += (isPath ? NativePath(word.toStdString()) : word.toStdString()) + '\0';
    }
    const std::string expanded = variables.Expand(joined);
    const std::vector<std::string_view> arguments = Split(expanded, '\0');
    return {arguments.begin(), arguments.end() - 1};
}

} // namespace

void MLinkCommand::SetField(int index, const std::string& text)
{
    std::string* const fields[] = {&m_target, &m_location, &m_name, &m_argumentText};
    if (index < std::ssize(fields))
        *fields[index] = text;
    if (index == 0)
        m_name = text;
}

bool MLinkCommand::PreProcess(const MInstallContext& context)
{
    const auto target = context.variables.ExpandPath(m_target);
    const auto location = context.variables.ExpandPath(m_location);
    if (!target || !location)
        return false;
    m_target = *target;
    m_location = *location;
    m_name = context.variables.Expand(m_name);
    m_arguments = ExpandArguments(m_argumentText, context.variables);
    return true;
}

bool MLinkCommand::Process(MInstallContext& context)
{
    const MPathName target(m_target);
    const MShortcut shortcut{m_name, target, target.GetDirectory(false), m_arguments};
    const MPathName file = shortcut.GetFileIn(m_location);
    const bool saved = shortcut.Save(file, context.log);
    MONITOR_ADD_REPORT(saved, "Link [%s] created.", file.GetFullPath().c_str());
    return !saved || context.log.AddLink(file);
}
