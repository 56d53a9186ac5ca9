#pragma once

#include "contours/model/MContourLoop.h"
#include "contours/model/MExtents.h"
#include "contours/runs/RunTable.h"

#include <deque>

/// Which contours a filter may remove.
enum class ContourScope { All, HolesOnly };

/// Parallel lines at `start` and every `spacing` above it. A spacing that is not positive gives none.
struct MHatchGrid {
    int32_t start = 0;
    int32_t spacing = 0;
};

/// The contours of one layer, in units of 0.0001 mm.
/// Adding and moving keep the extents up to date. Removing contours or points does not narrow them, and who
/// changes points through GetLoops() calls UpdateExtents().
class MContourSet {
public:
    using Loops = std::deque<MContourLoop>;

    [[nodiscard]] const Loops& GetLoops() const { return m_loops; }
    [[nodiscard]] Loops& GetLoops() { return m_loops; }
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_loops.size()); }
    [[nodiscard]] bool IsEmpty() const { return m_loops.empty(); }
    [[nodiscard]] const MExtents& GetExtents() const { return m_extents; }

    void Clear();
    /// Puts the contour first.
    void Add(MContourLoop loop);
    /// Puts the contour last.
    void Append(MContourLoop loop);
    /// Moves all contours of the other set to the end of this one.
    void Append(MContourSet& other);
    void CopyFrom(const MContourSet& other) { *this = other; }
    /// Appends the closed contour through the starts of the segments, which are pairs of points; its last
    /// point repeats the first. False when the points do not pair up.
    bool AddSegmentChain(std::span<const Vec2i> segments);

    void RemoveShort(int minimumPoints, ContourScope scope = ContourScope::All);
    void RemoveByLength(int64_t minimumLength, ContourScope scope = ContourScope::All);
    /// Drops points that repeat the one before, and contours left with fewer points than the minimum (at
    /// least 2). A closed contour that repeats its first point at the end keeps the one at the end.
    void RemoveDuplicates(int minimumPoints);
    /// Collapses points onto a predecessor that is nearer than the distance.
    void MergeClosePoints(int32_t distance);
    /// Drops the points at which a contour turns by at most `lowAngle` or at least `highAngle` whole degrees.
    void RemoveCollinear(int lowAngle, int highAngle);

    /// Sets the winding of every closed contour from its area.
    void UpdateClockwiseFlags();
    void UpdateExtents();

    /// Where vertical lines cross the closed contours: one row, keyed by x, for each line of the grid up to
    /// the set's right edge and for each extra position.
    [[nodiscard]] RunTable Hatch(MHatchGrid grid, std::span<const int32_t> extraLines = {}) const;
    /// The same with horizontal lines, keyed by y.
    [[nodiscard]] RunTable HatchY(MHatchGrid grid, std::span<const int32_t> extraLines = {}) const;

    /// Tells outer contours from holes by counting crossings on horizontal lines. It also sets the windings,
    /// but the wrong way round in a set of one contour: call UpdateClockwiseFlags() when they matter.
    void ClassifyContours();
    /// The scan along vertical lines. Its windings are the opposite of those of ClassifyContours(), and the
    /// only kind that it sets is that of a lone contour.
    void ClassifyByColumns();
    /// Both scans.
    void Classify();

    void Translate(Vec2i offset);
    /// Counter-clockwise; rounds to the nearest unit.
    void Rotate(Vec2i centre, float degrees);
    /// Truncates.
    void Scale(Vec2i centre, float factorX, float factorY);
    /// About the line x = axis. Mirroring leaves the stored windings as they were.
    void MirrorX(int32_t axis);
    void MirrorY(int32_t axis);

private:
    template <class Map>
    void MapPoints(const Map& map);

    Loops m_loops;
    MExtents m_extents;
};
