#pragma once

#include "core/io/MByteOrder.h"
#include "import/readers/MImageReader.h"

/// Reads the image files of the GE 9800 CT scanner: big-endian, with headers that 16-bit word indices
/// locate, and pixels that may be delta coded and packed into a centred run per row.
class MGe9800Reader final : public MImageReader {
public:
    MGe9800Reader()
        : MImageReader(MByteOrder::kBigEndian)
    {
    }

    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;

private:
    /// Byte offsets, from the word indices of the file header.
    int64_t m_imageHeader = 0;
    int64_t m_patientHeader = 0;
    int64_t m_pixelData = 0;
    int64_t m_rowTable = 0;
    bool m_compressed = false;
    bool m_packed = false;
};
