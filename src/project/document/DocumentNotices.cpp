// How CPeloryNTDoc answers notices, and its commands that change how the images are shown.

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/notices/MUpdateInfo.h"
#include "project/CPeloryNTDoc.h"
#include "render/MWaitCursor.h"
#include "scene/notices/ManipulationNotices.h"
#include "scene/notices/ObjectNotices.h"

// The first kind that fits takes the notice, and one of another kind is ignored. Manipulations
// count as a modification only if they change objects, whether they are still going on or have
// ended.
void CPeloryNTDoc::OnUpdateNotice(MUpdateBase& notice)
{
    if (const auto* load = notice.DynCast<MUpdateSTLBased>())
        OnObjectLoadNotice(*load);
    else if (const auto* deletion = notice.DynCast<MUpdateDeleteTreeItem>())
        OnDeleteTreeItemNotice(*deletion);
    else if (const auto* info = notice.DynCast<MUpdateInfo>())
        OnInfoNotice(*info);
    else if (const auto* step = notice.DynCast<MUpdateObjectManipulate>(); step && step->ChangesObjects())
        SetModifiedFlag();
    else if (const auto* end = notice.DynCast<MUpdateObjectManipulateEnd>(); end && end->ChangesObjects())
        SetModifiedFlag();
}

void CPeloryNTDoc::OnInfoNotice(const MUpdateInfo& notice)
{
    // A new object is taken in whatever the target of its notice; the other codes must be
    // addressed to this document.
    if (notice.GetTarget() != this && notice.code != NoticeCode::ObjectAdded)
        return;

    switch (notice.code) {
    case NoticeCode::GreyWindowChanged:
        return OnGreyWindow(notice);
    case NoticeCode::MaskThresholds:
        // Only the applying step changes masks; the other steps of the threshold notice are
        // ignored here.
        if (notice.HasSubCode(ThresholdStep::Apply))
            ChangeMasks("Thresholding", [&] { ApplyThreshold(notice); });
        return;
    case NoticeCode::MaskTableChanged:
        // Only a new mask with its default thresholds takes the memory of a volume.
        if (notice.HasSubCode(MaskChange::Created) && notice.GetParam(1) == 1)
            return ChangeMasks("Thresholding new mask", [&] { OnMaskTableNotice(notice); });
        // The remaining mask changes run directly, without the copy that ChangeMasks would take.
        return OnMaskTableNotice(notice);
    case NoticeCode::RegionGrowSeed:
        return ChangeMasks("Region growing", [&] { RegionGrow(notice); });
    case NoticeCode::CavityFillSeed:
        return ChangeMasks("Cavity fill", [&] { CavityFill(notice); });
    case NoticeCode::DataModified:
        if (notice.subCode == 0)
            SetModifiedFlag();
        return;
    case NoticeCode::ObjectAdded:
        return InsertObject(notice);
    case NoticeCode::ObjectChanged:
        return OnObjectChanged(notice);
    case NoticeCode::ObjectDeleted:
        // The handle made here is what RemoveObject uses to find the object in the lists; a notice
        // without an object is ignored.
        if (MDynBase* object = notice.GetParamObject(0))
            RemoveObject(object->MakeHandle());
        return;
    case NoticeCode::ProfileDialog:
        if (notice.HasSubCode(ProfileDialogStep::Closed))
            DeleteProfiles();
        return;
    case NoticeCode::GantryTilt:
        return OnGantryTilt(notice);
    case NoticeCode::OrientationChanged:
        return OnOrientationChanged();
    default:
        return;
    }
}

void CPeloryNTDoc::OnGreyWindow(const MUpdateInfo& notice)
{
    // A zero in the first parameter means the window is left alone and the document is not marked.
    if (notice.GetParam(0) == 0)
        return;
    m_project.SetContrastWindow({ToGreyValue(notice.GetParam(1)), ToGreyValue(notice.GetParam(2))});
    SetModifiedFlag();
}

void CPeloryNTDoc::OnGantryTilt(const MUpdateInfo& notice)
{
    if (notice.HasSubCode(GantryTiltStep::Accept))
        SetModifiedFlag();
    // The image planes fix such a tilt, and any other would shear the volume.
    const MScanGeometry& scan = *m_project.GetScanGeometry();
    // A tilt that comes from the geometry wins over the requested one. With 12.5 in the scan and
    // 20 in the notice, 12.5 is set up; without tiltFromGeometry it would be 20.
    const float tilt = scan.tiltFromGeometry ? scan.gantryTilt : notice.GetParamFloat(0);
    // A preview sets up the tilt as accepting does, but leaves the modified flag alone.
    if (notice.HasSubCode(GantryTiltStep::Accept) || notice.HasSubCode(GantryTiltStep::Preview))
        SetupTilt(tilt);
}

void CPeloryNTDoc::OnMirrorAxialView()
{
    m_project.SetAxialMirrored(!m_project.IsAxialMirrored());
    // Sent after the project has switched, so that the notice carries the new state and receivers
    // who ask the project get the same answer.
    MUpdateMirror(this, this, m_project.IsAxialMirrored()).Send();
    SetModifiedFlag();
}

void CPeloryNTDoc::ReloadWithContrast()
{
    if (MessageBoxf({MessageIcon::Information, MessageButtons::YesNo},
                    "This function will reload the data set with the\n chosen contrast to improve image "
                    "quality.\n\nContinue ?")
        != Answer::Yes)
        return;

    const MWaitCursor waiting;
    {
        // The inner block ends the progress task before the notices below go out.
        const MProgressTask task("Optimizing image contrast ...");
        // A reload that fails leaves the modified flag alone and sends no notices.
        if (!m_project.ReloadImages(m_project.GetContrastWindow()))
            return;
    }
    SetModifiedFlag();
    // The load window is read again after the reload. It is sent first as the new grey range and
    // then as the grey window, so the display starts out spanning all of that range.
    SendGreyRange(NoticeCode::GreyRangeChanged, m_project.GetLoadWindow());
    SendGreyWindow(m_project.GetLoadWindow());
}
