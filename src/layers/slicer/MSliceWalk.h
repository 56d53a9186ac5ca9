#pragma once

#include "imaging/pixels/MImageBuffer.h"

#include <deque>
#include <functional>
#include <optional>

class M3ddFile;

/// Reads a slice of a volume, reduced by the factor, and returns its position in millimetres. Warns when it
/// fails.
[[nodiscard]] std::optional<float> ReadSampledSlice(M3ddFile& volume, int index, int downsampleFactor,
                                                    MImageBuffer32& image);

/// Goes through a range of slices once, and makes the images of the layers between them. It holds at most
/// four slices.
class MSliceWalk {
public:
    /// Fills the image, with its height in the build, for the n-th slice of the range.
    using Reader = std::function<bool(int n, MImageBuffer32& image)>;

    MSliceWalk(int sliceCount, bool cubic, Reader reader)
        : m_sliceCount(sliceCount)
        , m_cubic(cubic)
        , m_reader(std::move(reader))
    {
    }

    /// At the image's height. Heights must rise from call to call, starting with that of the first slice, and
    /// stay below that of the last.
    [[nodiscard]] bool MakeLayerImage(MImageBuffer16& image);
    /// The slice of the range above the last layer that was made.
    [[nodiscard]] int GetUpperSlice() const { return m_upper; }

private:
    [[nodiscard]] bool ReadUpTo(int n);
    [[nodiscard]] const MImageBuffer32& GetSlice(int n) const
    {
        return m_slices[n - (m_readCount - std::ssize(m_slices))];
    }

    int m_sliceCount;
    bool m_cubic;
    Reader m_reader;
    std::deque<MImageBuffer32> m_slices;
    int m_readCount = 0;
    int m_upper = 0;
};
