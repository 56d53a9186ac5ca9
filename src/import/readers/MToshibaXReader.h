#pragma once

#include "import/readers/MAcrNemaReader.h"

/// Reads the image files of the Toshiba X Series: big-endian ACR-NEMA values that a directory of elements
/// locates. Grey values are the stored values plus 1024.
class MToshibaXReader final : public MAcrNemaReader {
public:
    MToshibaXReader()
        : MAcrNemaReader(MByteOrder::kBigEndian)
    {
    }

    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;

protected:
    [[nodiscard]] bool BuildElementIndex() override;
    bool LocatePixelData() override;
    [[nodiscard]] bool ReadExtraHeader() override;
    [[nodiscard]] bool ReadPixelSize() override;
    [[nodiscard]] bool ReadOrientation() override;

private:
    int64_t m_directoryEnd = 0;
};
