/*
 * Stores a mask's model with its mask index and quality name, and reads both the chunked form and
 * the older flat one. Flat chunks are told by their version and read here field by field; others
 * go to the base class.
 */
#include "scene/objects/meshes/IVSrf.h"

#include "core/io/MFileStream.h"
#include "segmentation/masks/MMaskTable.h"

M_REGISTER_CLASS(IVParSrf, IVParSTLBased);
M_REGISTER_PERSISTENT(IVSrf, "ISRFST", 2, 1, IVSTLBased);

namespace {

constexpr uint8_t kFlatVersion = 1;

} // namespace

IVSrf::IVSrf()
{
    SetKindMask(DrawPass::Raster);
    SetMeshStored(true);
    SetLoadOnRead(false);
    SetMeshLoaded(false);
    SetQuality(kUnknownQuality);
}

void IVSrf::SetQuality(int level)
{
    constexpr const char* kNames[] = {"Unknown", "Low", "Medium", "High"};
    // Levels start at -1, so the index is one higher: -1 gives "Unknown" and 2 gives "High", while
    // 3 would be index 4 and is ignored.
    if (level >= kUnknownQuality && level - kUnknownQuality < std::ssize(kNames))
        m_quality = kNames[level - kUnknownQuality];
}

void IVSrf::CopyFrom(const MDynBase& source)
{
    IVSTLBased::CopyFrom(source);
    if (const auto* other = source.DynCast<IVSrf>()) {
        m_quality = other->m_quality;
        m_maskIndex = other->m_maskIndex;
    }
}

bool IVSrf::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_quality, m_maskIndex);
}

bool IVSrf::ReadData(MFileStream& stream, MChunkVersion stored)
{
    // Subversion 0 holds no quality, so the name stays as it was.
    return (stored.subversion == 0 || stream.ReadValues(m_quality)) && stream.ReadValues(m_maskIndex);
}

bool IVSrf::Read(MFileStream& stream)
{
    MChunkHeader header;
    if (!header.Read(stream))
        return false;
    if (header.GetVersion() != kFlatVersion)
        return stream.Seek(header.GetStart()) && IVSTLBased::Read(stream);
    // A body that runs past the end of its chunk is a failure; one that stops short has its
    // remainder skipped.
    return ReadFlat(stream, header.GetSubversion()) && stream.Tell() <= header.GetEnd()
           && stream.Seek(header.GetEnd());
}

bool IVSrf::ReadFlat(MFileStream& stream, uint8_t subversion)
{
    if (subversion > 1 || !stream.ReadValues(m_maskIndex))
        return false;

    // These wait in locals until the mesh is read, so a failure leaves name and colours alone,
    // though the mask index is already replaced.
    MText name = GetName();
    IVColor colour = GetColour();
    IVColor backColour = GetBackColour();
    if (subversion == 1 && !stream.ReadValues(name, colour, backColour))
        return false;
    // Subversion 0 stores neither name nor colours. They come from the default mask table, or stay
    // the object's own when the index is outside it.
    if (subversion == 0 && m_maskIndex >= 0 && m_maskIndex < kMaskCount) {
        const MMaskTable defaults;
        const MMaskInfo& mask = defaults.GetMask(m_maskIndex);
        name = mask.name;
        colour.Set(mask.color.red, mask.color.green, mask.color.blue, colour.kind);
    }
    if (!GetMeshObject().ReadMesh(stream, kFlatVersion))
        return false;

    SetName(name);
    SetColour(colour);
    SetBackColour(backColour);
    SetMeshLoaded(true);
    return true;
}
