#pragma once

#include "core/io/MByteOrder.h"
#include "import/readers/MImageReader.h"

/// Reads GE YMS images: a "!STD" study block, an image header at byte 512 and byte-coded pixels from byte
/// 1536, big-endian. A medium hands over those three pieces as one buffer, laid out in the same way. Grey
/// values are the stored values plus 1000, and never below 0.
class MYmsReader final : public MImageReader {
public:
    static constexpr int64_t kImageHeader = 512;
    static constexpr int64_t kPixelData = 1536;

    MYmsReader();

    [[nodiscard]] bool Identify() override;
    /// The end of the data ends the image early, with the rest 0.
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;

private:
    /// Where the "!STD" block starts: 0 or 256.
    int64_t m_studyBlock = 0;
};
