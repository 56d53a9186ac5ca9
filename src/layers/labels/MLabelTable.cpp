#include "layers/labels/MLabelTable.h"

#include "core/io/MMemoryStream.h"

#include <bit>

namespace {

constexpr char kVersion[] = "1.20";
constexpr char kFileType[] = "KESTRELVANE_LABEL_FILE";
constexpr int kLongestLine = 80;

/// The value of a line that starts with the key.
std::optional<std::string> ReadLine(MFileStream& stream, std::string_view key)
{
    std::string line;
    if (stream.ReadUntil(line, "\n", kLongestLine) < 0 || !line.starts_with(key))
        return std::nullopt;
    return std::string(Trimmed(std::string_view(line).substr(key.size())));
}

} // namespace

MLabelEntry& MLabelTable::UseSlot(int slot)
{
    m_slotsInUse |= 1U << slot;
    return m_slots[slot];
}

bool MLabelTable::BelongsToMask(int slot, uint32_t maskBit) const
{
    return !IsSlotFree(slot) && m_slots[slot].maskNumber == std::countr_zero(maskBit) + 1;
}

void MLabelTable::CopyMaskLabels(const MLabelTable& source, uint32_t maskBit)
{
    int count = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!source.BelongsToMask(slot, maskBit))
            continue;
        MLabelEntry& copy = UseSlot(count++);
        copy.Clear();
        static_cast<MLabelRecord&>(copy) = source.m_slots[slot];
    }
}

MLabelExtents MLabelTable::GetMaskLabelExtents(uint32_t maskBit, float voxelSize) const
{
    MLabelExtents extents;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!BelongsToMask(slot, maskBit))
            continue;
        extents.voxels.Add(m_slots[slot].GetVoxelBox(voxelSize));
        extents.lowestZ = std::min(extents.lowestZ, m_slots[slot].lowestZ);
        extents.highestZ = std::max(extents.highestZ, m_slots[slot].highestZ);
    }
    return extents;
}

bool WriteLabelBlock(const MLabelTable& table, MFileStream& stream)
{
    bool written = stream.Printf("VERSION %s\n", kVersion) && stream.Printf("FILE_TYPE %s\n", kFileType)
                   && stream.WriteValues(int32_t{MLabelTable::kSlotCount});
    for (int slot = 0; written && slot < MLabelTable::kSlotCount; ++slot)
        written = table.GetSlot(slot).Write(stream);
    return written;
}

int LabelBlockSize(const MLabelTable& table)
{
    MMemoryStream block;
    return WriteLabelBlock(table, block) ? static_cast<int>(block.GetLength()) : 0;
}

bool ReadLabelBlock(MLabelTable& table, MFileStream& stream, bool buildLayers)
{
    table.Clear();
    int32_t count = 0;
    if (!ReadLine(stream, "VERSION").value_or("").starts_with("1.")
        || ReadLine(stream, "FILE_TYPE") != kFileType || !stream.ReadValues(count))
        return false;
    for (int slot = 0; slot < std::min(count, MLabelTable::kSlotCount); ++slot) {
        MLabelEntry label;
        if (!label.Read(stream))
            return false;
        if (label.text.empty())
            continue;
        if (buildLayers)
            label.BuildPlacedLayers();
        table.UseSlot(slot) = std::move(label);
    }
    return true;
}
