#include "core/io/MByteOrder.h"

#include <bit>
#include <utility>

static_assert(std::endian::native == std::endian::little, "MByteOrder::host assumes a little-endian machine");

void MByteOrder::Swap(void* data, size_t count, size_t itemSize) const
{
    // Each flag exchanges the bytes whose offsets differ in that very bit.
    const size_t flip = (file ^ host) & (itemSize - 1);
    if (flip == 0)
        return;
    auto* bytes = static_cast<uint8_t*>(data);
    for (size_t offset = 0; offset < count * itemSize; ++offset) {
        if (offset < (offset ^ flip))
            std::swap(bytes[offset], bytes[offset ^ flip]);
    }
}
