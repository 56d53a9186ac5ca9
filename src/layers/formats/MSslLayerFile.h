#pragma once

#include "layers/formats/MLayerFile.h"

/// SSL files: layers as text. The class writes millimetres and reads inches too.
class MSslLayerFile : public MLayerFile {
public:
    /// Leaves the stream at the first layer.
    [[nodiscard]] bool ReadHeader() override;
    [[nodiscard]] bool ReadLayer(MSliceLayer& layer, bool withHatches) override;

private:
    bool WriteHeader(MFileStream& file) override;
    bool WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options) override;
    bool WriteTrailer(MFileStream& file) override;
    bool ScanRecords(Index& index) override;

    /// Empty at the end of the file; nothing for a word that is too long.
    [[nodiscard]] std::optional<std::string> ReadToken();
    /// What follows a "Z".
    [[nodiscard]] std::optional<int32_t> ReadHeight();
    [[nodiscard]] std::vector<Vec2i> ToPoints(std::span<const double> numbers) const;

    /// Units of 0.0001 mm in a unit of the file that is read.
    double m_scale = kUnitsPerMillimetre;
};

// The slicer's writer, in inches. It keeps the order of the points and leaves hatches out.
[[nodiscard]] bool WriteSslHeader(MFileStream& file, const MPathName& path);
[[nodiscard]] bool WriteSslLayer(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params);
[[nodiscard]] bool WriteSslEnd(MFileStream& file);
