#include "project/files/MProjectLock.h"

#include "platform/FileSystem.h"
#include "platform/MProcess.h"

#include <charconv>

namespace {

constexpr std::string_view kMarkEnd = ".lock";

std::string MarkText()
{
    return std::to_string(CurrentProcessId()) + " " + HostName() + "\n";
}

/// Nothing for a file that is not a mark as Take() writes it.
std::optional<MProjectLock::Holder> ReadMark(const std::string& path)
{
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text)
        return std::nullopt;
    MProjectLock::Holder holder;
    const char* end = text->data() + text->size();
    const auto [next, error] = std::from_chars(text->data(), end, holder.process);
    if (error != std::errc() || next == end || *next != ' ' || holder.process <= 0)
        return std::nullopt;
    holder.host.assign(next + 1, end);
    while (!holder.host.empty() && (holder.host.back() == '\n' || holder.host.back() == '\r'))
        holder.host.pop_back();
    return holder;
}

bool IsThisProcess(const MProjectLock::Holder& holder)
{
    return holder.process == CurrentProcessId() && holder.host == HostName();
}

bool IsGone(const MProjectLock::Holder& holder)
{
    // A process of another computer cannot be asked, so it is taken to run.
    return holder.host == HostName() && !IsProcessRunning(holder.process);
}

/// The first running window other than this one whose mark in the folder begins with `prefix`.
std::optional<MProjectLock::Holder> FindOther(const std::string& folder, const std::string& prefix)
{
    for (const std::string& name : ListFolder(folder)) {
        if (!name.starts_with(prefix) || !name.ends_with(kMarkEnd))
            continue;
        const std::string path = MPathName::Directory(folder).WithFileName(name).GetFullPath();
        const std::optional<MProjectLock::Holder> holder = ReadMark(path);
        if (!holder || IsThisProcess(*holder))
            continue;
        if (IsGone(*holder))
            MPathName(path).Remove();
        else
            return holder;
    }
    return std::nullopt;
}

} // namespace

MPathName MProjectLock::PathFor(const MPathName& project)
{
    return project.WithFileName("." + project.GetFileName() + "." + HostName() + "-"
                                + std::to_string(CurrentProcessId()) + std::string(kMarkEnd));
}

std::optional<MProjectLock::Holder> MProjectLock::FindOtherHolder(const MPathName& project)
{
    return FindOther(project.GetDirectory(), "." + project.GetFileName() + ".");
}

std::optional<MProjectLock::Holder> MProjectLock::FindOtherHolderIn(const std::string& folder)
{
    return FindOther(folder, ".");
}

bool MProjectLock::Take(const MPathName& project)
{
    const MPathName path = PathFor(project);
    if (m_path == path)
        return true;
    Release();
    // One left by an earlier process with the same id is no other window's.
    if (path.Exists())
        path.Remove();
    if (!CreateNewFile(path.GetFullPath(), MarkText()))
        return false;
    m_path = path;
    return true;
}

void MProjectLock::Release()
{
    if (!m_path.IsEmpty())
        m_path.Remove();
    m_path = {};
}
