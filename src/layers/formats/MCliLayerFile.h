#pragma once

#include "layers/formats/MLayerFile.h"

/// Binary Common Layer Interface files of version 2.0.
class MCliLayerFile : public MLayerFile {
public:
    /// The types of hatch record that stand for open polylines and for hatch lines.
    static constexpr int16_t kPolylineRecord = 23;
    static constexpr int16_t kHatchRecord = 24;

    [[nodiscard]] bool ReadHeader() override;
    [[nodiscard]] bool ReadLayer(MSliceLayer& layer, bool withHatches) override;

private:
    static constexpr int kKnownVersion = 200;
    struct Geometry;

    bool WriteHeader(MFileStream& file) override;
    bool WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options) override;
    bool ScanRecords(Index& index) override;

    void SetUnits(double millimetres);
    [[nodiscard]] std::optional<int32_t> ReadHeight(uint16_t command);
    [[nodiscard]] std::optional<Geometry> ReadGeometry(uint16_t command);

    int64_t m_version = kKnownVersion;
    /// What the header's $$DIMENSION gives, when it gives a box.
    std::optional<MBuildBox> m_dimensions;
    /// Units of 0.0001 mm in a unit of the file that is read.
    float m_scale = 50;
};

/// Its length does not depend on the values, so it can be written again in place.
[[nodiscard]] bool CliWriteHeader(MFileStream& file, const MLayerFileParams& params,
                                  const MBuildSummary& build);
/// The slicer's form, all in 16 bits. It reverses outer contours, so all contours should run clockwise.
[[nodiscard]] bool CliWriteLayer(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params);
