#include "project/files/MSaveLedger.h"

#include "platform/FileFailures.h"
#include "platform/LockedFile.h"
#include "project/files/MProjectFile.h"
#include "project/files/MSaveJournal.h"

#include <algorithm>
#include <cerrno>
#include <utility>

bool MSaveLedger::Names::TakeGivenName(std::string_view name)
{
    const auto given =
        std::ranges::find_if(givenNames, [&](const MText& entry) { return std::string_view(entry) == name; });
    if (given == givenNames.end())
        return false;
    givenNames.erase(given);
    return true;
}

std::vector<MPathName> MSaveLedger::GetDroppedFiles(const MPathName& project,
                                                    const std::vector<MPathName>& inUse,
                                                    const std::vector<std::string>& kept) const
{
    // A name may have been given out again since it was dropped. Only the very file that the project read
    // or wrote under the name, unchanged since, is its own to remove: one that somebody put there or wrote
    // since stays.
    std::vector<MPathName> dropped;
    for (const MText& name : m_dropped) {
        const MPathName path = project.WithFileName(name);
        if (m_names.namedFiles.IsUnchangedSinceNoted(path) && std::ranges::find(inUse, path) == inUse.end()
            && std::ranges::find(kept, name) == kept.end()
            && std::ranges::find(dropped, path) == dropped.end())
            dropped.push_back(path);
    }
    return dropped;
}

void MSaveLedger::RemoveDroppedFiles(const MPathName& project, const std::vector<MPathName>& dropped)
{
    m_dropped.clear();
    if (dropped.empty())
        return;
    // A copy of the project file, under any name, still needs what it names; the previous version of this
    // very file, which the save has just made its backup, does not.
    const std::optional<std::vector<std::string>> namedElsewhere =
        ReadNamesOfFolder(project.GetDirectory(), {project, GetProjectBackupPath(project)});
    const std::optional<std::vector<std::string>> usedElsewhere =
        MProjectRecord::FindUsedElsewhere(project.GetDirectory());
    if (!namedElsewhere || !usedElsewhere)
        return;
    for (const MPathName& path : dropped) {
        const std::optional<MFileStamp> stamp = StampOfPlainFile(path.GetFullPath());
        // Taken aside and looked at there, so that only the very file goes (RemoveFileIfStill).
        if (stamp && m_names.namedFiles.IsUnchangedSinceNoted(path)
            && !IsAmongNames(*namedElsewhere, path.GetFileName())
            && std::ranges::find(*usedElsewhere, path.GetFileName()) == usedElsewhere->end())
            RemoveFileIfStill(path.GetFullPath(), *stamp);
    }
}

void MSaveLedger::Forget()
{
    m_dropped.clear();
    m_names.givenNames.clear();
    m_record.ForgetAll();
}

void MSaveLedger::StampFile(MPathName project, std::optional<MFileStamp> stamp) noexcept
{
    m_stamp = stamp;
    m_stampedPath = std::move(project);
}

void MSaveLedger::CopyStampFrom(const MSaveLedger& other)
{
    m_stampedPath = other.m_stampedPath;
    m_stamp = other.m_stamp;
}

bool MSaveLedger::HasChangedOnDisk(const MPathName& project) const
{
    if (!m_stamp || m_stampedPath != project)
        return false;
    const std::optional<MFileStamp> now = StampOf(project.GetFullPath());
    return now && *now != *m_stamp;
}

void MSaveLedger::NoteNamedFiles(const MPathName& project, const std::vector<MPathName>& paths)
{
    m_names.namedFiles.Clear();
    for (const MPathName& path : paths)
        m_names.namedFiles.Note(path);
    // The project file that was read named those too, which reading it dropped.
    for (const MText& name : m_dropped)
        m_names.namedFiles.Note(project.WithFileName(name));
}

bool MSaveLedger::ProveNamedFiles(const std::vector<MPathName>& paths, const Names& names)
{
    m_unprovenFiles = names.namedFiles.FindUnproven(paths);
    if (m_unprovenFiles.empty())
        return true;
    FileFailures::NoteSave(m_unprovenFiles.front().GetFullPath(), ENOENT);
    return false;
}

bool MSaveLedger::TakeRecord(const MPathName& project, std::vector<std::string> used)
{
    m_record.SetUsed(std::move(used));
    return m_record.Take(project);
}

void MSaveLedger::NoteWrittenFile(const MPathName& path, bool existedBefore, Names& names)
{
    names.namedFiles.Note(path);
    const bool isNoted =
        std::ranges::find(m_record.GetFiles(), path.GetFileName(), &MProjectRecord::File::name)
        != m_record.GetFiles().end();
    if (!existedBefore || isNoted)
        m_record.Note(path);
}

void MSaveLedger::ForgetSavedFiles(const std::string& folder, const std::vector<std::string>& named)
{
    if (m_record.GetFolder() != folder)
        return;
    std::vector<std::string> saved;
    for (const MProjectRecord::File& file : m_record.GetFiles()) {
        if (std::ranges::find(named, file.name) != named.end())
            saved.push_back(file.name);
    }
    for (const std::string& name : saved)
        m_record.Forget(name);
    // The save is done: an older version of a file that it wrote again is gone for good.
    m_record.ForgetChanged();
}

void MSaveLedger::DiscardUnsavedFiles()
{
    // A file that has been replaced since, or that a project file names by now, is no longer only ours. When
    // a file that may be a project cannot be read, nothing is removed, and the record stays for the next
    // window.
    const std::string folder = m_record.GetFolder();
    if (!folder.empty() && !MProjectRecord::RemoveUnneeded(folder, m_record.GetFiles(), {}))
        m_record.Leave();
    else
        m_record.Close();
    // A save of another window may have kept a file that it dropped while this window's project used it.
    if (!folder.empty())
        MSaveJournal::SettleAbandoned(folder);
}
