/*
 * Stores the slots in a stream and reads them back. WriteData and ReadData handle the current
 * layout through WriteSets and ReadSets, which must keep the same order of fields. Read looks at
 * the chunk header first and sends the two older layouts to ReadSets or ReadSetsV1 itself. Both
 * readers end in ReadLayers, which also brings the bounds up to date.
 */
#include "core/io/MChunkHeader.h"
#include "core/io/MFileStream.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

namespace {

/// The layer count, two flags, the length of the name, and the colour.
constexpr size_t kSmallestStoredSlotSize = 12;

/// Higher numbers would be taken for requests.
bool IsSlotCount(int32_t count)
{
    // The largest count is 65533, which makes 65532 the highest slot number.
    return count >= 0 && count < MLayerdBaseGlobal::kChooseSlot;
}

} // namespace

bool MLayerdBaseGlobal::WriteData(MFileStream& stream) const
{
    return WriteSets(stream);
}

bool MLayerdBaseGlobal::ReadData(MFileStream& stream, MChunkVersion)
{
    return ReadSets(stream);
}

bool MLayerdBaseGlobal::Read(MFileStream& stream)
{
    MChunkHeader header;
    if (!header.Read(stream))
        return false;
    // The header has already been consumed, so the stream goes back to its start for
    // MDynBase::Read to begin there.
    if (header.GetVersion() > kLastFlatVersion)
        return stream.Seek(header.GetStart()) && MDynBase::Read(stream);
    // The order matters: the sets are read, then checked not to have run past the end of the
    // chunk, and only then is any unread rest skipped.
    return (header.GetVersion() == 0 ? ReadSets(stream) : ReadSetsV1(stream))
           && stream.Tell() <= header.GetEnd() && header.GetEnd() <= stream.GetLength()
           && stream.Seek(header.GetEnd());
}

bool MLayerdBaseGlobal::WriteSets(MFileStream& stream) const
{
    const auto writeLayer = [&stream](const MSetPolyLine2D& layer) { return layer.Write(stream); };
    const auto writeSlot = [&](const Slot& slot) {
        const MPolylineSet& set = slot.set;
        return stream.WriteValues(int32_t{set.GetLayerCount()}, uint8_t{slot.visible}, uint8_t{slot.used},
                                  set.name, set.display.line.colour)
               && std::ranges::all_of(set.GetLayers(), writeLayer);
    };
    return stream.WriteValues(int32_t{GetSetCount()}) && std::ranges::all_of(m_slots, writeSlot);
}

bool MLayerdBaseGlobal::ReadSets(MFileStream& stream)
{
    int32_t count = 0;
    // The count is tested against what the stream can still hold before slots are created for it,
    // so a damaged count does not allocate thousands.
    if (!stream.ReadValues(count) || !IsSlotCount(count)
        || !stream.HasRoomFor(count, kSmallestStoredSlotSize))
        return false;
    // Slots beyond the count stay as they are, and a count of 0 adds none.
    AddSlotsUpTo(count - 1);
    for (int i = 0; i < count; ++i) {
        Slot& slot = m_slots[i];
        int32_t layerCount = 0;
        if (!stream.ReadValues(layerCount) || !stream.ReadFlag(slot.visible) || !stream.ReadFlag(slot.used)
            || !stream.ReadValues(slot.set.name, slot.set.display.line.colour)
            || !ReadLayers(stream, slot.set, layerCount))
            return false;
    }
    return true;
}

// This layout has one layer count for all sets and neither names, colours nor flags. Sets go only
// into slots without polylines, so contours that are already there are not overwritten.
bool MLayerdBaseGlobal::ReadSetsV1(MFileStream& stream)
{
    int32_t count = 0;
    int32_t layerCount = 0;
    if (!stream.ReadValues(count, layerCount) || !IsSlotCount(count))
        return false;
    for (int i = 0, slot = 0; i < count; ++i) {
        slot = FindFreeSlot(slot);
        m_slots[slot].used = m_slots[slot].visible = true;
        if (!ReadLayers(stream, m_slots[slot].set, layerCount))
            return false;
    }
    return true;
}

bool MLayerdBaseGlobal::ReadLayers(MFileStream& stream, MPolylineSet& set, int32_t count)
{
    if (!stream.HasRoomFor(count, MSetPolyLine2D::kSmallestStoredSize))
        return false;
    // Going through zero drops the old layers, so none of their contents mix with what is read.
    set.SetLayerCount(0);
    set.SetLayerCount(count);
    const bool complete =
        std::ranges::all_of(set.GetLayers(), [&stream](MSetPolyLine2D& layer) { return layer.Read(stream); });
    // Done after a failure as well, because the layers read up to then stay in the set.
    set.ComputeBounds();
    m_bounds.Add(set.GetBounds());
    return complete;
}
