#pragma once

#include "core/io/MMemoryStream.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Small scanner image files, laid out byte by byte as their formats describe them. Each puts the same header
// values into its fields, as far as the format can hold them (ScannerFiles.cpp lists them), and the given
// stored values as its pixels, row after row.

/// Bytes that grow as they are written, with numbers in one byte order.
class MOrderedLayout {
public:
    explicit MOrderedLayout(bool bigEndian, size_t size = 0)
        : bytes(size)
        , m_bigEndian(bigEndian)
    {
    }

    MOrderedLayout& Byte(size_t at, uint8_t value);
    MOrderedLayout& Short(size_t at, uint16_t value);
    MOrderedLayout& Long(size_t at, uint32_t value);
    /// IEEE single precision.
    MOrderedLayout& Float(size_t at, float value);
    /// The characters, without a terminator.
    MOrderedLayout& Text(size_t at, std::string_view text);
    MOrderedLayout& Raw(size_t at, const Bytes& raw);
    /// Stored values at `at`, one after the other.
    MOrderedLayout& Shorts(size_t at, const std::vector<uint16_t>& values);

    Bytes bytes;

private:
    void Reserve(size_t end);

    bool m_bigEndian;
};

/// The values of a stored image, row by row.
struct StoredImage {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> values;
};

/// A 512 x 512 image with a disc of stored value `inside` in `outside`, off the centre.
[[nodiscard]] StoredImage MakeDiscImage(int size, uint16_t outside, uint16_t inside);

/// Elements of an ACR-NEMA file, and how it is stored.
struct AcrNemaElement {
    uint16_t group;
    uint16_t element;
    Bytes value;
};
/// The elements of a CT image of "Doe^Jane" at Location 12.5 with Pixel Spacing 0.5, Gantry Tilt -3 and
/// Patient Orientation "L\A"; pixel data last.
[[nodiscard]] std::vector<AcrNemaElement> MakeAcrNemaElements(const StoredImage& image, bool bigEndian);
[[nodiscard]] Bytes TextValue(std::string_view text);
[[nodiscard]] Bytes ShortValue(uint16_t value, bool bigEndian);

enum class AcrNemaKind { Version2, Version1, Isc };
/// Version 2 little-endian from byte 0, version 1 big-endian after 24 bytes, IS&C big-endian after 50.
[[nodiscard]] Bytes MakeAcrNemaFile(const std::vector<AcrNemaElement>& elements, AcrNemaKind kind);
/// The same elements, reached through a directory; the pixels are not an element.
[[nodiscard]] Bytes MakeToshibaXFile(const StoredImage& image);

/// GE 9800: matrix image of "Doe^Jane", position 12.5, pixel size 0.5, tilt -3. Compressed stores the first
/// value whole and then differences where they fit; packed stores the centred runs of the row table.
[[nodiscard]] Bytes MakeGe9800File(const StoredImage& image, bool compressed,
                                   const std::vector<int16_t>& halfRuns = {});
/// GE Advantage, header version 3, CT: position 12.5, pixel size 0.5, tilt -3, orientation "RAX".
/// With `delta`, values are stored as 16-bit differences.
[[nodiscard]] Bytes MakeAdvantageFile(const StoredImage& image, bool delta);
[[nodiscard]] Bytes MakeHiLightFile(const StoredImage& image, bool delta);
/// Philips, plain (type 2) or row-compressed (type 1): position 12.5, pixel size 0.5, tilt -3, "RAB".
[[nodiscard]] Bytes MakePhilipsFile(const StoredImage& image, bool compressed);
/// Siemens: 512 x 512 only; position 12.5, pixel size 500/512, zoom 1, tilt -3, "RAX".
[[nodiscard]] Bytes MakeSiemensFile(const StoredImage& image);
/// YMS: position 12.5, pixel size 0.5, tilt -3, "RAX", absolute values.
[[nodiscard]] Bytes MakeYmsFile(const StoredImage& image);
/// Elscint, difference coded: position 12.5, pixel size 0.5, tilt -3, "LAX".
[[nodiscard]] Bytes MakeElscintFile(const StoredImage& image);
/// A Picker archive entry with one image: position 12.4, pixel size 250 / width, tilt -3, "RAX".
[[nodiscard]] Bytes MakePickerArchive(const std::vector<StoredImage>& images);
/// An Analyze header of 16-bit big-endian samples, `count` images of `columns` x `rows`.
[[nodiscard]] Bytes MakeAnalyzeHeader(int columns, int rows, int count);
