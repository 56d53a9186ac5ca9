/*
 * Keeps layer files in numbered slots, in step with one merged list of heights. Scanning a file
 * enters its layers there under its slot, and reading looks up the stored position by the same
 * slot. A slot is an index into the part vector, so parts leave in reverse order of loading and
 * the other slots stay valid.
 */
#include "layers/supports/MTarnPartSet.h"

bool MTarnPartSet::LoadPart(const MPathName& path, LayerFormat format)
{
    const int slot = GetPartCount();
    std::unique_ptr<MLayerFile> file = CreateLayerFile(format);
    if (slot == kMostParts || !file || !file->OpenRead(path))
        return false;
    Part& part = m_parts.emplace_back(Part{.file = std::move(file), .path = path});
    const bool scanned = part.file->Scan(part.extents, m_layers, slot);
    // The scan may have entered some heights before it failed; this takes them out again.
    if (!scanned)
        RemovePart();
    return scanned;
}

void MTarnPartSet::RemovePart()
{
    if (m_parts.empty())
        return;
    m_parts.pop_back();
    for (auto entry = m_layers.begin(); entry != m_layers.end();) {
        // After the pop the count equals the freed slot: of three parts, slot 2 goes.
        entry->parts.erase(GetPartCount());
        entry = entry->parts.empty() ? m_layers.Remove(entry) : std::next(entry);
    }
}

bool MTarnPartSet::ReadPartLayer(const MTarnLayerEntry& entry, int slot, MSliceLayer& layer, bool withHatches)
{
    if (!entry.HasLayer(slot))
        return false;
    MLayerFile& file = *m_parts[slot].file;
    layer.z = entry.height;
    return file.SeekLayer(entry.parts.at(slot).position) && file.ReadLayer(layer, withHatches);
}

const MTarnLayerEntry* MTarnPartSet::NextLayer(const MTarnLayerEntry& entry)
{
    const auto next = std::next(m_layers.FindOrInsert(entry));
    return next == m_layers.end() ? nullptr : &*next;
}

const MTarnLayerEntry* MTarnPartSet::PrevLayer(const MTarnLayerEntry& entry)
{
    const auto place = m_layers.FindOrInsert(entry);
    return place == m_layers.begin() ? nullptr : &*std::prev(place);
}
