// What MProject removes of interrupted saves and imports, and of its own files that nothing names.

#include "platform/FileSystem.h"
#include "project/MProject.h"
#include "project/files/MSaveJournal.h"

namespace {

std::vector<std::string> NamesOf(const std::vector<MPathName>& paths)
{
    std::vector<std::string> names;
    for (const MPathName& path : paths)
        names.push_back(path.GetFileName());
    return names;
}

} // namespace

bool MProject::TakeRecord()
{
    if (m_path.IsEmpty())
        return false;
    RecordUsedFiles();
    return m_record.Take(m_path);
}

void MProject::RecordUsedFiles()
{
    std::vector<MPathName> used = GetWrittenFiles();
    // The first is the project file itself.
    used.erase(used.begin());
    m_record.SetUsed(NamesOf(used));
}

void MProject::RemoveLeftovers() const
{
    const std::string folder = m_path.GetDirectory();
    if (folder.empty())
        return;
    // A save that was cut short is settled first: undone, its new files go, or finished, its old ones go.
    MSaveJournal::SettleAbandoned(folder);
    RemoveAbandonedSaves(folder);
    MProjectRecord::RemoveAbandoned(folder, NamesOf(GetWrittenFiles()));
}

void MProject::DiscardUnsavedFiles()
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

void MProject::NoteWrittenFile(const MPathName& path, bool existedBefore)
{
    m_namedFiles.Note(path);
    // A file that was there before may be named by a saved project; only a new one is surely this window's.
    const bool isNoted =
        std::ranges::find(m_record.GetFiles(), path.GetFileName(), &MProjectRecord::File::name)
        != m_record.GetFiles().end();
    if (!existedBefore || isNoted)
        m_record.Note(path);
}

void MProject::ForgetSavedFiles()
{
    if (m_record.GetFolder() != m_path.GetDirectory())
        return;
    const std::vector<std::string> named = NamesOf(GetWrittenFiles());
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
