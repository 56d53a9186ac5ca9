#include "contours/offset/OffsetContours.h"
#include "contours/runs/RunPaths.h"
#include "core/feedback/MProgressMonitor.h"
#include "layers/supports/MPartWalk.h"

namespace {

/// Two points for each segment.
using Path = std::vector<Vec2i>;

/// One path through all runs, from the highest line down. Runs that are too far apart stay unconnected.
MHatchSet MakeNearestPath(RunTable table, int32_t connectionLength)
{
    Path path;
    for (std::optional<MRunPlace> run = RunTableFirstRun(table, true); run;) {
        const RunRow& row = table[run->row];
        const Vec2i start{row.key, row.values[run->index]};
        if (!path.empty() && Length(start.As<double>() - path.back().As<double>()) < connectionLength)
            path.insert(path.end(), {path.back(), start});
        path.insert(path.end(), {start, {row.key, row.values[run->index + 1]}});

        std::optional<MRunPlace> next = RunTableNearestBelow(table, *run);
        RunTableRemoveRun(table, *run, next);
        // The search leaves out the current line, where runs may be left.
        run = next ? next : RunTableFirstRun(table, true);
    }
    MHatchSet hatches;
    hatches.AddCopy(path, 0);
    return hatches;
}

/// Whether the part, as `obstacles` scans it, lies between two lines at that place.
bool IsObstructed(const RunTable& obstacles, Vec2i from, Vec2i to)
{
    const auto row = std::ranges::lower_bound(obstacles, from.x, {}, &RunRow::key);
    if (row == obstacles.end() || row->key > to.x)
        return false;
    const int64_t middle = (int64_t{from.y} + to.y) / 2;
    for (size_t i = 0; i + 1 < row->values.size(); i += 2) {
        if (row->values[i] <= middle && middle <= row->values[i + 1])
            return true;
    }
    return false;
}

/// Of the open paths that end near enough, the first that is no farther than the one after it.
auto FindPathToContinue(std::vector<size_t>& open, const std::vector<Path>& paths, int32_t place,
                        int64_t reach)
{
    const auto distance = [&](size_t path) { return std::abs(int64_t{paths[path].back().y} - place); };
    auto best = std::ranges::find_if(open, [&](size_t path) { return distance(path) < reach; });
    while (best != open.end() && best + 1 != open.end() && distance(best[1]) < distance(*best))
        ++best;
    return best;
}

/// Links the runs of neighbouring lines into paths that wind to and fro.
MHatchSet MakeLinkedPaths(const RunTable& table, const RunTable& obstacles, const MTarnParams& params)
{
    constexpr int32_t kPlaceholderKey = 1;
    const double spacing = params.hatchSpacing.x;
    const double longest = params.connectionLength;
    if (spacing >= longest)
        return {};
    const int64_t reach = TruncateTo(std::sqrt(longest * longest - spacing * spacing));

    std::vector<Path> paths;
    std::vector<size_t> open;
    bool backwards = false;
    for (const RunRow& row : table) {
        if (row.key == kPlaceholderKey && row.values.empty() && &row != &table.front())
            continue;
        std::vector<size_t> continued;
        for (size_t i = 0; i + 1 < row.values.size(); i += 2) {
            const Vec2i start{row.key, row.values[i + backwards]};
            const Vec2i end{row.key, row.values[i + !backwards]};
            const auto found = FindPathToContinue(open, paths, start.y, reach);
            if (found == open.end() || IsObstructed(obstacles, paths[*found].back(), start)) {
                continued.push_back(paths.size());
                paths.push_back({start, end});
            } else {
                Path& path = paths[*found];
                path.insert(path.end(), {path.back(), start, start, end});
                continued.push_back(*found);
                open.erase(found);
            }
        }
        open = std::move(continued);
        backwards = !backwards;
    }

    MHatchSet hatches;
    for (const Path& path : paths)
        hatches.AddCopy(path, 0);
    return hatches;
}

/// From the top layer down, the paths that carry what overhangs each layer, written at its height. Gives the
/// runs that are left for the base to carry, or nothing when a layer could not be read or written.
std::optional<RunTable> WriteOverhangPaths(MPartWalk& part, const MTarnParams& params,
                                           const MProgressPass& pass)
{
    const MHatchGrid grid{params.hatchOffset.x, params.hatchSpacing.x};
    const MHatchGrid obstacleGrid{MTarnParams().hatchOffset.x, MTarnParams().hatchSpacing.x};
    const int top = part.GetLayerCount() - 1;

    MSliceLayer layer;
    if (!part.Read(top, layer))
        return std::nullopt;
    RunTable upper = layer.contours.Hatch(grid);
    RunTable supported;
    for (int index = top - 1; index >= 0; --index, pass.Step()) {
        if (!part.Read(index, layer))
            return std::nullopt;
        const int32_t allowance =
            GetSlopeRun(int64_t{part.GetHeight(index + 1)} - layer.z, params.supportAngle);
        const RunTable reach = OffsetContours(layer.contours, allowance).Hatch(grid);
        RunTable lower = layer.contours.Hatch(grid);
        CarryOverhangs(supported, upper, lower, reach);
        RunTableWidenAndClose(supported, params.minimumRunWidth, params.minimumGap);
        RunTableSubtract(supported, reach);
        upper = std::move(lower);
        if (index > 0
            && !part.Write(layer.z,
                           MakeLinkedPaths(supported,
                                           OffsetContours(layer.contours, allowance / 2).Hatch(obstacleGrid),
                                           params)))
            return std::nullopt;
    }
    RunTableUnion(supported, upper);
    return supported;
}

/// One path through the runs, repeated at every layer step from below the part down to the support height.
bool WriteBase(MPartWalk& part, RunTable supported, const MTarnParams& params)
{
    RunTableWidenAndClose(supported, 0, params.connectionLength);
    const MHatchSet base = MakeNearestPath(std::move(supported), params.connectionLength);
    const int above = std::min(2, part.GetLayerCount() - 1);
    const int64_t step = int64_t{part.GetHeight(above)} - part.GetHeight(above - 1);
    for (int64_t z = part.GetHeight(1) - step; z >= params.supportHeight; z -= step) {
        if (!part.Write(static_cast<int32_t>(z), base))
            return false;
    }
    return true;
}

bool WriteLayers(MPartWalk& part, const MTarnParams& params)
{
    const MProgressPass pass(0, part.GetLayerCount() - 1, "Support building");
    std::optional<RunTable> supported = WriteOverhangPaths(part, params, pass);
    return supported && WriteBase(part, std::move(*supported), params);
}

} // namespace

bool BuildSupportsSsl(MTarnPartSet& parts, MTarnParams params, int slot, const MPathName& output)
{
    MPartWalk part(parts, params, slot);
    const int top = part.GetLayerCount() - 1;
    if (top < 1)
        return false;
    params.hatchOffset.x = part.GetGridOrigin(params.hatchSpacing).x;
    params.minimumRunWidth = TruncateTo(2.0 * params.xyOffset);
    params.minimumGap = params.connectionLength;
    params.layerThickness = TruncateTo(static_cast<double>(part.GetHeight(top)) - part.GetHeight(top - 1));
    return part.OpenOutput(params, output) && WriteLayers(part, params) && part.CloseOutput();
}
