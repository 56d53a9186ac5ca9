#pragma once

#include "layers/formats/MLayerFile.h"

/// SLC files of version 2.0: boundaries of float vertices. The writers reverse outer contours.
class MSlcLayerFile : public MLayerFile {
public:
    /// Leaves the stream at the sample table.
    [[nodiscard]] bool ReadHeader() override;
    [[nodiscard]] bool ReadLayer(MSliceLayer& layer, bool withHatches) override;

private:
    bool WriteHeader(MFileStream& file) override;
    bool WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options) override;
    bool WriteTrailer(MFileStream& file) override;
    bool ScanRecords(Index& index) override;

    /// In the order of the file.
    [[nodiscard]] std::vector<int32_t> GetHeights() const;
    /// The upper side of the highest layer.
    [[nodiscard]] int32_t GetTop() const;
    [[nodiscard]] bool WriteSampleTable(MFileStream& file) const;
    [[nodiscard]] std::optional<std::vector<Vec2d>> ReadScaledBoundary();
    [[nodiscard]] std::optional<std::vector<Vec2i>> ReadBoundary();

    std::vector<int32_t> m_writtenHeights;
    /// Units of 0.0001 mm in a unit of the file that is read.
    double m_scale = kUnitsPerMillimetre;
    /// What the header's -EXTENTS gives, when it gives a box.
    std::optional<MBuildBox> m_extents;
};

/// Its length does not depend on the values, so it can be written again in place.
[[nodiscard]] bool WriteSlcHeader(MFileStream& file, const MBuildSummary& build, int32_t layerThickness);
/// Chains of hatch segments become boundaries too.
[[nodiscard]] bool WriteSlcLayer(MFileStream& file, MSliceLayer layer);
[[nodiscard]] bool WriteSlcTerminator(MFileStream& file, int32_t top);
