#pragma once

#include "import/readers/MAcrNemaReader.h"

/// Reads the image files of Toshiba IS&C: big-endian ACR-NEMA elements behind a prefix of 50, 56 or 70
/// bytes. Stored values are Hounsfield units; grey values are 1024 more, and never below 0.
class MIscReader final : public MAcrNemaReader {
public:
    MIscReader()
        : MAcrNemaReader(MByteOrder::kBigEndian)
    {
    }

    /// Refuses compressed images with a status line.
    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;

protected:
    [[nodiscard]] bool BuildElementIndex() override;
    /// Without a pixel data element the header size comes from the word at byte 4.
    bool LocatePixelData() override;
    [[nodiscard]] bool ReadPixelSize() override;
};
