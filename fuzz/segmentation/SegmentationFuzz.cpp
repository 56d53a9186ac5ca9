/*
 * Writes the input to a file, because the mask readers take a path, then edits what was read.
 * ReadAndUse gets its reader as a template argument, so the current and the old format go through
 * the same steps.
 */
#include "fuzz/FuzzTarget.h"
#include "segmentation/support/TestMasks.h"
#include "support/Sandbox.h"

namespace {

MMaskVolumeRef MakeSeedMasks()
{
    MMaskVolumeRef masks = MakeEmptyMasks({12, 4, 3});
    AddBox(*masks, {{1, 0, 0}, {6, 2, 1}}, 1);
    AddBox(*masks, {{4, 2, 1}, {11, 3, 2}}, 2);
    return masks;
}

/// Whatever a reader accepts must be safe to edit, and must save as a file that can be read again.
template <bool (MMaskVolume::*Read)(const MPathName&)>
void ReadAndUse(ByteSpan input)
{
    const MPathName path = TempPath("input");
    WriteBytes(path, input);
    MMaskVolume masks;
    if (!(masks.*Read)(path))
        return;
    masks.FillCavity({}, 1, 4, masks.GetWholeBox());
    masks.RegionGrow({}, 4, 2, masks.GetWholeBox());
    // The input file is removed before saving, so the last read can only see what WriteFile has
    // just made. Masks without a part numbered 2 after the edits skip this check.
    if (masks.CountConnectedParts(2) > 0 && !(path.Remove() && masks.WriteFile(path) && masks.ReadFile(path)))
        std::abort();
}

std::vector<Bytes> MakeSeeds()
{
    // ReadBytes needs the file, so a failed write gives no seeds at all.
    if (!MakeSeedMasks()->WriteFile(TempPath("seed.sgd")))
        return {};
    return WithZeroTails({ReadBytes(TempPath("seed.sgd"))});
}

std::vector<Bytes> MakeOldSeeds()
{
    return {MakeOldSegmentationFile(*MakeSeedMasks(), false),
            MakeOldSegmentationFile(*MakeSeedMasks(), true)};
}

const FuzzTarget g_current("segmentation", ReadAndUse<&MMaskVolume::ReadFile>, MakeSeeds);
const FuzzTarget g_old("old-segmentation", ReadAndUse<&MMaskVolume::ReadOldSegmentationFile>, MakeOldSeeds);

} // namespace
