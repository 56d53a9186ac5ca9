#include "project/files/MProjectLock.h"

#include "platform/FileSystem.h"
#include "platform/MProcess.h"

#include <charconv>

namespace {

std::string MarkText()
{
    return std::to_string(CurrentProcessId()) + " " + HostName() + "\n";
}

/// Nothing for a file that is not a mark as Take() writes it.
std::optional<MProjectLock::Holder> ReadMark(const MPathName& path)
{
    const std::optional<std::string> text = ReadWholeFile(path.GetFullPath());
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

} // namespace

MPathName MProjectLock::PathFor(const MPathName& project)
{
    return project.WithFileName("." + project.GetFileName() + ".lock");
}

std::optional<MProjectLock::Holder> MProjectLock::FindOtherHolder(const MPathName& project)
{
    const std::optional<Holder> holder = ReadMark(PathFor(project));
    if (!holder || IsThisProcess(*holder) || IsGone(*holder))
        return std::nullopt;
    return holder;
}

bool MProjectLock::Take(const MPathName& project)
{
    const MPathName path = PathFor(project);
    if (m_path == path)
        return true;
    Release();
    const std::string fullPath = path.GetFullPath();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (CreateNewFile(fullPath, MarkText())) {
            m_path = path;
            return true;
        }
        // A mark that is not one, or whose process has gone, is taken over.
        const std::optional<Holder> holder = ReadMark(path);
        if (!IsFile(fullPath) || (holder && !IsGone(*holder) && !IsThisProcess(*holder)) || !path.Remove())
            return false;
    }
    return false;
}

void MProjectLock::Release()
{
    if (m_path.IsEmpty())
        return;
    if (const std::optional<Holder> holder = ReadMark(m_path); holder && IsThisProcess(*holder))
        m_path.Remove();
    m_path = {};
}
