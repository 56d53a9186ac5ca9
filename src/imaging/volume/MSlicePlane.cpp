#include "imaging/volume/MSlicePlane.h"

#include "core/geometry/MResampleSteps.h"

#include <algorithm>

namespace {

enum Axis { kX, kY, kZ };

/// No volume comes near this, and sums of such coordinates stay far inside an int.
constexpr float kFarthestVoxel = 1 << 17;

/// The planes that contain one axis; their line lies in the other two.
struct Family {
    Axis contained;
    Axis u;
    Axis v;
};

/// In the order in which they are tried.
constexpr Family kFamilies[] = {{kZ, kX, kY}, {kY, kX, kZ}, {kX, kY, kZ}};

struct WholeSlice {
    Vec3f normal;
    Axis fixed;
    Axis columns;
    Axis rows;
};

constexpr WholeSlice kWholeSlices[] = {{MSlicePlane::kAxialNormal, kZ, kX, kY},
                                       {MSlicePlane::kCoronalNormal, kY, kX, kZ},
                                       {MSlicePlane::kSagittalNormal, kX, kY, kZ}};

bool IsWithinReach(Vec3f vector)
{
    return std::abs(vector.x) < kFarthestVoxel && std::abs(vector.y) < kFarthestVoxel
           && std::abs(vector.z) < kFarthestVoxel;
}

std::vector<Vec3i> WalkAxis(Vec3i start, Axis axis, int count)
{
    std::vector<Vec3i> voxels(std::max(count, 0), start);
    for (int i = 0; i < count; ++i)
        voxels[i][axis] += i;
    return voxels;
}

/// For each voxel that a rising line passes along its faster axis x, how far it has come along y.
std::vector<Vec2i> ClimbStairs(Vec2f origin, Vec2f length)
{
    const int count = ResampleExtents(origin.x, 0, length.x, 0).GetWidth();
    MResampleSteps steps;
    // A line that is all but level has no steps, and stays on its first level.
    steps.Build(origin.x, origin.y, length.x, length.y);

    std::vector<Vec2i> stairs;
    int level = 0;
    int levelEnd = steps.GetCount() > 0 ? steps.GetStep(0) : 0;
    for (int x = 0; x < count; ++x) {
        while (x >= levelEnd && level + 1 < steps.GetCount())
            levelEnd += steps.GetStep(++level);
        stairs.push_back({x, level});
    }
    return stairs;
}

/// The voxels of the plane's line, from its origin to its end.
std::vector<Vec3i> WalkLine(const MSlicePlane& plane, const Family& family, Vec3i extent)
{
    Vec2f origin{plane.origin[family.u], plane.origin[family.v]};
    Vec2f direction{plane.direction[family.u], plane.direction[family.v]};

    // Lines are always stepped towards higher u, so that a line and its reverse meet the same voxels.
    const bool reversed = direction.x <= 0;
    if (reversed) {
        origin += direction;
        direction = -direction;
    }
    const Vec2i start{TruncateTo(origin.x), TruncateTo(origin.y)};
    const bool falling = direction.y <= 0;
    if (falling) {
        origin.y = static_cast<float>(extent[family.v]) - origin.y;
        direction.y = -direction.y;
    }
    const bool steep = direction.y > direction.x;
    const auto fasterFirst = [steep]<class T>(Vec2<T> pair) {
        return steep ? Vec2<T>{pair.y, pair.x} : pair;
    };

    std::vector<Vec3i> voxels;
    for (const Vec2i stair : ClimbStairs(fasterFirst(origin), fasterFirst(direction))) {
        const Vec2i offset = fasterFirst(stair);
        Vec3i& voxel = voxels.emplace_back();
        voxel[family.u] = start.x + offset.x;
        voxel[family.v] = falling ? start.y - offset.y : start.y + offset.y;
    }
    if (reversed)
        std::ranges::reverse(voxels);
    return voxels;
}

MPlaneSampling SampleAlongLine(const MSlicePlane& plane, const Family& family, Vec3i extent)
{
    const Axis axis = family.contained;
    Vec3i start;
    start[axis] = TruncateTo(plane.origin[axis]);
    if (axis == kX) {
        const int end = TruncateTo(plane.origin.x + plane.size.x);
        return {WalkAxis(start, kX, end - start.x), WalkLine(plane, family, extent), true};
    }
    return {WalkLine(plane, family, extent), WalkAxis(start, axis, TruncateTo(plane.size[axis])), false};
}

MPlaneSampling SampleWholeSlice(const MSlicePlane& plane, const WholeSlice& slice, Vec3i extent)
{
    Vec3i start;
    start[slice.fixed] = TruncateTo(plane.origin[slice.fixed]);
    return {WalkAxis({}, slice.columns, extent[slice.columns]),
            WalkAxis(start, slice.rows, extent[slice.rows]), slice.columns == kX};
}

} // namespace

std::optional<MPlaneSampling> MPlaneSampling::For(const MSlicePlane& plane, Vec3i extent)
{
    const auto isContained = [&](const Family& candidate) { return plane.normal[candidate.contained] == 0; };
    // Of two contained axes, the one counts that the plane is drawn out along.
    const auto* family = std::ranges::find_if(kFamilies, [&](const Family& candidate) {
        return isContained(candidate) && plane.size[candidate.contained] != 0;
    });
    if (family == std::end(kFamilies))
        family = std::ranges::find_if(kFamilies, isContained);
    if (family == std::end(kFamilies) || !IsWithinReach(plane.origin) || !IsWithinReach(plane.direction)
        || !IsWithinReach(plane.size))
        return std::nullopt;

    // A cross-section that happens to stand square to an axis must still show its own stretch of the slice.
    const bool hasLine = Length(plane.direction) > 1 && plane.direction[family->contained] == 0
                         && plane.size[family->contained] >= 1;
    const auto* whole = std::ranges::find(kWholeSlices, plane.normal, &WholeSlice::normal);
    if (whole != std::end(kWholeSlices) && !hasLine)
        return SampleWholeSlice(plane, *whole, extent);
    return SampleAlongLine(plane, *family, extent);
}
