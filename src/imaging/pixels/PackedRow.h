#pragma once

#include "imaging/pixels/GreyValues.h"
#include "imaging/pixels/MImageBuffer.h"

#include <optional>

// The code of one packed row; see docs/formats/image-file.md.

/// The most bytes that a row of so many columns can take.
[[nodiscard]] constexpr size_t MaxPackedRowSize(size_t columns)
{
    return (columns + 4) * 2;
}

/// Packs a row as MCompressedImage::Compress() describes, widens `kept`, and returns the number of bytes.
size_t PackRow(std::span<uint16_t> row, int low, int high, std::span<uint8_t> packed, MGreyRange& kept);

/// Writes the stored stretch to its columns of `row`, and returns it. Nothing when the bytes are no row of
/// that width.
[[nodiscard]] std::optional<MRowSpan<uint16_t>> UnpackRow(std::span<const uint8_t> packed,
                                                          std::span<uint16_t> row);
