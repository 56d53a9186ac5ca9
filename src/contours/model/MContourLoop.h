#pragma once

#include "core/geometry/Vec.h"

#include <span>
#include <vector>

/// The role of a contour. Readers of layer files may store other values of their format here.
enum class ContourKind : uint8_t { Hole = 0, Outer = 1, Unassigned = 7 };
/// With y pointing up.
enum class Winding : uint8_t { CounterClockwise = 0, Clockwise = 1, Unassigned = 7 };
enum class Closure : uint8_t { Open = 0, Closed = 1, Unassigned = 7 };
/// Where a contour came from: a layer file, or a chain of hatch segments.
enum class ContourMark : uint8_t {
    None = 0,
    CliHole = 21,
    CliOuter = 22,
    FsHole = 31,
    FsOuter = 32,
    ClosedChain = 51,
    OpenChain = 52
};

/// One contour of a layer, in units of 0.0001 mm. A closed contour has an edge from its last point back to
/// its first, and may or may not repeat the first point.
struct MContourLoop {
    std::vector<Vec2i> points;
    Closure closure = Closure::Unassigned;
    ContourKind kind = ContourKind::Unassigned;
    Winding winding = Winding::Unassigned;
    ContourMark mark = ContourMark::None;

    [[nodiscard]] bool IsClosed() const { return closure == Closure::Closed; }
    bool operator==(const MContourLoop&) const = default;
};

/// The area of the polygon in square units: positive when it runs clockwise with y pointing up.
[[nodiscard]] double TrapezoidSum(std::span<const Vec2i> points);
/// Also true for a contour without area.
[[nodiscard]] bool LoopIsClockwise(const MContourLoop& loop);
/// Truncated; includes the closing edge unless the contour is open.
[[nodiscard]] int64_t LoopLength(const MContourLoop& loop);
