#pragma once

#include "layers/formats/MHatchPattern.h"
#include "layers/formats/MLayerFile.h"

/// SLI files: blocks of segments in 16-bit file units.
class MSliLayerFile : public MLayerFile {
public:
    /// The type of hatch record whose segments are drawn as boundaries.
    static constexpr int16_t kBoundaryRecord = 1;

    [[nodiscard]] bool ReadHeader() override;
    [[nodiscard]] bool ReadLayer(MSliceLayer& layer, bool withHatches) override;

private:
    bool WriteHeader(MFileStream& file) override;
    bool WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options) override;
    bool ScanRecords(Index& index) override;

    [[nodiscard]] bool WriteContours(const MContourSet& contours);
    [[nodiscard]] bool WriteVectors(const MHatchSet& hatches);
    [[nodiscard]] double GetScale() const;
    /// What follows a block's type byte.
    [[nodiscard]] std::optional<std::vector<Vec2i>> ReadBlock();
};

[[nodiscard]] bool SliWriteHeader(MFileStream& file, const MLayerFileParams& params, bool millimetres = true);

/// The slicer's writer. It keeps the order of the points, and adds up what the machine will draw.
class MSliWriter {
public:
    [[nodiscard]] bool WriteLayer(MFileStream& file, const MSliceLayer& layer,
                                  const MLayerFileParams& params);
    /// Draws each family as one path with short jumps.
    [[nodiscard]] bool WriteHatchTables(std::vector<MHatchPass> passes, MFileStream& file,
                                        const MLayerFileParams& params);

    /// In millimetres.
    [[nodiscard]] double GetContourLength() const { return m_contourLength / kUnitsPerMillimetre; }
    [[nodiscard]] double GetHatchLength() const { return m_hatchLength / kUnitsPerMillimetre; }

private:
    [[nodiscard]] bool WriteContours(MFileStream& file, const MContourSet& contours,
                                     const MLayerFileParams& params);
    [[nodiscard]] bool WriteVectors(MFileStream& file, const MHatchSet& hatches,
                                    const MLayerFileParams& params);

    double m_contourLength = 0;
    double m_hatchLength = 0;
};
