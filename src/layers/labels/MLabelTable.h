#pragma once

#include "layers/labels/MLabelEntry.h"

#include <array>

/// Where the labels of a mask lie; empty when it has none.
struct MLabelExtents {
    MExtents voxels;
    /// Slice positions in millimetres.
    float lowestZ = kLargestFloat;
    float highestZ = -kLargestFloat;
};

/// The labels that travel with a distance volume.
class MLabelTable {
public:
    static constexpr int kSlotCount = 16;

    [[nodiscard]] bool IsSlotFree(int slot) const { return (m_slotsInUse >> slot & 1) == 0; }
    [[nodiscard]] bool HasLabels() const { return m_slotsInUse != 0; }
    [[nodiscard]] const MLabelEntry& GetSlot(int slot) const { return m_slots[slot]; }
    /// Marks the slot as in use and hands it out to be filled.
    MLabelEntry& UseSlot(int slot);
    void Clear() { *this = {}; }

    /// Copies the labels of the mask with that bit into the first slots.
    void CopyMaskLabels(const MLabelTable& source, uint32_t maskBit);
    [[nodiscard]] MLabelExtents GetMaskLabelExtents(uint32_t maskBit, float voxelSize) const;

private:
    [[nodiscard]] bool BelongsToMask(int slot, uint32_t maskBit) const;

    std::array<MLabelEntry, kSlotCount> m_slots;
    uint32_t m_slotsInUse = 0;
};

[[nodiscard]] bool WriteLabelBlock(const MLabelTable& table, MFileStream& stream);
/// The bytes that WriteLabelBlock() writes.
[[nodiscard]] int LabelBlockSize(const MLabelTable& table);
/// With `buildLayers` each label gets its letters (MLabelEntry::BuildPlacedLayers). After a failure the table
/// holds the labels that came before it.
[[nodiscard]] bool ReadLabelBlock(MLabelTable& table, MFileStream& stream, bool buildLayers);
