/*
 * Lists a container's top-level chunks when it opens and, in write mode, uses that list to save
 * what the writer leaves out. The old file stays open beside the new one; each BeginChunk()
 * strikes one entry from m_notRewritten, and Close() copies the rest across. In write mode the
 * directory therefore describes the old file.
 */
#include "core/io/MChunkFile.h"

bool MChunkFile::Open(const MPathName& path, FileMode mode)
{
    m_directory = {};
    m_notRewritten.clear();
    m_previous.Abandon();

    const bool opened = (mode == FileMode::Read || mode == FileMode::Write) && MFileStream::Open(path, mode);
    if (opened && mode == FileMode::Read) {
        ReadDirectory(*this);
        return true;
    }
    if (opened && BeginRewrite(path))
        return true;
    Abandon();
    return false;
}

void MChunkFile::ReadDirectory(MFileStream& source)
{
    m_directory.ScanLevel(source);
    source.Seek(0);
}

bool MChunkFile::BeginRewrite(const MPathName& path)
{
    if (path.Exists()) {
        // Going on without the old chunks would lose them.
        if (!m_previous.OpenRead(path))
            return false;
        ReadDirectory(m_previous);
        m_notRewritten = m_directory.GetEntries();
        if (const MPathName backup = GetBackupPath(path); backup != path)
            KeepPreviousAs(backup);
    }
    return MChunkHeader(kContainerTag).Write(*this);
}

MPathName MChunkFile::GetBackupPath(const MPathName& path) const
{
    return path.WithExtension(".bak");
}

const MChunkHeader* MChunkFile::FindChunk(const MChunkHeader& wanted, const MChunkHeader* after)
{
    return m_directory.FindNext(*this, wanted, after);
}

const MChunkHeader* MChunkFile::NextChunk(const MChunkHeader* after)
{
    return m_directory.NextEntry(*this, after);
}

bool MChunkFile::BeginChunk(MChunkHeader& header)
{
    // Strikes one entry per call: with two old chunks of the same tag and version byte, writing
    // one new chunk still carries the second over.
    const auto replaced = std::find_if(m_notRewritten.begin(), m_notRewritten.end(),
                                       [&](const MChunkHeader& old) { return old.Matches(header); });
    if (replaced != m_notRewritten.end())
        m_notRewritten.erase(replaced);
    return header.Write(*this);
}

bool MChunkFile::CarryOverChunks()
{
    // The caller may have left the position anywhere, and the copies must not overwrite new
    // chunks.
    return Seek(0, SeekOrigin::End)
           && std::all_of(m_notRewritten.begin(), m_notRewritten.end(), [&](const MChunkHeader& old) {
                  // Includes the 12 header bytes: a body of 100 bytes copies as 112.
                  const int64_t size = old.GetEnd() - old.GetStart();
                  return m_previous.Seek(old.GetStart()) && CopyBytesFrom(m_previous, size) == size;
              });
}

bool MChunkFile::Close()
{
    // Must come before the two lines below, which discard the list and the old file it copies
    // from.
    const bool complete = GetMode() != FileMode::Write || CarryOverChunks();
    m_notRewritten.clear();
    m_previous.Abandon();
    if (!complete)
        Abandon();
    return complete && MFileStream::Close();
}
