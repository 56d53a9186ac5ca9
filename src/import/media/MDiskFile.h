#pragma once

#include "import/media/MMediumFile.h"

/// An image file of the disks. Several entries may read one file that holds several images.
class MDiskFile : public MMediumFile {
public:
    MDiskFile(std::string sourcePath, std::unique_ptr<MImageReader> reader = nullptr);

    /// Writes the converted image file and a status line. A source that cannot be opened any more gives
    /// a "Failed" line as well.
    bool Convert(const MPathName& target, ConversionMode mode) override;
};
