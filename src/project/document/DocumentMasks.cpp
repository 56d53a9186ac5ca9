// The operations of CPeloryNTDoc that change masks.

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/notices/MUpdateInfo.h"
#include "project/CPeloryNTDoc.h"
#include "scene/image/IVParImageSeg3D.h"
#include "segmentation/masks/Thresholding.h"

#include <new>

namespace {

/// Marks a change of the masks as running while it lives.
class MaskChangeScope {
public:
    // A count instead of a flag keeps IsRunning true until the outermost scope has ended.
    MaskChangeScope() { ++s_running; }
    // A copy would lower the count in its destructor without having raised it, so copying is ruled
    // out.
    MaskChangeScope(const MaskChangeScope&) = delete;
    MaskChangeScope& operator=(const MaskChangeScope&) = delete;
    ~MaskChangeScope() { --s_running; }

    [[nodiscard]] static bool IsRunning() { return s_running > 0; }

private:
    static inline int s_running = 0;
};

// Kinds of slice without a plane give an empty result, which Flood hands on to FloodAtClick as it
// is.
std::optional<MaskPlane> ToMaskPlane(SliceKind kind)
{
    switch (kind) {
    case SliceKind::Axial:
        return MaskPlane::Axial;
    case SliceKind::Coronal:
        return MaskPlane::Coronal;
    case SliceKind::Sagittal:
        return MaskPlane::Sagittal;
    default:
        return std::nullopt;
    }
}

} // namespace

// One used mask that already has thresholds ends this before a mask is touched, as the first loop
// only gathers. With masks 0 and 2 in use and 2 thresholded, mask 0 is gathered and then nothing
// is done.
void CPeloryNTDoc::ThresholdUnsetMasks()
{
    std::vector<int> masksInUse;
    for (int mask = 0; mask < kMaskCount; ++mask) {
        const MMaskInfo& info = GetMasks().GetMask(mask);
        if (info.inUse && info.thresholded)
            return;
        if (info.inUse)
            masksInUse.push_back(mask);
    }
    const MProgressTask task("Thresholding all masks with default threshold value.");
    for (const int mask : masksInUse)
        ThresholdWithDefaults(mask);
}

void CPeloryNTDoc::ThresholdWithDefaults(int mask)
{
    MMaskInfo& info = GetMasks().GetMask(mask);
    auto [low, high] = info.thresholds[0];
    // A default that starts above the brightest value of the images is lowered to half of that
    // value, and the high end stays. With a brightest value of 1000, a low of 1250 becomes 500.
    if (const uint16_t brightest = m_project.GetValueRange().high; low > brightest)
        low = brightest / 2;
    // The mask keeps its thresholds as grey values, while ThresholdMask gets them converted by the
    // grey table.
    info.SetThresholds(low, high);
    const MGreyTable& greyTable = *m_project.GetGreyTable();
    m_project.ThresholdMask(greyTable.ToDisplay(low), greyTable.ToDisplay(high), GetMasks().GetMaskBit(mask));
}

void CPeloryNTDoc::ApplyThreshold(const MUpdateInfo& notice)
{
    // Thresholding reads the voxels, so unloaded images have to come back first. If they do not,
    // the masks and the modified state stay as they are.
    if (!m_project.EnsureImagesLoaded())
        return;
    ApplyThresholds(*m_project.GetImageVolume(), *m_project.GetGreyTable(), GetMasks(), kCurrentMask,
                    {ToGreyValue(notice.GetParam(0)), ToGreyValue(notice.GetParam(1))});
    SetModifiedFlag();
}

void CPeloryNTDoc::OnMaskTableNotice(const MUpdateInfo& notice)
{
    // NewMask sets the modified flag itself, and only when it made a mask, so the flag below must
    // not be reached from here.
    if (notice.HasSubCode(MaskChange::Created))
        return NewMask(notice.GetParam(1) == 1);

    if (notice.HasSubCode(MaskChange::Deleted))
        DeleteMask(GetMasks().ResolveMask(notice.GetParam(1)));
    else if (notice.HasSubCode(MaskChange::Cleared))
        GetMasks().ClearBits(GetMasks().GetMaskBit(notice.GetParam(1)));
    SetModifiedFlag();
}

void CPeloryNTDoc::NewMask(bool withDefaultThresholds)
{
    if (withDefaultThresholds && m_project.AreImagesUnloaded()) {
        Informf("Impossible to create a new mask while the image files have been unloaed.\nPlease "
                "de-activate all "
                "3D views.");
        return;
    }
    const auto mask = GetMasks().FindFreeMask();
    if (!mask) {
        Informf("Sorry, no more free masks available.");
        return;
    }
    if (withDefaultThresholds) {
        const MProgressTask task("Thresholding new mask with default values.");
        ThresholdWithDefaults(*mask);
    }
    SetModifiedFlag();
}

// A target or source that pointed at the deleted mask is moved off it, so that no later operation
// works on an index that is no longer in use.
void CPeloryNTDoc::DeleteMask(int mask)
{
    MMaskVolume& masks = GetMasks();
    masks.DeleteMask(mask);
    if (masks.GetTargetMask() == mask)
        masks.SetTargetMask(kNewMask);
    if (masks.GetSourceMask() == mask)
        masks.SetSourceMask(kCurrentMask);
}

void CPeloryNTDoc::Flood(FloodTool tool, const MUpdateInfo& notice)
{
    MMaskVolume& masks = GetMasks();
    // The source has to be validated before its index is used in the check that follows.
    masks.ValidateSourceMask();
    if (!masks.GetMask(masks.GetSourceMask()).inUse)
        return;

    const Vec3f click{notice.GetParamFloat(1), notice.GetParamFloat(2), notice.GetParamFloat(3)};
    const MFloodOutcome outcome =
        FloodAtClick(masks, tool, click, ToMaskPlane(static_cast<SliceKind>(notice.GetParam(4))));
    if (outcome.result == FloodResult::NotRun)
        return;
    // Only a part of the region has changed: the command's boundary takes it back whole, and says why.
    if (outcome.result == FloodResult::OutOfMemory)
        throw std::bad_alloc();
    // The 0 is what NewMask reads as no default thresholds, so no thresholding starts inside the
    // flood. The new mask then takes the thresholds of its source, and the second notice tells of
    // them.
    if (outcome.newMask) {
        SendMaskChange(MaskChange::Created, 0);
        InheritSourceThresholds(masks, *outcome.newMask);
        SendMaskChange(MaskChange::ThresholdsEdited, *outcome.newMask);
    }
    SetModifiedFlag();
}

// Runs the change as a command that can be undone as a whole: a copy of the masks is taken first,
// and the second function given to RunCommand puts it back.
void CPeloryNTDoc::ChangeMasks(const char* name, const std::function<void()>& change)
{
    // One that runs inside another is a part of it, which the outer one takes back whole.
    if (MaskChangeScope::IsRunning())
        return change();
    const MaskChangeScope running;
    std::optional<MMaskVolume> before;
    // Has to be read before the command runs, because the change itself may set the flag.
    const bool wasModified = IsModified();
    RunCommand(
        name,
        [&] {
            // The runs are small beside the volume, and a copy that cannot be had changes nothing.
            before.emplace(GetMasks());
            change();
        },
        [&] {
            // Without a copy the change never began, so there is nothing to put back.
            if (!before)
                return;
            GetMasks() = std::move(*before);
            SendMaskChange(MaskChange::DisplayChanged, GetMasks().ResolveMask(kCurrentMask));
            // Comes after the notice, since OnMaskTableNotice marks the document as modified for
            // this sub code too.
            SetModifiedFlag(wasModified);
        });
}

void CPeloryNTDoc::SendMaskChange(MaskChange change, int parameter)
{
    MUpdateInfo(this, this, NoticeCode::MaskTableChanged)
        .SetSubCode(change)
        .SetParamObject(0, m_project.GetMaskVolume().GetBody())
        .SetParamInt(1, parameter)
        .Send();
}
