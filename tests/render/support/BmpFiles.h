#pragma once

#include "core/io/MMemoryStream.h"

/// A BMP file with these fields. One of 8 bits gets a colour table in which entry i is (i, 255 - i, 7).
[[nodiscard]] inline Bytes MakeBmpFile(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                                       const Bytes& pixels)
{
    MMemoryStream stream;
    const auto size = static_cast<uint32_t>(pixels.size());
    (void)stream.WriteValues(uint16_t{0x4D42}, 0, 0, 0, 40, width, height, uint16_t{1}, bits, compression,
                             size, 0, 0, 0, 0);
    for (int i = 0; bits == 8 && i < 256; ++i)
        (void)stream.WriteValues(uint8_t{7}, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i),
                                 uint8_t{0});
    (void)stream.WriteArray(pixels);
    return stream.CopyBytes();
}
