/*
 * Makes an implant from two clicks and the specs chosen in a dialog.
 */
#include "views/tools/planning/IVCylImplantCreateTool.h"

#include "core/MServiceSlot.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "dental/reslices/IVReslice.h"
#include "scene/engine/IVEngine.h"

void IVCylImplantCreateTool::Create(const IVEngine& engine, Vec3f first, Vec3f second)
{
    // Equal points give no direction, so not even the dialog opens.
    if (first == second)
        return;
    MNewImplantDialog* const dialog = MServiceSlot<MNewImplantDialog>::Get();
    // An empty slot counts like Cancel.
    const auto specs = dialog ? dialog->ChooseImplantSpecs() : std::nullopt;
    if (!specs)
        return ReturnToPreviousTool(engine);

    const auto implant = MakeRef<IVCylImplant>();
    implant->SetAxis(GetAxis());
    implant->SetPoints(first, second);
    // The implant takes the turn of the reslice it is drawn in; in other views the angle is not
    // set here.
    const auto* shown = dynamic_cast<const IVParImageSeg3DReslice*>(engine.GetActiveParameter());
    if (shown && shown->GetReslice())
        implant->SetTurnAngle(shown->GetReslice()->GetTurnAngle());
    implant->SetSpecs(*specs);
    Announce(engine, *implant);
    SwitchTo(engine, MouseToolId::SelectImplant);
}
