#pragma once

#include "layers/formats/MHatchPattern.h"
#include "layers/formats/MLayerFile.h"

/// F&S files: each layer is a block with a header of its own, in units of 0.025 mm.
class MFsLayerFile : public MLayerFile {
public:
    /// File units per millimetre.
    static constexpr uint16_t kResolution = 40;
    /// The types of hatch record that stand for support walls of constant x and of constant y.
    static constexpr int16_t kColumnWallRecord = 38;
    static constexpr int16_t kRowWallRecord = 41;

    [[nodiscard]] bool ReadHeader() override { return true; }
    [[nodiscard]] bool ReadLayer(MSliceLayer& layer, bool withHatches) override;

private:
    bool WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options) override;
    bool ScanRecords(Index& index) override;
};

/// The statistics of the block that is being written.
struct MFsCounts {
    static constexpr size_t kTypeCount = 11;

    std::array<uint16_t, kTypeCount> records{};
    /// Points or lines.
    std::array<int32_t, kTypeCount> items{};
    /// Of the counts in the block's header.
    int64_t position = 0;
};

// The slicer's writer; a block takes these three in order. It keeps the order of the points.

/// Warns of a contour that has too many points for a record.
[[nodiscard]] bool WriteFsLayer(MFsCounts& counts, MFileStream& file, const MSliceLayer& layer);
[[nodiscard]] bool WriteFsHatches(MFsCounts& counts, std::span<const MHatchPass> passes, MFileStream& file);
[[nodiscard]] bool WriteFsEndOfFile(const MFsCounts& counts, MFileStream& file);
