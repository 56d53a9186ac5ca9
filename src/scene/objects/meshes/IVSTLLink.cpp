/*
 * Keeps an imported mesh under the full path of its file, and sorts stored chunks by version when
 * reading: newer ones go to the base class, flat ones are searched for a base chunk inside.
 */
#include "scene/objects/meshes/IVSTLLink.h"

#include "core/io/MChunkIndex.h"
#include "core/io/MFileStream.h"

M_REGISTER_PERSISTENT(IVSTLLink, "STLINK", 1, 0, IVSTLBased);

IVSTLLink::IVSTLLink()
{
    SetMeshStored(true);
    SetLoadOnRead(false);
    SetMeshLoaded(false);
    SetColour({204, 255, 255, 16});
}

MStlLoad IVSTLLink::LoadFile(const MPathName& path)
{
    MStlLoad load = LoadSTL(path);
    if (load.loaded)
        SetName(path.GetFullPath() + (load.fault.empty() ? "" : kIncompleteMark));
    return load;
}

bool IVSTLLink::WriteData(MFileStream&) const
{
    return true;
}

bool IVSTLLink::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}

bool IVSTLLink::Read(MFileStream& stream)
{
    MChunkHeader header;
    if (!header.Read(stream))
        return false;
    // The header is already consumed here, so the stream goes back for the base class to read it
    // again.
    if (header.GetVersion() > kLastFlatVersion)
        return stream.Seek(header.GetStart()) && IVSTLBased::Read(stream);

    MChunkIndex subChunks;
    subChunks.ScanLevel(stream, header.GetLength());
    const MChunkHeader* base = subChunks.Find(IVSTLBased::Class().GetTag());
    // Finding no base chunk is no failure; the rest is skipped.
    if (base && !(stream.Seek(base->GetStart()) && ReadClassChunk(stream, IVSTLBased::Class())))
        return false;
    return stream.Seek(header.GetEnd());
}
