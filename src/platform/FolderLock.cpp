/*
 * Locks folders against other processes through a lock on the opened folder, and within this
 * process through a table keyed by device and inode. A folder has one entry with one descriptor; a
 * further MFolderLock of a mode that may join raises its count of holders, and the last Release()
 * closes the descriptor and with it ends the lock. A Settling lock is taken exclusively and has a
 * single holder until Share() turns it into a shared one. The methods take g_mutex around their
 * use of the table.
 */
#include "platform/FolderLock.h"

#include "platform/LockedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using FolderKey = std::pair<uint64_t, uint64_t>;

/// The one lock of a folder that this process holds, through one descriptor, by however many holders.
struct Held {
    int descriptor = -1;
    int holders = 0;
    MFolderLock::Mode mode = MFolderLock::Mode::Exclusive;
    /// The file system keeps no locks: held within this process only.
    bool isWithinProcess = false;
};

std::mutex g_mutex;
// Keyed by what the folder is, not by its path, so that two paths to one folder meet in the same
// entry.
std::map<FolderKey, Held> g_held;

/// A child made by fork() would share the parent's locks through the descriptors that it inherits, and
/// keep them after the parent let go.
void ForgetHeldInChild()
{
    // Closing the child's copies leaves the parent's lock in place, as it lasts while the parent's
    // descriptor is open; an explicit unlock would end it for both.
    for (const auto& entry : g_held)
        close(entry.second.descriptor);
    g_held.clear();
}

// The variable exists so that the handler is registered during static initialization.
[[maybe_unused]] const int g_forkHandler = pthread_atfork(nullptr, nullptr, ForgetHeldInChild);

int OpenFolder(const std::string& folder)
{
    return open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::optional<FolderKey> KeyOf(const std::string& folder)
{
    struct stat status = {};
    if (stat(folder.empty() ? "." : folder.c_str(), &status) != 0)
        return std::nullopt;
    return FolderKey{status.st_dev, status.st_ino};
}

/// Whether a request of the mode joins the lock that this process holds already.
bool Joins(MFolderLock::Mode held, MFolderLock::Mode requested)
{
    // Even a second Settling request is turned away, so Share() can change the mode or drop the
    // entry without touching another holder.
    return held == requested && held != MFolderLock::Mode::Settling;
}

} // namespace

// The hold changes hands, so the count of holders stays, and the emptied object releases nothing
// when it is destroyed.
MFolderLock::MFolderLock(MFolderLock&& other) noexcept
    : m_isHeld(std::exchange(other.m_isHeld, false))
    , m_device(other.m_device)
    , m_inode(other.m_inode)
{
}

MFolderLock& MFolderLock::operator=(MFolderLock&& other) noexcept
{
    if (this != &other) {
        // The own hold goes first: once its key is overwritten, its holder could no longer be
        // counted down.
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

MFolderLock::Result MFolderLock::TryTake(const std::string& folder, Mode mode)
{
    // An earlier hold is let go even if the new lock is then not obtained.
    Release();
    const int descriptor = OpenFolder(folder);
    if (descriptor < 0)
        return errno == ENOENT || errno == ENOTDIR ? Result::Gone : Result::Unsupported;
    struct stat status = {};
    if (fstat(descriptor, &status) != 0) {
        close(descriptor);
        return Result::Unsupported;
    }
    // The key comes from the opened descriptor, so it names the very folder that is locked, even
    // if the path is renamed meanwhile.
    const FolderKey key{status.st_dev, status.st_ino};
    // Held from the lookup to the new entry, so that two threads cannot both find the folder free.
    // LOCK_NB keeps the wait under it short.
    const std::scoped_lock lock(g_mutex);
    if (const auto found = g_held.find(key); found != g_held.end()) {
        close(descriptor);
        // Shared joins Shared, taking the holders from 1 to 2; Exclusive against Shared is Busy
        // without asking the system.
        if (!Joins(found->second.mode, mode))
            return Result::Busy;
        ++found->second.holders;
    } else if (const bool isLocked =
                   Flock(descriptor, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
               isLocked || IsNoLocksError(errno)) {
        try {
            g_held[key] = {descriptor, 1, mode, !isLocked};
        } catch (...) {
            // Without memory to note it, the lock is let go with its descriptor, so that no save waits for
            // it.
            close(descriptor);
            throw;
        }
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

bool MFolderLock::IsExclusiveOn(const std::string& folder) const
{
    // The path is looked up anew, so a different folder that now bears the name does not pass for
    // the locked one.
    if (!m_isHeld || KeyOf(folder) != FolderKey{m_device, m_inode})
        return false;
    const std::scoped_lock lock(g_mutex);
    const auto found = g_held.find({m_device, m_inode});
    // Settling counts as exclusive here.
    return found != g_held.end() && found->second.mode != Mode::Shared;
}

bool MFolderLock::Share()
{
    if (!m_isHeld)
        return false;
    const std::scoped_lock lock(g_mutex);
    const auto found = g_held.find({m_device, m_inode});
    // A lock that is Shared already succeeds unchanged, and an Exclusive one gives false and stays
    // held.
    if (found == g_held.end() || found->second.mode != Mode::Settling)
        return found != g_held.end() && found->second.mode == Mode::Shared;
    // Changing a flock() lock is not atomic: the old one is dropped before the new one is
    // obtained, so after a failure nothing is held, and the entry goes too.
    if (!found->second.isWithinProcess && Flock(found->second.descriptor, LOCK_SH | LOCK_NB) != 0) {
        close(found->second.descriptor);
        g_held.erase(found);
        m_isHeld = false;
        return false;
    }
    found->second.mode = Mode::Shared;
    return true;
}

bool MFolderLock::KeepsOthersOut() const
{
    if (!m_isHeld)
        return false;
    const std::scoped_lock lock(g_mutex);
    const auto found = g_held.find({m_device, m_inode});
    return found != g_held.end() && !found->second.isWithinProcess;
}

void MFolderLock::Release()
{
    if (!std::exchange(m_isHeld, false))
        return;
    const std::scoped_lock lock(g_mutex);
    const auto found = g_held.find({m_device, m_inode});
    // With two holders the first release only lowers the count to 1; the second closes the
    // descriptor.
    if (found != g_held.end() && --found->second.holders == 0) {
        close(found->second.descriptor);
        g_held.erase(found);
    }
}
