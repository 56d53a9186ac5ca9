/*
 * Turns a rising series of layer heights into images, interpolated from a sliding window of slices
 * that a callback fills in order. MakeLayerImage() moves the upper slice on, and ReadUpTo() loads
 * what that needs, reusing the oldest buffer once four are held.
 */
#include "layers/slicer/MSliceWalk.h"

#include "contours/tracing/ImaDistances.h"
#include "layers/volume/M3ddFile.h"

namespace {

constexpr size_t kSlicesOfCubic = 4;

} // namespace

std::optional<float> ReadSampledSlice(M3ddFile& volume, int index, int downsampleFactor,
                                      MImageBuffer32& image)
{
    const std::optional<float> position = volume.ReadSlice(image, index);
    if (position && downsampleFactor > 1)
        ImaDownsampleMax(image, image, downsampleFactor);
    return position;
}

bool MSliceWalk::ReadUpTo(int n)
{
    for (; m_readCount <= n; ++m_readCount) {
        MImageBuffer32 image;
        if (m_slices.size() == kSlicesOfCubic) {
            image = std::move(m_slices.front());
            m_slices.pop_front();
        }
        if (!m_reader(m_readCount, image))
            return false;
        m_slices.push_back(std::move(image));
    }
    return true;
}

bool MSliceWalk::MakeLayerImage(MImageBuffer16& image)
{
    const int last = m_sliceCount - 1;
    while (m_upper == 0 || (m_upper < last && image.GetHeight() >= GetSlice(m_upper).GetHeight())) {
        if (!ReadUpTo(++m_upper))
            return false;
    }
    // The cubic form needs two slices on either side, so the first and last gaps use just their
    // own two: of slices 0 to 5, uppers 2 to 4 are cubic.
    if (m_cubic && m_upper > 1 && m_upper < last) {
        return ReadUpTo(m_upper + 1)
               && ImaInterpolateLayersCubic(GetSlice(m_upper - 2), GetSlice(m_upper - 1), GetSlice(m_upper),
                                            GetSlice(m_upper + 1), image);
    }
    ImaInterpolateLayers(GetSlice(m_upper - 1), GetSlice(m_upper), image);
    return true;
}
