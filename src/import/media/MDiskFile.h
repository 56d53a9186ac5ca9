#pragma once

#include "import/media/MMediumFile.h"

#include <memory>

/// An image file of the disks. Several entries may read one file that holds several images.
class MDiskFile : public MMediumFile {
public:
    MDiskFile(std::string sourcePath, std::unique_ptr<MImageReader> reader = nullptr);
    ~MDiskFile() override;

    /// Writes the converted image file and a status line. A source that cannot be opened any more gives
    /// a "Failed" line as well.
    bool Convert(const MPathName& target, ConversionMode mode, MFilePlacer* placer) override;
    /// A source that cannot be opened is left to Convert(), which reports it.
    void PrepareConversion(ConversionMode mode) override;

private:
    struct Prepared;

    /// What PrepareConversion() gave, until Convert() with the same mode writes it.
    std::unique_ptr<Prepared> m_prepared;
};
