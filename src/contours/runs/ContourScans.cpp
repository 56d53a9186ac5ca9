#include "contours/model/MContourSet.h"

#include <optional>

// Hatching and classification. A scan line is a line of constant coordinate `axis`: 0 for x, 1 for y.

namespace {

/// An edge that spans more than this has a scan line strictly between its ends.
constexpr int64_t kFlatEdge = 2;

struct EdgeNode {
    int32_t value;
    /// Among the closed contours.
    size_t contour;
};

struct EdgeRow {
    int32_t key;
    std::vector<EdgeNode> crossings;
};

using EdgeTable = std::vector<EdgeRow>;

int32_t CrossingAt(Vec2i from, Vec2i to, int axis, int32_t key)
{
    const Vec2d start = from.As<double>();
    const Vec2d step = to.As<double>() - start;
    return RoundTo(start[1 - axis] + step[1 - axis] * (key - start[axis]) / step[axis]);
}

int DirectionOf(Vec2i from, Vec2i to, int axis)
{
    return (to[axis] > from[axis]) - (to[axis] < from[axis]);
}

/// Calls add(row, value) for every crossing of a closed contour with the rows, which are sorted by key. A
/// vertex on a row counts once where the contour passes through, and not at all where it turns back.
void ScanContour(std::span<const Vec2i> points, int axis, auto& rows, const auto& add)
{
    int previous = 0;
    for (size_t i = points.size(); previous == 0 && i > 1; --i)
        previous = DirectionOf(points[i - 2], points[i - 1], axis);
    if (previous == 0)
        return;
    Vec2i from = points.back();
    auto cursor =
        std::partition_point(rows.begin(), rows.end(), [&](const auto& row) { return row.key < from[axis]; });
    for (const Vec2i to : points) {
        if (const int direction = DirectionOf(from, to, axis); direction != 0) {
            const int32_t low = std::min(from[axis], to[axis]);
            const int32_t high = std::max(from[axis], to[axis]);
            while (cursor != rows.begin() && (cursor - 1)->key >= low)
                --cursor;
            while (cursor != rows.end() && cursor->key < low)
                ++cursor;
            for (auto row = cursor; row != rows.end() && row->key <= high; ++row) {
                if (row->key != to[axis] && (row->key != from[axis] || direction == previous))
                    add(*row, CrossingAt(from, to, axis, row->key));
            }
            previous = direction;
        }
        from = to;
    }
}

RunTable HatchAlong(const MContourSet& set, int axis, MHatchGrid grid, std::span<const int32_t> extraLines)
{
    RunTable table;
    if (set.IsEmpty() || grid.spacing <= 0)
        return table;
    for (int64_t key = grid.start; key <= set.GetExtents().max[axis]; key += grid.spacing)
        table.push_back({.key = static_cast<int32_t>(key)});
    for (const int32_t key : extraLines)
        RunTableAddRow(table, key);
    for (const MContourLoop& loop : set.GetLoops()) {
        if (loop.IsClosed())
            ScanContour(loop.points, axis, table,
                        [](RunRow& row, int32_t value) { row.values.push_back(value); });
    }
    for (RunRow& row : table)
        std::sort(row.values.begin(), row.values.end());
    return table;
}

/// Cuts the closed contours of a set with one scan line for each of them.
class ClassifyingScan {
public:
    ClassifyingScan(MContourSet& set, int axis)
        : m_axis(axis)
        , m_isLone(set.GetCount() == 1)
    {
        for (MContourLoop& loop : set.GetLoops()) {
            if (loop.IsClosed())
                m_contours.push_back({&loop, FindProbe(loop.points)});
        }
        AddRows();
        AddCrossings();
        if (m_isLone)
            set.GetLoops().front().kind = ContourKind::Outer;
    }

    /// A contour is outer when an even number of crossings come before its first, seen from either side.
    void SetKinds()
    {
        if (m_isLone)
            return;
        int visit = 0;
        for (const EdgeRow& row : m_table) {
            Vote(row.crossings.begin(), row.crossings.end(), ++visit);
            Vote(row.crossings.rbegin(), row.crossings.rend(), ++visit);
        }
        for (const Contour& contour : m_contours)
            contour.loop->kind = contour.votes >= 0 ? ContourKind::Outer : ContourKind::Hole;
    }

    void SetWindings()
    {
        for (size_t index = 0; index < m_contours.size(); ++index) {
            const auto& probe = m_contours[index].probe;
            if (!probe)
                continue;
            const std::vector<EdgeNode>& row = FindRow(probe->key).crossings;
            const int32_t value = CrossingAt(probe->from, probe->to, m_axis, probe->key);
            const std::optional<bool> leaves = m_isLone
                                                   ? IsSecondOfPair(row.begin(), row.end(), index, value)
                                                   : IsSecondOfPair(row.rbegin(), row.rend(), index, value);
            // The probe's own crossing is missing where its scan line meets the contour at a turning point.
            // The parity of all the contour's crossings then tells the side, along the first edge.
            MContourLoop& loop = *m_contours[index].loop;
            const int direction = leaves ? DirectionOf(probe->from, probe->to, m_axis)
                                         : DirectionOf(loop.points[0], loop.points[1], m_axis);
            if (direction != 0)
                loop.winding = (direction > 0) == leaves.value_or(IsEvenAndSome(row, index))
                                   ? Winding::Clockwise
                                   : Winding::CounterClockwise;
        }
    }

private:
    /// A contour's own scan line and the edge that it cuts.
    struct Probe {
        Vec2i from;
        Vec2i to;
        int32_t key;
    };
    struct Contour {
        MContourLoop* loop;
        std::optional<Probe> probe;
        int votes = 0;
        int lastVisit = 0;
    };

    [[nodiscard]] std::optional<Probe> FindProbe(std::span<const Vec2i> points) const
    {
        for (size_t i = 1; i < points.size(); ++i) {
            const int64_t from = points[i - 1][m_axis];
            const int64_t to = points[i][m_axis];
            const auto middle = static_cast<int32_t>((from + to) / 2);
            if (std::abs(to - from) > kFlatEdge)
                return Probe{points[i - 1], points[i], middle == 0 ? 1 : middle};
        }
        return std::nullopt;
    }

    void AddRows()
    {
        for (const Contour& contour : m_contours) {
            if (contour.probe || !m_table.empty())
                m_table.push_back({contour.probe ? contour.probe->key : m_table.back().key, {}});
        }
        std::sort(m_table.begin(), m_table.end(),
                  [](const EdgeRow& a, const EdgeRow& b) { return a.key < b.key; });
    }

    void AddCrossings()
    {
        for (size_t index = 0; index < m_contours.size(); ++index) {
            ScanContour(m_contours[index].loop->points, m_axis, m_table,
                        [index](EdgeRow& row, int32_t value) {
                            row.crossings.push_back({value, index});
                        });
        }
        for (EdgeRow& row : m_table) {
            std::sort(row.crossings.begin(), row.crossings.end(), [](const EdgeNode& a, const EdgeNode& b) {
                return a.value != b.value ? a.value < b.value : a.contour > b.contour;
            });
        }
    }

    [[nodiscard]] const EdgeRow& FindRow(int32_t key) const
    {
        return *std::partition_point(m_table.begin(), m_table.end(),
                                     [key](const EdgeRow& row) { return row.key < key; });
    }

    void Vote(auto crossing, auto end, int visit)
    {
        for (int vote = 1; crossing != end; ++crossing, vote = -vote) {
            Contour& contour = m_contours[crossing->contour];
            if (contour.lastVisit != visit)
                contour.votes += vote;
            contour.lastVisit = visit;
        }
    }

    /// Whether the contour's crossing at the value comes second in a pair of its crossings; none when the
    /// contour has no crossing there.
    static std::optional<bool> IsSecondOfPair(auto crossing, auto end, size_t contour, int32_t value)
    {
        bool second = false;
        for (; crossing != end; ++crossing) {
            if (crossing->contour != contour)
                continue;
            if (crossing->value == value)
                return second;
            second = !second;
        }
        return std::nullopt;
    }

    /// Whether the last of the contour's crossings in the row ends a pair.
    static bool IsEvenAndSome(const std::vector<EdgeNode>& row, size_t contour)
    {
        const auto count = std::count_if(row.begin(), row.end(), [contour](const EdgeNode& crossing) {
            return crossing.contour == contour;
        });
        return count > 0 && count % 2 == 0;
    }

    int m_axis;
    bool m_isLone;
    std::vector<Contour> m_contours;
    EdgeTable m_table;
};

} // namespace

RunTable MContourSet::Hatch(MHatchGrid grid, std::span<const int32_t> extraLines) const
{
    return HatchAlong(*this, 0, grid, extraLines);
}

RunTable MContourSet::HatchY(MHatchGrid grid, std::span<const int32_t> extraLines) const
{
    return HatchAlong(*this, 1, grid, extraLines);
}

void MContourSet::ClassifyContours()
{
    ClassifyingScan scan(*this, 1);
    scan.SetKinds();
    scan.SetWindings();
}

void MContourSet::ClassifyByColumns()
{
    ClassifyingScan(*this, 0).SetWindings();
}

void MContourSet::Classify()
{
    ClassifyByColumns();
    ClassifyContours();
}
