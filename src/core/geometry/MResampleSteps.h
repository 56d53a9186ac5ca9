#pragma once

#include "core/geometry/MRect.h"

#include <vector>

/// Nearest-neighbour resampling of one pixel range onto another: for each output pixel, the number of input
/// pixels that it advances over. Steps above 1 shrink; steps of 0 repeat a pixel.
class MResampleSteps {
public:
    /// The steps add up to the number of input pixels covered. False for a range that no image can have.
    bool Build(float inputOrigin, float outputOrigin, float inputLength, float outputLength);

    [[nodiscard]] int GetCount() const { return static_cast<int>(m_steps.size()); }
    [[nodiscard]] int GetStep(int index) const { return m_steps[index]; }
    [[nodiscard]] const std::vector<int>& GetSteps() const { return m_steps; }

private:
    std::vector<int> m_steps;
};

/// The whole pixels that a fractional rectangle touches.
[[nodiscard]] MRect ResampleExtents(float x, float y, float width, float height);
