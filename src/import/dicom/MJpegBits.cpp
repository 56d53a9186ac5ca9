/*
 * Builds the decoding tables for canonical Huffman codes: a direct lookup for short codes, and
 * per-length limits and offsets with which Find() resolves the longer ones.
 */
#include "import/dicom/MJpegBits.h"

#include <algorithm>
#include <numeric>

bool MHuffmanTable::Read(std::span<const uint8_t>& segment)
{
    constexpr size_t kHeaderSize = 1 + kLongestCode;
    if (segment.size() < kHeaderSize)
        return false;
    isAc = segment[0] >> 4 != 0;
    identifier = segment[0] & 0xF;
    const auto counts = segment.subspan(1, kLongestCode);
    const size_t symbolCount = std::accumulate(counts.begin(), counts.end(), size_t{0});
    if (segment.size() - kHeaderSize < symbolCount)
        return false;
    symbols.assign(segment.begin() + kHeaderSize, segment.begin() + kHeaderSize + symbolCount);
    segment = segment.subspan(kHeaderSize + symbolCount);

    int code = 0;
    int index = 0;
    for (int length = 1; length <= kLongestCode; ++length, code *= 2) {
        // With counts 0, 2, 1, length 3 starts at code 4 and symbol 2, so its offset is -2.
        symbolOffset[length] = index - code;
        codeEnd[length] = code + counts[length - 1];
        // Tested before the fill, which would otherwise run past the end of quick.
        if (codeEnd[length] > 1 << length)
            return false;
        for (; code < codeEnd[length]; ++code, ++index) {
            if (const int spare = kQuickBits - length; spare >= 0)
                std::fill_n(quick.begin() + (code << spare), 1 << spare,
                            Code{static_cast<uint8_t>(length), symbols[index]});
        }
    }
    return true;
}
