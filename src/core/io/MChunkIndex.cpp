/*
 * Builds a flat list of chunk headers by hopping from one header to the next, without reading the
 * bodies in between. ScanLevel(), ScanTree() and IndexBody() all end in Scan(), and the searches
 * walk its list and can move the stream to a body. The pointers they return lead into that list,
 * so the next scan invalidates them. UpgradeFile() rewrites a container from a one-level scan.
 */
#include "core/io/MChunkIndex.h"

#include "core/io/MFileStream.h"

namespace {

/// Far deeper than any class tree; it keeps a crafted file from exhausting the stack.
constexpr int kDeepestNesting = 64;

bool Satisfies(uint8_t stored, uint8_t wanted, VersionRule rule)
{
    return rule == VersionRule::Any || (rule == VersionRule::AtMost ? stored <= wanted : stored == wanted);
}

const MChunkHeader* MoveToBody(MFileStream& stream, const MChunkHeader* entry)
{
    return entry && stream.Seek(entry->GetBody()) ? entry : nullptr;
}

} // namespace

void MChunkIndex::Scan(MFileStream& stream, int64_t from, int64_t to, int levels)
{
    const int64_t end = to == kNoLimit ? stream.GetLength() : std::min(to, stream.GetLength());
    // Ends on any input, since each round moves on by at least the 12 bytes of a header.
    for (int64_t position = from; position < end;) {
        MChunkHeader header;
        if (!stream.Seek(position) || !header.Read(stream) || !header.HasTag()
            || (!header.IsMarker() && header.GetEnd() > end)) {
            m_damaged = true;
            return;
        }
        // A marker has no body, so its length is ignored; it is stepped over and gets no entry.
        if (header.IsMarker()) {
            position = header.GetBody();
            continue;
        }
        // Added before its sub-chunks, so the entries stand in file order with each parent ahead
        // of its children.
        m_entries.push_back(header);
        // Damage inside a chunk ends only that inner scan: the flag is set, and this level goes on
        // behind the chunk.
        if (levels > 1 && header.GetTag() != kDataTag && header.GetTag() != kIdTag)
            Scan(stream, header.GetBody(), header.GetEnd(), levels - 1);
        position = header.GetEnd();
    }
    // Also damaged when the requested range runs past the stream, even if every chunk found was
    // whole.
    m_damaged |= to > end;
}

void MChunkIndex::ScanLevel(MFileStream& stream, int64_t limit)
{
    *this = {};
    Scan(stream, stream.Tell(), limit == kNoLimit ? kNoLimit : stream.Tell() + limit, 1);
}

void MChunkIndex::ScanTree(MFileStream& stream, int64_t from, int64_t to)
{
    *this = {};
    Scan(stream, from, to, kDeepestNesting);
}

bool MChunkIndex::IndexBody(MFileStream& stream, const MChunkHeader& header)
{
    // Of the id chunks, only those of version 2.0 are searched for sub-chunks.
    const bool foreignId = header.GetTag() == kIdTag && header.GetVersions() != MChunkVersion{2, 0};
    if (header.GetVersion() <= 1 || header.GetTag() == kDataTag || foreignId
        || header.GetLength() < MChunkHeader::kSize)
        return false;
    if (!stream.Seek(header.GetBody()))
        return false;
    // The length is passed by value, so `header` may be an entry of this very index, which the
    // scan clears.
    ScanLevel(stream, header.GetLength());
    return true;
}

const MChunkHeader* MChunkIndex::Find(const MChunkHeader& wanted, VersionRule rule,
                                      const MChunkHeader* after) const
{
    if (wanted.GetTag().IsEmpty())
        return nullptr;
    const MChunkHeader* end = m_entries.data() + m_entries.size();
    const MChunkHeader* found =
        std::find_if(after ? after + 1 : m_entries.data(), end, [&](const MChunkHeader& entry) {
            return entry.GetTag() == wanted.GetTag()
                   && Satisfies(entry.GetVersion(), wanted.GetVersion(), rule);
        });
    return found == end ? nullptr : found;
}

const MChunkHeader* MChunkIndex::FindNext(MFileStream& stream, const MChunkHeader& wanted,
                                          const MChunkHeader* after) const
{
    return MoveToBody(stream, Find(wanted, VersionRule::Exact, after));
}

const MChunkHeader* MChunkIndex::NextEntry(MFileStream& stream, const MChunkHeader* after) const
{
    const MChunkHeader* next = after ? after + 1 : m_entries.data();
    return MoveToBody(stream, next == m_entries.data() + m_entries.size() ? nullptr : next);
}

bool MChunkIndex::UpgradeFile(const MPathName& path, MChunkVersion target)
{
    if (target == MChunkVersion{0, 0})
        target = {};

    MFileStream source;
    MChunkHeader marker;
    if (!source.OpenRead(path) || !marker.Read(source))
        return false;
    // Only the version byte counts: a 2.0 file passes for a target of 2.1 and stays as it is,
    // while a newer file gives false.
    if (marker.GetVersion() >= target.version)
        return marker.GetVersion() == target.version;

    MChunkIndex index;
    // Reading the marker left the source at the first chunk. A damaged index is refused below,
    // because the chunks behind the damage would be lost.
    index.ScanLevel(source);
    MFileStream upgraded;
    if (!marker.IsMarker() || index.IsDamaged() || !upgraded.OpenWrite(path)
        || !MChunkHeader(kContainerTag, target).Write(upgraded))
        return false;

    for (const MChunkHeader& old : index.GetEntries()) {
        const auto copyBody = [&] {
            return source.Seek(old.GetBody())
                   && upgraded.CopyBytesFrom(source, old.GetLength()) == old.GetLength();
        };
        // The inner chunk keeps the old versions and the outer one takes the target's. A body of
        // 100 bytes becomes an outer body of 112.
        const auto wrapBody = [&] { return WriteChunk(upgraded, {kDataTag, old.GetVersions()}, copyBody); };
        if (!WriteChunk(upgraded, {old.GetTag(), target}, wrapBody))
            return false;
    }
    return upgraded.Close();
}
