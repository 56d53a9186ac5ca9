/*
 * Turns a click into a flood from the source mask into the target mask. The click is rounded to a
 * voxel, the flood is limited to a box of the whole volume or one layer, and the outcome tells
 * whether a free slot was filled. Both masks are validated before their bits are read.
 */
#include "segmentation/editing/FloodTools.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"

namespace {

std::optional<MMaskBox> LimitToLayer(MMaskBox box, Vec3i seed, std::optional<MaskPlane> view)
{
    // An empty view differs from both planes, so it ends here as well.
    if (view != MaskPlane::Axial && view != MaskPlane::Coronal)
        return std::nullopt;
    const int axis = static_cast<int>(*view);
    // The value of the plane serves as the coordinate index. With a seed at 40 on that axis, the
    // box runs from 40 to 40 there and stays whole on the others.
    box.min[axis] = box.max[axis] = seed[axis];
    return box;
}

FloodResult RunFlood(MMaskVolume& masks, FloodTool tool, Vec3i seed, const MMaskBox& box)
{
    const MaskBits source = masks.GetMaskBit(masks.GetSourceMask());
    const MaskBits target = masks.GetMaskBit(masks.GetTargetMask());
    if (tool == FloodTool::RegionGrowing) {
        const MProgressTask task("Performing region growing");
        return masks.RegionGrow(seed, source, target, box);
    }
    const MProgressTask task("Filling cavity");
    return masks.FillCavity(seed, source, target, box);
}

} // namespace

MFloodOutcome FloodAtClick(MMaskVolume& masks, FloodTool tool, Vec3f click, std::optional<MaskPlane> view)
{
    // Adding a half picks the nearest voxel: 10.4 gives 10 and 10.6 gives 11.
    const auto nearest = [](double coordinate) { return TruncateTo(coordinate + 0.5); };
    const MSliceIndex& index = *masks.GetSliceIndex();
    const Vec3i seed{nearest(click.x), nearest(click.y), index.ToPhysical(nearest(click.z))};

    const bool multipleLayers =
        tool == FloodTool::RegionGrowing ? masks.GrowsInMultipleLayers() : masks.FillsInMultipleLayers();
    const auto box = multipleLayers ? masks.GetWholeBox() : LimitToLayer(masks.GetWholeBox(), seed, view);
    if (!box) {
        Warnf("Single layer region growing in this orientation is currently not supported.");
        return {};
    }
    if (!index.HasLogical(nearest(click.z)))
        return {};

    masks.ValidateSourceMask();
    masks.ValidateTargetMask();
    MFloodOutcome outcome{RunFlood(masks, tool, seed, *box)};
    // Any result but NotRun counts, so a flood that ran out of memory can report a new mask too.
    if (outcome.result != FloodResult::NotRun && masks.PeekFreeMask() == masks.GetTargetMask())
        outcome.newMask = masks.GetTargetMask();
    return outcome;
}

void InheritSourceThresholds(MMaskTable& masks, int index)
{
    const MThresholds source = masks.GetMask(masks.GetSourceMask()).thresholds[0];
    masks.GetMask(index).SetThresholds(source.low, source.high);
}
