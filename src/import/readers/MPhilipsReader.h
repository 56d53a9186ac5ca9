#pragma once

#include "core/io/MByteOrder.h"
#include "import/readers/MImageReader.h"

#include <span>

/// Reads the "HDL" image files of Philips CT scanners: big-endian, plain, row-compressed or circular. Stored
/// values are Hounsfield units; grey values are 1000 more, limited to 0 to 4095.
class MPhilipsReader final : public MImageReader {
public:
    /// Where the images were stored by the scanner, which decides the size of their header.
    enum class Medium { Tape = 1, Disk = 2 };
    enum class ImageType { Compressed = 1, Plain = 2, Circular = 3, Scanogram = 4 };

    MPhilipsReader();

    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;

    /// A tape header has 8192 bytes, any other 1024.
    void SetOriginalMedium(Medium medium);

private:
    [[nodiscard]] bool ReadPlainRows(MImageBuffer16& image, std::span<const uint8_t> bytes) const;
    [[nodiscard]] bool ReadCompressedRows(MImageBuffer16& image, std::span<const uint8_t> bytes) const;
    [[nodiscard]] bool ReadCircularRows(MImageBuffer16& image, std::span<const uint8_t> bytes) const;
    [[nodiscard]] uint16_t ToGrey(uint16_t stored) const;

    uint16_t m_valueOffset = 0;
    ImageType m_type = ImageType::Plain;
};
