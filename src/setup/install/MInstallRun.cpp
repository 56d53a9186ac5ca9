#include "setup/install/MInstallRun.h"

#include "platform/FileSystem.h"
#include "setup/install/MInstallContext.h"
#include "setup/install/Monitor.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"

bool MInstallRun::Run()
{
    m_context.SetVariables();
    AppendCommands(m_context.commands.infScripts, ReadSeries(m_context.profile, "Copy", "Inf"));
    const MPathName& main = m_context.mainDirectory;
    if (!IsAbsolute(main) || !m_context.log.MakeFolders(main)
        || !m_context.log.SetProductName(m_context.productName)
        || !m_context.log.SetPlaces(m_context.dataDirectory, m_context.programFolder))
        return false;
    if (ReadYes(m_context.profile, "General", "UnInstall"))
        AddUninstaller();

    const bool done = MakeFolders() && MakeDirectories() && MakeBackups() && CopyFiles() && MakeLinks()
                      && RunInfScripts() && RunUpdates() && WriteSettings();
    return LogSettingsFolders() && done;
}

bool MInstallRun::LogSettingsFolders()
{
    return std::ranges::all_of(m_context.missingSettingsFolders, [this](const std::string& folder) {
        return !IsFolder(folder) || m_context.log.AddMadeFolder(MPathName::Directory(folder));
    });
}

void MInstallRun::AddUninstaller()
{
    MCommandSet& commands = m_context.commands;
    const MPathName& main = m_context.mainDirectory;
    for (const char* name : {kUninstallerName, kUninstallerPictureName}) {
        commands.files.emplace_back(m_context.sourceDirectory.FindStoredFile(name), main.WithFileName(name),
                                    "UnInstallation Program");
    }
    const RegistryHive root = m_context.commonScope ? RegistryHive::LocalMachine : RegistryHive::CurrentUser;
    const std::string key = UninstallKeyOf(m_context.productName);
    commands.registryValues.emplace_back(root, key, kDisplayNameValue, m_context.productName);
    commands.registryValues.emplace_back(root, key, kUninstallStringValue,
                                         main.WithFileName(kUninstallerName).GetFullPath());
}

void MInstallRun::BeginPhase(const char* status, size_t steps)
{
    if (status) {
        m_display.ShowStatus(status);
        m_display.ShowPaths({}, {});
    }
    m_done = 0;
    m_total = static_cast<int>(steps);
    m_display.ShowProgress(m_done, m_total);
}

void MInstallRun::Step()
{
    m_display.ShowProgress(++m_done, m_total);
}

template <class Command, class Show>
bool MInstallRun::RunList(std::vector<Command>& list, FailureTexts texts, Input input, Show show)
{
    for (unsigned long index = 0; index < list.size() && !m_context.cancelled; ++index) {
        Command& command = list[index];
        if (!command.PreProcess(m_context)) {
            MONITOR_ADD_REPORT(false, texts.preparing, index);
            return false;
        }
        show(command);
        if (!command.Process(m_context)) {
            MONITOR_ADD_REPORT(false, texts.processing, index);
            return false;
        }
        if (input == Input::LetIn)
            m_display.LetUserIn();
    }
    return !m_context.cancelled;
}

bool MInstallRun::MakeFolders()
{
    BeginPhase("Creating target Folders", m_context.commands.folders.size());
    return RunList(m_context.commands.folders,
                   {"Pre-Processing folder commando %lu", "Processing folder commando %lu"}, Input::HeldBack,
                   [this](const MFolderCommand&) { Step(); });
}

bool MInstallRun::MakeDirectories()
{
    BeginPhase("Creating target Directories", m_context.commands.directories.size());
    return RunList(m_context.commands.directories,
                   {"Pre-Processing directory commando %lu", "Processing directory commando %lu"},
                   Input::HeldBack, [this](const MDirCommand&) { Step(); });
}

bool MInstallRun::MakeBackups()
{
    const auto show = [this](const MBackupCommand& command) {
        m_display.ShowStatus("Making File Backup");
        m_display.ShowPaths(command.GetFile().GetFullPath(), command.GetCopy().GetFullPath());
        m_display.ShowProgress(m_done++, m_total);
    };
    BeginPhase(nullptr, m_context.commands.backups.size());
    return RunList(m_context.commands.backups,
                   {"Pre-Processing backup commando %lu", "Processing backup commando %lu"}, Input::LetIn,
                   show);
}

bool MInstallRun::CopyFiles()
{
    const auto show = [this](const MFileCommand& command) {
        m_display.ShowStatus("Copying " + command.GetDescription());
        m_display.ShowPaths(command.GetSource().GetFullPath(), command.GetTarget().GetFullPath());
        Step();
    };
    BeginPhase(nullptr, m_context.commands.files.size());
    return RunList(m_context.commands.files,
                   {"Pre-Processing file commando %lu", "Processing file commando %lu"}, Input::LetIn, show);
}

bool MInstallRun::MakeLinks()
{
    const auto show = [this](const MLinkCommand& command) {
        m_display.ShowPaths(command.GetLocation(), command.GetTarget());
        Step();
    };
    BeginPhase("Creating file links", m_context.commands.links.size());
    return RunList(m_context.commands.links,
                   {"Pre-Processing link commando %lu", "Processing link commando %lu"}, Input::LetIn, show);
}

bool MInstallRun::RunInfScripts()
{
    const auto show = [this](MInfCommand& command) {
        command.SetProgress(std::bind_front(&MRunDisplay::ShowProgress, &m_display));
    };
    m_display.ShowStatus("Processing INF scripts");
    m_display.ShowPaths({}, {});
    return RunList(m_context.commands.infScripts,
                   {"Pre-Processing INF commando %lu", "Processing INF commando %lu"}, Input::LetIn, show);
}

bool MInstallRun::RunUpdates()
{
    const auto show = [this](const MExecuteCommand& command) {
        m_display.ShowPaths(command.GetProgram(), {});
        Step();
    };
    BeginPhase("Executing updates", m_context.commands.programs.size());
    return RunList(m_context.commands.programs,
                   {"Pre-Processing execute command %lu", "Processing execute command %lu"}, Input::LetIn,
                   show);
}

bool MInstallRun::WriteSettings()
{
    MCommandSet& commands = m_context.commands;
    const auto step = [this](const MInstallCommand&) { Step(); };
    BeginPhase("Cleaning Up", commands.registryValues.size() + commands.profileEntries.size());
    return RunList(commands.registryValues,
                   {"Pre-Processing registry commando %lu", "Processing registry commando %lu"},
                   Input::HeldBack, step)
           && RunList(commands.profileEntries,
                      {"Pre-Processing INI commando %lu", "Processing INI commando %lu"}, Input::HeldBack,
                      step);
}
