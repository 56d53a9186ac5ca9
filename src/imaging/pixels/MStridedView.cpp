/*
 * Views a byte buffer through strides that are computed once, in the first constructor, to which
 * the others delegate.
 */
#include "imaging/pixels/MStridedView.h"

#include "imaging/pixels/MImageBuffer.h"

#include <algorithm>

MStridedView::MStridedView(uint8_t* base, std::string_view letters, std::initializer_list<int> sizes)
    : m_base(base)
    , m_axisCount(std::min(static_cast<int>(sizes.size()), kMaxAxes))
{
    letters.copy(m_letters.data(), m_axisCount);
    ptrdiff_t stride = 1;
    for (int axis = 0; axis < m_axisCount; ++axis) {
        m_sizes[axis] = m_extents[axis] = std::max(std::data(sizes)[axis], 0);
        m_strides[axis] = stride;
        // The clamped size goes into the product: sizes {5, 4, 3} give strides 1, 5 and 20.
        stride *= m_sizes[axis];
    }
}

MStridedView::MStridedView(uint8_t* base, int width, int height)
    : MStridedView(base, "RBP", {width, height})
{
}

MStridedView::MStridedView(MImageBuffer8& image)
    : MStridedView(image.GetData().data(), image.GetColumns(), image.GetRows())
{
}

MStridedView MStridedView::Cropped(int width, int height) const
{
    // The copy keeps the strides of the full buffer. Clamping to the current extents means that a
    // second crop cannot widen the first.
    MStridedView part = *this;
    part.m_extents[0] = std::clamp(width, 0, GetWidth());
    part.m_extents[1] = std::clamp(height, 0, GetHeight());
    return part;
}
