// The commands of CPeloryNTDoc that make and show the panoramic curve, its cross-sections and the implants.

#include "core/feedback/Messages.h"
#include "core/notices/MUpdateInfo.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "project/CPeloryNTDoc.h"
#include "scene/notices/ObjectNotices.h"

void CPeloryNTDoc::AddPlanningCommands()
{
    // Looks at the implants each time it is called, so the state follows the document and not the
    // moment at which the commands were added.
    const auto withImplants = [this] { return MCommandState{!m_cadDocument->GetImplants().empty()}; };

    // Up and Down always pass opposite values, and a mirrored axial view swaps them, so that each
    // command keeps its direction on the screen.
    AddCommand(Command::AutomaticCurveUp, [this] { CreateAutoPanoramicCurve(!m_project.IsAxialMirrored()); });
    AddCommand(Command::AutomaticCurveDown,
               [this] { CreateAutoPanoramicCurve(m_project.IsAxialMirrored()); });
    AddCommand(Command::ReformatCurve, [this] { OnReformatPanoramicCurve(); });
    AddCommand(Command::ShowReformat, [this] { SetReformatVisible(true); });
    AddCommand(Command::HideReformat, [this] { SetReformatVisible(false); });
    AddCommand(
        Command::ShowImplants, [this] { SetImplantsVisible(true); }, withImplants);
    AddCommand(
        Command::HideImplants, [this] { SetImplantsVisible(false); }, withImplants);
    AddCommand(Command::PrintTemplateOrder, [this] { OnPrintTemplateOrder(); });
    AddCommand(Command::ExportPlanning, [this] { OnExportPlanning(); });
    AddCommand(Command::ImportPlanning, [this] { OnImportPlanning(); });
    AddCommand(Command::ExportImplants, [this] { OnExportImplants(); });
    AddCommand(Command::ImportImplants, [this] { OnImportImplants(); });
}

void CPeloryNTDoc::SendObjectChanged(IVObject& object)
{
    MUpdateInfo(this, this, NoticeCode::ObjectChanged).SetParamObject(0, &object).Send();
}

// For commands that need a curve: tells the user when there is none, and returns whether there is
// one.
bool CPeloryNTDoc::CheckPanoramicCurve() const
{
    if (!HasPanoramicCurve())
        Informf("Please create a Panoramic Curve first.");
    return HasPanoramicCurve();
}

// Asks only when there are curves to lose. False means that the user did not agree, and nothing
// has been deleted then.
bool CPeloryNTDoc::MakeWayForPanoramicCurve()
{
    if (HasPanoramicCurve()
        && MessageBoxf({MessageIcon::Question, MessageButtons::OkCancel, 1},
                       "This will delete existing Panoramic Curves.")
               != Answer::Ok)
        return false;
    // Goes through a copy of the list, as deleting a curve may change the document's own list
    // during the loop.
    for (const MDynHandle& curve : MDynHandleArray(m_cadDocument->GetPanoramicCurves()))
        MUpdateDeleteTreeItem(this, this, curve).Send();
    return true;
}

/// `upOnScreen` is what Automatic Panoramic Curve Up means while the axial view is not mirrored.
void CPeloryNTDoc::CreateAutoPanoramicCurve(bool upOnScreen)
{
    if (!MakeWayForPanoramicCurve())
        return;
    const MImageVolume& volume = *m_project.GetImageVolume();
    // The index is one past the last column, so this is the full width and not the position of the
    // last pixel.
    const float width = volume.GetPixelPosition(volume.GetWidth());
    const float height = volume.GetPixelPosition(volume.GetRows());

    const auto curve = MakeRef<IVDentalPolyline>();
    // The orientation and the direction decide together: right-handed with up gives the narrow
    // parabola, right-handed with down the wide one, and for any other orientation it is the
    // reverse.
    if (IsRightHandedOrientation(m_axes.image.GetOrientation()) != upOnScreen)
        curve->SetWideParabola(width, height, m_axes.object);
    else
        curve->SetNarrowParabola(width, height, m_axes.object);
    AddNewObject(*curve);
    // The images are built from the curve; when that fails, the curve stays in the document
    // without them.
    if (const auto images = MakeRef<IVResliceSetMultiPanoramic>(); images->Build(*curve))
        AddNewObject(*images);
}

void CPeloryNTDoc::OnReformatPanoramicCurve()
{
    // Reformats the first curve only.
    if (CheckPanoramicCurve())
        m_cadDocument->GetPanoramicCurves().front().As<IVDentalPolyline>()->Reformat(this, this);
}

// Shows or hides the curves and the reslice sets together, and sends a notice for each object,
// even one whose visibility stays the same.
void CPeloryNTDoc::SetReformatVisible(bool visible)
{
    for (const MDynHandle& entry : m_cadDocument->GetPanoramicCurves()) {
        IVDentalPolyline& curve = *entry.As<IVDentalPolyline>();
        curve.SetVisible(visible);
        SendObjectChanged(curve);
    }
    // The sets of the curves are among these.
    for (const MDynHandle& entry : m_cadDocument->GetResliceSets()) {
        IVResliceSet& set = *entry.As<IVResliceSet>();
        set.SetAll(visible);
        SendObjectChanged(set);
    }
}

void CPeloryNTDoc::SetImplantsVisible(bool visible)
{
    for (const MDynHandle& entry : m_cadDocument->GetImplants()) {
        // Leaves an implant alone that is already as asked.
        if (IVCylImplant& implant = *entry.As<IVCylImplant>(); implant.IsVisible() != visible)
            implant.SetVisible(visible);
    }
}
