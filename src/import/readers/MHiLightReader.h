#pragma once

#include "import/readers/MAdvantageReader.h"

/// Reads the image files of GE HiLight scanners: the "IMGF" image of the Advantage files at byte 3180, behind
/// a leading header that holds the exam and image headers at fixed places. Always CT.
class MHiLightReader final : public MAdvantageReader {
public:
    /// Where the "IMGF" block starts.
    static constexpr int64_t kBlockOffset = 3180;

    [[nodiscard]] bool Identify() override;
    /// Delta coded data must start with an absolute value; some files have 4 bytes before it.
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;
};
