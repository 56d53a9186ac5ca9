#pragma once

#include "render/context/MDeviceContext.h"

#include <QPainter>

/// A painter in device pixels for the length of one operation, clipped as its context is. An image has none
/// in between, so that several contexts can draw on it and a window can show it at any time.
class MDeviceContext::Painter {
public:
    explicit Painter(const MDeviceContext& context, RasterOp operation = RasterOp::Copy);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter();

    /// False when there is nothing to draw on.
    explicit operator bool() const { return m_painter != nullptr; }
    QPainter* operator->() const { return m_painter; }

private:
    std::optional<QPainter> m_own;
    QPainter* m_painter = nullptr;
};

[[nodiscard]] inline QRect ToQRect(const MRect& rect)
{
    return {rect.left, rect.top, rect.GetWidth(), rect.GetHeight()};
}

/// Bit (2 * source + destination) of the result is what the operation makes of those two bits. A value
/// that is no operation, as from a damaged file, copies.
[[nodiscard]] constexpr uint32_t TruthTableOf(RasterOp operation)
{
    const bool known = operation >= RasterOp::Black && operation <= RasterOp::White;
    return static_cast<uint32_t>(known ? operation : RasterOp::Copy) - 1;
}
