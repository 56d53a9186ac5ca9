#include "setup/install/commands/MFileCommand.h"

#include "core/feedback/Messages.h"
#include "setup/install/FileCopy.h"
#include "setup/install/MInstallContext.h"
#include "setup/install/MShortcut.h"
#include "setup/install/Monitor.h"
#include "setup/system/SetupFiles.h"

#include <filesystem>

MFileCommand::MFileCommand(TargetBase base)
    : m_base(base)
{
}

MFileCommand::MFileCommand(const MPathName& source, const MPathName& target, std::string description)
    : m_description(std::move(description))
    , m_source(source)
    , m_target(target)
{
}

void MFileCommand::SetField(int index, const std::string& text)
{
    std::string* const fields[] = {&m_sourceText, &m_description, &m_folderLinkName, &m_desktopLinkName,
                                   nullptr,       &m_targetText,  &m_platforms};
    if (index < std::ssize(fields) && fields[index])
        *fields[index] = text;
    if (index == 0)
        m_targetText = text;
}

bool MFileCommand::PreProcess(const MInstallContext& context)
{
    if (m_source.IsEmpty()) {
        const auto source = context.variables.ExpandPath(m_sourceText);
        const auto target = context.variables.ExpandPath(m_targetText);
        if (!source || !target)
            return false;
        m_source = FindOnMedium(Resolve(context.sourceDirectory, *source));
        m_target = Resolve(context.GetDirectory(m_base), *target);
    }
    return IsAbsolute(m_target);
}

bool MFileCommand::Process(MInstallContext& context)
{
    return !context.system.Satisfies(m_platforms)
           || (Copy(context) && MakeFolderLink(context) && MakeDesktopLink(context));
}

bool MFileCommand::Copy(MInstallContext& context) const
{
    if (IsCopyOntoItself(m_source, m_target))
        return RefuseTarget(m_target.GetFullPath());
    const MPathName directory = m_target.GetFolder();
    if (!context.log.CreateDirectories(directory))
        return false;
    if (IsReadOnly(m_target.GetFullPath()) && !MakeTargetWritable())
        return false;

    const CopyResult result = CopyInstalledFile(m_source, m_target);
    if (result == CopyResult::NoSource)
        return RefuseSource(m_source.GetFullPath());
    if (result == CopyResult::NoTarget)
        return RefuseTarget(m_target.GetFullPath());
    return result == CopyResult::Done && context.log.AddFile(m_target);
}

bool MFileCommand::MakeTargetWritable() const
{
    namespace fs = std::filesystem;
    constexpr MMessageStyle kAskDefaultNo{MessageIcon::Question, MessageButtons::YesNo, 1};
    const std::string path = m_target.GetFullPath();
    if (MessageBoxf(kAskDefaultNo,
                    "The file '%s' already exists and is marked as read-only.\n"
                    "Do you want to overwrite this file ?",
                    path.c_str())
        != Answer::Yes)
        return false;

    std::error_code error;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, error);
    if (error)
        Errorf("Could not reset the read-only flag of file '%s' !", path.c_str());
    return !error;
}

bool MFileCommand::MakeFolderLink(MInstallContext& context) const
{
    return MakeLink(context, context.programFolder, m_folderLinkName, "Link [%s] created.");
}

bool MFileCommand::MakeDesktopLink(MInstallContext& context) const
{
    return !context.desktopIcons
           || MakeLink(context, context.desktopFolder, m_desktopLinkName, "Link [%s] on desktop created.");
}

bool MFileCommand::MakeLink(MInstallContext& context, const MPathName& folder, const std::string& name,
                            const char* report) const
{
    if (name.empty())
        return true;
    const MShortcut shortcut{name, m_target, m_target.GetDirectory()};
    const MPathName file = shortcut.GetFileIn(folder);
    const bool saved = shortcut.Save(file, context.log);
    MONITOR_ADD_REPORT(saved, report, file.GetFullPath().c_str());
    return !saved || context.log.AddLink(file);
}
