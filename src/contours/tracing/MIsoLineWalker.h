#pragma once

#include "core/geometry/Vec.h"
#include "imaging/pixels/MImageBuffer.h"

/// The sides of a cell, which is the square between a pixel and its right, lower and lower right neighbours.
enum CellSide : int { kLeftSide = 0, kTopSide = 1, kRightSide = 2, kBottomSide = 3 };

/// The line between two neighbouring pixels, as a side of one of its two cells.
struct MCellEdge {
    Vec2i cell;
    int side = kLeftSide;

    [[nodiscard]] Vec2i GetFirstPixel() const { return cell + kCorners[side]; }
    [[nodiscard]] Vec2i GetSecondPixel() const { return cell + kCorners[(side + 1) % 4]; }
    /// The same line as a side of the other cell.
    [[nodiscard]] MCellEdge Across() const { return {cell + kNeighbours[side], (side + 2) % 4}; }
    bool operator==(const MCellEdge&) const = default;

private:
    static constexpr Vec2i kCorners[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    static constexpr Vec2i kNeighbours[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
};

/// The edges that an iso-line has passed.
class ImaEdgeMarks {
public:
    explicit ImaEdgeMarks(const MImageBuffer& image)
        : m_marks(image.GetCount())
        , m_columns(image.GetColumns())
    {
    }

    [[nodiscard]] bool Test(MCellEdge edge) const { return (m_marks[IndexOf(edge)] & BitOf(edge)) != 0; }
    /// Returns whether the mark was set before.
    bool TestAndSet(MCellEdge edge)
    {
        const bool wasSet = Test(edge);
        m_marks[IndexOf(edge)] |= BitOf(edge);
        return wasSet;
    }

private:
    /// An edge is marked at its upper or left pixel.
    [[nodiscard]] size_t IndexOf(MCellEdge edge) const
    {
        return (edge.cell.y + (edge.side == kBottomSide)) * m_columns + edge.cell.x
               + (edge.side == kRightSide);
    }
    [[nodiscard]] static uint8_t BitOf(MCellEdge edge) { return edge.side % 2 == 0 ? 2 : 1; }

    std::vector<uint8_t> m_marks;
    size_t m_columns;
};

enum class WalkEnd { Closed, DeadEnd, TooLong };

/// Follows the iso-lines of one level from cell to cell, each only once.
class MIsoLineWalker {
public:
    /// The level must lie between two whole values. The image must outlive the walker.
    MIsoLineWalker(const MImageBuffer16& image, double level)
        : m_image(image)
        , m_level(level)
        , m_marks(image)
    {
    }

    [[nodiscard]] double GetLevel() const { return m_level; }
    [[nodiscard]] int GetValue(Vec2i pixel) const { return m_image.At(pixel.x, pixel.y); }
    [[nodiscard]] bool HasPassed(MCellEdge edge) const { return m_marks.Test(edge); }

    /// Leaves the cell through `start` and visits every edge on the way, `start` both first and last.
    /// A line that runs off the image is a dead end.
    template <class Visit>
    WalkEnd Walk(MCellEdge start, const Visit& visit)
    {
        MCellEdge edge = start;
        visit(edge);
        for (size_t edgesLeft = 2 * m_image.GetCount(); edgesLeft > 0; --edgesLeft) {
            if (!Advance(edge))
                return WalkEnd::DeadEnd;
            visit(edge);
            if (edge == start)
                return WalkEnd::Closed;
        }
        return WalkEnd::TooLong;
    }

private:
    [[nodiscard]] bool IsAbove(Vec2i pixel) const { return GetValue(pixel) > m_level; }

    bool Advance(MCellEdge& edge)
    {
        const auto [cell, entry] = edge.Across();
        if (cell.x < 0 || cell.y < 0 || cell.x + 1 >= m_image.GetColumns() || cell.y + 1 >= m_image.GetRows())
            return false;
        for (int turn = 1; turn < 4; ++turn) {
            edge = {cell, (entry + turn) % 4};
            if (IsAbove(edge.GetFirstPixel()) != IsAbove(edge.GetSecondPixel()) && !m_marks.TestAndSet(edge))
                return true;
        }
        return false;
    }

    const MImageBuffer16& m_image;
    double m_level;
    ImaEdgeMarks m_marks;
};
