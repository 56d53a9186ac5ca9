#pragma once

#include "import/readers/MAcrNemaReader.h"

/// Reads ACR-NEMA 1.0 files: big-endian elements after 24 bytes of their own.
class MAcrNema1Reader final : public MAcrNemaReader {
public:
    MAcrNema1Reader()
        : MAcrNemaReader(MByteOrder::kBigEndian)
    {
    }

    [[nodiscard]] bool Identify() override;
};
