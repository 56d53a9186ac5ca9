#pragma once

#include "layers/formats/MLayerFile.h"

/// The layer files that a support job has loaded, with one list of the heights of all their layers.
class MTarnPartSet {
public:
    static constexpr int kMostParts = 256;

    struct Part {
        /// Stays open.
        std::unique_ptr<MLayerFile> file;
        MPathName path;
        /// Of all its layers, in units of 0.0001 mm.
        MExtents extents;

        [[nodiscard]] uint16_t GetResolution() const { return file->GetParams().resolution; }
    };

    [[nodiscard]] int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    [[nodiscard]] const Part& GetPart(int slot) const { return m_parts[slot]; }
    [[nodiscard]] const MTarnLayerList& GetLayers() const { return m_layers; }

    /// The part takes the next slot. After a failure nothing of it is left.
    [[nodiscard]] bool LoadPart(const MPathName& path, LayerFormat format);
    /// Frees the slot of the part that was loaded last, and drops the heights that only it had.
    void RemovePart();

    /// Adds the part's layer at that height to `layer`. False when it has none there.
    [[nodiscard]] bool ReadPartLayer(const MTarnLayerEntry& entry, int slot, MSliceLayer& layer,
                                     bool withHatches);
    /// The neighbours of an entry of the list, whichever parts have layers there; null at its ends.
    [[nodiscard]] const MTarnLayerEntry* NextLayer(const MTarnLayerEntry& entry);
    [[nodiscard]] const MTarnLayerEntry* PrevLayer(const MTarnLayerEntry& entry);

private:
    std::vector<Part> m_parts;
    MTarnLayerList m_layers;
};
