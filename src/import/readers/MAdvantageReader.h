#pragma once

#include "core/io/MByteOrder.h"
#include "import/readers/MImageReader.h"

/// Reads the "IMGF" image files of GE Advantage scanners: big-endian, with an exam header and an image
/// header that the file locates, and pixels that may be delta coded and packed by an unpack table.
class MAdvantageReader : public MImageReader {
public:
    MAdvantageReader()
        : MImageReader(MByteOrder::kBigEndian)
    {
    }

    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;

protected:
    /// Where the headers lie, in bytes from the start of the file.
    struct HeaderOffsets {
        int64_t block = 0;
        int64_t examHeader = 0;
        int64_t imageHeader = 0;
    };

    /// The fields of the "IMGF" block and the two headers. The block's own offsets are relative to it when
    /// `relativeOffsets` is set.
    [[nodiscard]] bool ReadHeaders(const HeaderOffsets& offsets, bool relativeOffsets, bool readGantryTilt);
    /// Reads the pixels from `dataOffset` on.
    [[nodiscard]] bool ReadPixels(MImageBuffer16& image, int64_t dataOffset);

    int64_t m_unpackTable = 0;
    /// In bytes.
    int64_t m_unpackTableSize = 0;
    bool m_deltaCompressed = false;
    bool m_packed = false;
};
