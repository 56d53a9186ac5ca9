#pragma once

#include "imaging/pixels/MImageBuffer.h"
#include "layers/labels/MLabelTable.h"

/// Draws the plates that carry the labels into the layers of one conversion.
class MLabelPlacement {
public:
    /// With the size of a slice.
    void CreateImage(int rows, int columns) { m_image.Allocate(rows, columns); }
    [[nodiscard]] const MImageBuffer16& GetImage() const { return m_image; }

    /// Makes the image the layer image of the outlines, in voxels, of the labels at that slice position.
    /// False, with the image as it was, when there are none. Warns once for each label that does not fit
    /// or has no letters.
    bool PlaceLabels(const MLabelTable& table, float z);
    /// The label was due but did not fit or has no letters; it is left out of all layers.
    [[nodiscard]] bool HasFailed(int slot) const { return m_failed[slot]; }

private:
    [[nodiscard]] bool Accept(const MLabelEntry& label) const;

    MImageBuffer16 m_image;
    std::array<bool, MLabelTable::kSlotCount> m_failed{};
};
