#pragma once

#include "core/io/MByteOrder.h"
#include "import/readers/MImageReader.h"

/// Reads the image files of Elscint CT scanners: little-endian, magic 0xFACE, a header of 1024 bytes, a
/// table of row lengths and difference-coded rows from byte 3072. Only that coding (type 2) is read.
class MElscintReader final : public MImageReader {
public:
    static constexpr int kHeaderSize = 1024;

    MElscintReader();

    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;

private:
    uint8_t m_compressionType = 0;
};
