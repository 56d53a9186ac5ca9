#pragma once

#include "core/io/MByteOrder.h"
#include "import/readers/MImageReader.h"

/// Reads the image files of older Siemens CT scanners: 512 x 512 little-endian values behind a header of
/// 4096 bytes, whose fields are found by their text labels (" TP ", " ZO ", " GT ").
class MSiemensReader final : public MImageReader {
public:
    static constexpr int kHeaderSize = 4096;

    MSiemensReader();

    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;
};
