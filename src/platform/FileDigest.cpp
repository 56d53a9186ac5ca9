#include "platform/FileDigest.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>
#include <xxhash.h>

namespace {

constexpr size_t kDigits = 32;

MFileDigest FromHash(const XXH128_hash_t& hash)
{
    return {.high = hash.high64, .low = hash.low64};
}

MFileStamp StampOfStatus(const struct stat& status)
{
    constexpr int64_t kNanoseconds = 1'000'000'000;
    return {.device = status.st_dev,
            .inode = status.st_ino,
            .size = status.st_size,
            .modified = status.st_mtim.tv_sec * kNanoseconds + status.st_mtim.tv_nsec};
}

/// The digests of versions that this process wrote or read, by their stamp and the time of their last
/// change of any kind (ctime), which nobody can set: a file's stamp may come back with another file (an
/// inode used again, where a copy or the file system keeps only whole seconds), its ctime never does.
class KnownDigests {
public:
    void Note(const struct stat& status, const MFileDigest& digest)
    {
        const std::scoped_lock lock(m_mutex);
        // Bounded: a save notes some tens of files, an open of a folder of images none.
        constexpr size_t kMostKept = 4096;
        if (m_digests.size() >= kMostKept)
            m_digests.clear();
        m_digests.insert_or_assign(Key(status), digest);
    }

    std::optional<MFileDigest> Find(const struct stat& status)
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_digests.find(Key(status));
        return found == m_digests.end() ? std::nullopt : std::optional(found->second);
    }

private:
    using StatusKey = std::tuple<uint64_t, uint64_t, int64_t, int64_t, int64_t, int64_t>;
    static StatusKey Key(const struct stat& status)
    {
        const MFileStamp stamp = StampOfStatus(status);
        return {stamp.device,   stamp.inode,           stamp.size,
                stamp.modified, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
    }

    std::mutex m_mutex;
    std::map<StatusKey, MFileDigest> m_digests;
};

KnownDigests& Known()
{
    static KnownDigests known;
    return known;
}

} // namespace

std::string MFileDigest::ToText() const
{
    char digits[kDigits + 1] = {};
    snprintf(digits, sizeof digits, "%016llx%016llx", static_cast<unsigned long long>(high),
             static_cast<unsigned long long>(low));
    return digits;
}

std::optional<MFileDigest> MFileDigest::FromText(std::string_view text)
{
    constexpr size_t kHalf = kDigits / 2;
    const auto isDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    if (text.size() != kDigits || !std::ranges::all_of(text, isDigit))
        return std::nullopt;
    MFileDigest digest;
    std::from_chars(text.data(), text.data() + kHalf, digest.high, 16);
    std::from_chars(text.data() + kHalf, text.data() + kDigits, digest.low, 16);
    return digest;
}

MFileDigest DigestOfBytes(std::string_view bytes)
{
    return FromHash(XXH3_128bits(bytes.data(), bytes.size()));
}

std::optional<MFileDigest> DigestOfDescriptor(int descriptor)
{
    // The buffer first: the state is the library's own, and nothing may fail between its making and freeing.
    constexpr size_t kChunk = size_t{1} << 20;
    std::vector<char> buffer(kChunk);
    XXH3_state_t* state = XXH3_createState();
    if (!state || XXH3_128bits_reset(state) != XXH_OK) {
        XXH3_freeState(state);
        return std::nullopt;
    }
    bool good = true;
    for (off_t position = 0;;) {
        const ssize_t count = pread(descriptor, buffer.data(), buffer.size(), position);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            good = count == 0;
            break;
        }
        XXH3_128bits_update(state, buffer.data(), static_cast<size_t>(count));
        position += count;
    }
    const std::optional<MFileDigest> digest =
        good ? std::optional(FromHash(XXH3_128bits_digest(state))) : std::nullopt;
    XXH3_freeState(state);
    return digest;
}

std::optional<MFileVersionSeen> DigestOfPlainFile(const std::string& path)
{
    // Never waiting on a device, nor through a link.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<MFileVersionSeen> seen;
    struct stat before = {};
    if (fstat(descriptor, &before) == 0 && S_ISREG(before.st_mode)) {
        const MFileStamp stamp = StampOfStatus(before);
        std::optional<MFileDigest> digest = Known().Find(before);
        struct stat after = {};
        if (!digest && (digest = DigestOfDescriptor(descriptor))
            && (fstat(descriptor, &after) != 0 || StampOfStatus(after) != stamp
                || after.st_ctim.tv_sec != before.st_ctim.tv_sec
                || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec))
            digest.reset();
        if (digest) {
            Known().Note(before, *digest);
            seen = MFileVersionSeen{stamp, *digest};
        }
    }
    close(descriptor);
    return seen;
}

void NoteDigest(const std::string& path, const MFileStamp& stamp, const MFileDigest& digest)
{
    struct stat status = {};
    if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && StampOfStatus(status) == stamp)
        Known().Note(status, digest);
}

std::optional<MFileStamp> StampOfOpenFile(int descriptor)
{
    struct stat status = {};
    return fstat(descriptor, &status) == 0 ? std::optional(StampOfStatus(status)) : std::nullopt;
}
