#include "platform/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

struct Held {
    int descriptor = -1;
    int holders = 0;
};

using FolderKey = std::pair<uint64_t, uint64_t>;

std::mutex g_mutex;
std::map<FolderKey, Held> g_held;

/// A child made by fork() would share the parent's locks through the descriptors that it inherits, and
/// keep them after the parent let go.
void ForgetHeldInChild()
{
    for (const auto& entry : g_held)
        close(entry.second.descriptor);
    g_held.clear();
}

[[maybe_unused]] const int g_forkHandler = pthread_atfork(nullptr, nullptr, ForgetHeldInChild);

int OpenFolder(const std::string& folder)
{
    return open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

MFolderLock::MFolderLock(MFolderLock&& other) noexcept
    : m_isHeld(std::exchange(other.m_isHeld, false))
    , m_device(other.m_device)
    , m_inode(other.m_inode)
{
}

MFolderLock& MFolderLock::operator=(MFolderLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_isHeld = std::exchange(other.m_isHeld, false);
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

MFolderLock::~MFolderLock()
{
    Release();
}

MFolderLock::Result MFolderLock::TryTake(const std::string& folder)
{
    Release();
    const int descriptor = OpenFolder(folder);
    if (descriptor < 0)
        return errno == ENOENT || errno == ENOTDIR ? Result::Gone : Result::Unsupported;
    struct stat status = {};
    if (fstat(descriptor, &status) != 0) {
        close(descriptor);
        return Result::Unsupported;
    }
    const FolderKey key{status.st_dev, status.st_ino};
    const std::scoped_lock lock(g_mutex);
    if (const auto found = g_held.find(key); found != g_held.end()) {
        close(descriptor);
        ++found->second.holders;
    } else if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        g_held[key] = {descriptor, 1};
    } else {
        const int error = errno;
        close(descriptor);
        return error == EWOULDBLOCK ? Result::Busy : Result::Unsupported;
    }
    m_isHeld = true;
    m_device = key.first;
    m_inode = key.second;
    return Result::Taken;
}

void MFolderLock::Release()
{
    if (!std::exchange(m_isHeld, false))
        return;
    const std::scoped_lock lock(g_mutex);
    const auto found = g_held.find({m_device, m_inode});
    if (found != g_held.end() && --found->second.holders == 0) {
        close(found->second.descriptor);
        g_held.erase(found);
    }
}
