#pragma once

#include "layers/formats/MLayerFile.h"

/// One layer as big-endian records of 32 bytes. The number of the layer is the file's extension. Such files
/// are only written.
class MGlLayerFile : public MLayerFile {
public:
    [[nodiscard]] bool Finish() override { return false; }
    [[nodiscard]] bool OpenRead(const MPathName& /*path*/) override { return false; }
    [[nodiscard]] bool ReadHeader() override { return false; }
    [[nodiscard]] bool ReadLayer(MSliceLayer& /*layer*/, bool /*withHatches*/) override { return false; }

private:
    bool WriteHeader(MFileStream& file) override;
    bool WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options) override;
    bool ScanRecords(Index& /*index*/) override { return false; }

    /// What the header says; it is of the last layer that was written.
    struct Contents {
        MExtents extents;
        double z = 0;
        double thickness = 0;
        int32_t contourCount = 0;
        int32_t chainCount = 0;
        int32_t dataUnits = 0;
    };

    Contents m_contents;
};
