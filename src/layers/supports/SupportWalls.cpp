/*
 * Builds supports as two crossing families of upright walls, going from the top layer of a part
 * down. For each pair of neighbouring layers it carries the overhangs downwards, turns them into
 * walls, cuts and perforates these, and writes them at the upper layer's height. Below the part
 * the last walls are repeated down to the foot. What is supported, the extra lines and the
 * perforation phase pass from layer to layer, so the layers must be taken once each and in this
 * order.
 */
#include "contours/offset/OffsetContours.h"
#include "core/feedback/MProgressMonitor.h"
#include "layers/supports/MPartWalk.h"

#include <array>

namespace {

/// The lines of constant x, and those of constant y.
using Walls = std::array<RunTable, 2>;
constexpr int kFamilies[] = {0, 1};

/// Opens the gaps at the crossings over some layers, holds them, and closes them again: the walls get teeth.
class PerforationCycle {
public:
    /// Half the gap of the next layer, which lies `height` below the last.
    int32_t Step(const MTarnParams& params, int64_t height)
    {
        const int32_t growth = GetSlopeRun(height, params.perforationAngle);
        // With a spacing of 40000 and a length of 12000 this is 8000. At a growth of 3000 the
        // offsets then run 3000, 6000, 9000, stay at 8002 while open, and go back over 5002 and
        // 2002 to 0.
        const int32_t widest = params.hatchSpacing.x / 2 - params.perforationLength;
        switch (m_phase) {
        case Phase::Straight:
            m_offset = 0;
            HoldUntil(Phase::Growing, params.straightLayers);
            break;
        case Phase::Growing:
            if ((m_offset += growth) >= widest)
                m_phase = Phase::Open;
            break;
        case Phase::Open:
            m_offset = widest + 2;
            HoldUntil(Phase::Shrinking, params.straightLayers);
            break;
        case Phase::Shrinking:
            if ((m_offset -= growth) < 1)
                *this = {};
            break;
        }
        return m_offset;
    }

private:
    enum class Phase { Straight, Growing, Open, Shrinking };

    void HoldUntil(Phase next, int layers)
    {
        // The layer that completes the count still belongs to the old phase; the next Step is the
        // first of the new one.
        if (++m_layersHeld == layers) {
            m_phase = next;
            m_layersHeld = 0;
        }
    }

    Phase m_phase = Phase::Straight;
    int32_t m_offset = 0;
    int m_layersHeld = 0;
};

/// Where a wall crosses a line of the other family, that line gets a piece of wall.
void AddConnectorStubs(const RunTable& walls, RunTable& crossed, int32_t width)
{
    // The values are sorted pairs of start and end, so an odd index of the first value not below
    // means inside. In {10, 20, 30, 40}, 15 finds index 1 and is covered, 25 finds index 2 and is
    // not, and 30 counts as covered because ends belong to the run.
    const auto covers = [](const RunRow& row, int32_t value) {
        const auto above = std::ranges::lower_bound(row.values, value);
        return above != row.values.end() && (*above == value || (above - row.values.begin()) % 2 == 1);
    };
    for (const RunRow& wall : walls) {
        for (RunRow& line : crossed) {
            if (covers(wall, line.key) && !covers(line, wall.key))
                line.values = RunListUnion(line.values, {wall.key - width / 2, wall.key + width / 2});
        }
    }
}

/// For the formats whose coordinates have no sign.
void ClipAtZero(RunTable& table)
{
    std::erase_if(table, [](const RunRow& row) { return row.key < 0; });
    for (RunRow& row : table) {
        // The runs are sorted, so those wholly below zero come first, and after them at most one
        // can straddle it: {-500, -100, -50, 300} becomes {0, 300}.
        while (row.values.size() >= 2 && row.values[1] <= 0)
            row.values.erase(row.values.begin(), row.values.begin() + 2);
        if (!row.values.empty())
            row.values[0] = std::max(row.values[0], 0);
    }
}

/// One segment for each run, to and fro from line to line.
std::vector<Vec2i> ToSegments(const RunTable& table, int family, bool upwards)
{
    std::vector<Vec2i> points;
    bool forwards = upwards;
    for (size_t i = 0; i < table.size(); ++i, forwards = !forwards) {
        const RunRow& row = table[upwards ? i : table.size() - 1 - i];
        for (size_t j = 0; j < row.values.size(); ++j) {
            // Reading backwards reverses the order of the runs and swaps their ends at once, so
            // the points still pair up: {10, 20, 30, 40} gives 40 to 30, then 20 to 10.
            const int32_t value = row.values[forwards ? j : row.values.size() - 1 - j];
            points.push_back(family == 0 ? Vec2i{row.key, value} : Vec2i{value, row.key});
        }
    }
    return points;
}

class WallBuilder {
public:
    WallBuilder(MPartWalk& part, const MTarnParams& params)
        : m_part(part)
        , m_params(params)
    {
    }

    bool Build()
    {
        const int top = m_part.GetLayerCount() - 1;
        const MProgressPass pass(0, top, "Support building");
        MSliceLayer upper;
        MSliceLayer lower;
        if (!m_part.Read(top, upper))
            return false;
        for (int index = top - 1; index >= 0; --index) {
            if (!m_part.Read(index, lower) || !SupportLayer(upper, lower))
                return false;
            // The lower layer is the upper one of the next pair. After the loop `upper` therefore
            // holds the lowest layer, whose height has not been written yet.
            std::swap(upper, lower);
            pass.Step();
        }
        return SupportBottom(upper);
    }

private:
    [[nodiscard]] MHatchGrid GetGrid(int family) const
    {
        return family == 0 ? MHatchGrid{m_params.hatchOffset.x, m_params.hatchSpacing.x}
                           : MHatchGrid{m_params.hatchOffset.y, m_params.hatchSpacing.y};
    }

    [[nodiscard]] RunTable Scan(const MContourSet& contours, int family) const
    {
        return family == 0 ? contours.Hatch(GetGrid(0), m_extraLines[0])
                           : contours.HatchY(GetGrid(1), m_extraLines[1]);
    }

    bool SupportLayer(const MSliceLayer& upper, const MSliceLayer& lower)
    {
        const int64_t step = int64_t{upper.z} - lower.z;
        // Must come before the scans, so that a new line is in all three tables that are compared.
        if (m_params.islandLines)
            AddIslandHatchLines(upper.contours);
        // The lower outline, grown by what the support angle allows over this step. A thicker step
        // allows more.
        const MContourSet reach = OffsetContours(lower.contours, GetSlopeRun(step, m_params.supportAngle));
        for (const int family : kFamilies) {
            CarryOverhangs(m_supported[family], Scan(upper.contours, family), Scan(lower.contours, family),
                           Scan(reach, family));
            RunListFilter(m_extraLines[family], m_supported[family]);
        }

        Walls walls = AdvanceStages();
        Widen(walls);
        Join(walls);
        // Cut after widening and joining, which could otherwise fill the clearance again. The
        // upper contours count here, as the walls are written at that layer's height.
        if (m_params.xyOffset != 0) {
            const MContourSet clearance = OffsetContours(upper.contours, m_params.xyOffset);
            for (const int family : kFamilies)
                RunTableSubtract(walls[family], Scan(clearance, family));
        }
        Perforate(walls, m_cycle.Step(m_params, step));
        return Write(upper.z, std::move(walls));
    }

    bool SupportBottom(const MSliceLayer& lowest)
    {
        constexpr int32_t kSolidFoot = 20000;
        // Nothing of the part lies below the lowest layer, so its whole area needs support.
        for (const int family : kFamilies)
            RunTableUnion(m_supported[family], Scan(lowest.contours, family));
        Widen(m_supported);
        Walls walls = AdvanceStages();
        Join(walls);

        const int64_t step = m_params.layerThickness;
        // The support height limits how far the walls go down from the part. With a lowest layer
        // at 80000, a limit of 60000 and a step of 1000, there are 60 steps, and 61 layers from
        // 80000 to 20000.
        const int64_t steps = std::max(0, std::min(lowest.z, m_params.supportHeight)) / step;
        for (int64_t left = steps; left >= 0; --left) {
            // A copy, because perforating changes the walls and the next layer starts from the
            // whole ones.
            Walls layer = walls;
            const int32_t offset = std::abs(m_cycle.Step(m_params, step));
            // `left * step` is the height above the foot, so the lowest 2 mm stay solid. The cycle
            // is stepped there all the same.
            if (left * step > kSolidFoot)
                Perforate(layer, offset);
            if (!Write(static_cast<int32_t>(lowest.z - (steps - left) * step), std::move(layer)))
                return false;
        }
        return true;
    }

    /// What needs support now or did in the last two layers, so that the walls reach a little into the part.
    Walls AdvanceStages()
    {
        // The old m_last moves to m_lastTwo and the old m_lastTwo to `walls`. After the unions
        // m_lastTwo covers two calls and `walls` three: the fourth call gives what was supported
        // in calls 2, 3 and 4.
        Walls walls = std::exchange(m_lastTwo, std::exchange(m_last, m_supported));
        for (const int family : kFamilies) {
            RunTableUnion(m_lastTwo[family], m_supported[family]);
            RunTableUnion(walls[family], m_lastTwo[family]);
        }
        return walls;
    }

    void Widen(Walls& walls) const
    {
        for (RunTable& table : walls)
            RunTableWidenAndClose(table, m_params.minimumRunWidth, m_params.minimumGap);
    }

    void Join(Walls& walls) const
    {
        if (m_params.crossingStubs) {
            AddConnectorStubs(walls[0], walls[1], m_params.minimumRunWidth);
            // Sees the stubs that the call before has added, so the order of the two matters.
            AddConnectorStubs(walls[1], walls[0], m_params.minimumRunWidth);
        }
        Widen(walls);
    }

    void Perforate(Walls& walls, int32_t offset) const
    {
        for (const int family : kFamilies) {
            // Gaps sit where the other family crosses, hence the other family's grid.
            const MHatchGrid crossing = GetGrid(1 - family);
            (m_params.perforateBorders ? RunTablePerforateBorders : RunTablePerforate)(
                walls[family], {m_params.perforationLength, offset, crossing.start, crossing.spacing});
        }
    }

    /// Gives a contour that lies between two lines of a grid a line of its own.
    void AddIslandHatchLines(const MContourSet& contours)
    {
        for (const MContourLoop& loop : contours.GetLoops()) {
            for (const int family : kFamilies) {
                const auto coordinate = family == 0 ? &Vec2i::x : &Vec2i::y;
                const auto [first, last] = std::ranges::minmax(loop.points, {}, coordinate);
                const int32_t low = first.*coordinate;
                const int32_t high = last.*coordinate;
                const MHatchGrid grid = GetGrid(family);
                // The first grid line above `low`. With start 0 and spacing 10000, a contour from
                // 12000 to 18000 gives 20000, which misses it, so it gets a line at 15000. One
                // that reaches 21000 is already crossed.
                const int64_t nextLine =
                    grid.start + ((int64_t{low} - grid.start) / grid.spacing + 1) * grid.spacing;
                if (nextLine >= high && std::ranges::none_of(m_extraLines[family], [&](int32_t line) {
                        return line > low && line < high;
                    }))
                    RunListInsertUnique(m_extraLines[family], low / 2 + high / 2);
            }
        }
    }

    [[nodiscard]] int16_t GetRecordType(int family) const
    {
        switch (static_cast<LayerFormat>(m_params.outputFormat)) {
        case LayerFormat::Cli:
            return 23;
        case LayerFormat::Sli:
            return 1;
        case LayerFormat::Fs:
            return family == 0 ? 38 : 41;
        default:
            return 0;
        }
    }

    bool Write(int32_t z, Walls walls)
    {
        // Eight layers go through every order of the two families and every direction of each.
        constexpr int kPlainTurn = 4;
        const int turn = m_params.alternateHatching ? m_layersWritten++ % 8 : kPlainTurn;
        // Even turns begin with family 0. Turns 0 and 1 run both families downwards, 2 and 3 only
        // family 0 upwards, 4 and 5 both upwards, 6 and 7 only family 1 upwards. The plain turn is
        // thus family 0 first, both upwards.
        const bool upwards[] = {turn >= 2 && turn < 6, turn >= 4};
        const auto format = static_cast<LayerFormat>(m_params.outputFormat);

        MHatchSet hatches;
        for (const int family : {turn % 2, 1 - turn % 2}) {
            if (format == LayerFormat::Cli || format == LayerFormat::Sli)
                ClipAtZero(walls[family]);
            hatches.AddCopy(ToSegments(walls[family], family, upwards[family]), GetRecordType(family));
        }
        return m_part.Write(z, std::move(hatches));
    }

    MPartWalk& m_part;
    const MTarnParams& m_params;
    /// What hangs in the air above the current layer.
    Walls m_supported;
    Walls m_last;
    Walls m_lastTwo;
    // Coordinates of the lines outside the regular grid, by family. Scan adds them to the grid's
    // own.
    std::array<RunList, 2> m_extraLines;
    PerforationCycle m_cycle;
    int m_layersWritten = 0;
};

} // namespace

bool BuildSupports(MTarnPartSet& parts, MTarnParams params, int slot, const MPathName& output)
{
    MPartWalk part(parts, params, slot);
    // The thickness comes from the lowest two layers, and overhangs need a pair to compare.
    if (part.GetLayerCount() < 2)
        return false;
    params.settingWord1 = params.settingWord2 = 0;
    params.layerThickness = TruncateTo(static_cast<double>(part.GetHeight(1)) - part.GetHeight(0));
    params.hatchOffset = part.GetGridOrigin(params.hatchSpacing);
    params.perforateBorders |= static_cast<LayerFormat>(params.outputFormat) == LayerFormat::Fs;
    if (params.crossingStubs) {
        for (const int32_t spacing : {params.hatchSpacing.x, params.hatchSpacing.y}) {
            // A stub reaches half the width to either side, so stubs at neighbouring crossings
            // must be wide enough to meet. A spacing of 20000 gives a width of 20001 and stubs of
            // 10000 each way, which just touch.
            if (params.minimumRunWidth < spacing)
                params.minimumRunWidth = spacing + 1;
        }
        params.minimumGap = params.minimumRunWidth;
    }
    // The settings must be final here, as both the output and the builder take them.
    return part.OpenOutput(params, output) && WallBuilder(part, params).Build() && part.CloseOutput();
}
