/*
 * Makes a free cross-section from two clicks and wraps it in a set of its own.
 */
#include "views/tools/planning/IVResliceCreateTool.h"

#include "dental/PlanningDisplay.h"
#include "dental/reslices/IVResliceSetReformat.h"

bool IVResliceCreateTool::CanClick(const MMouseEvent& event) const
{
    return event.HasDepth() && ShowsAxialSlice(event.engine);
}

void IVResliceCreateTool::Create(const IVEngine& engine, Vec3f first, Vec3f second)
{
    // Flattened before the comparison, so that points differing only in height count as equal and
    // make nothing.
    second.z = first.z;
    if (first == second)
        return;
    const auto reslice = MakeRef<IVReslice>();
    reslice->SetAxis(GetAxis());
    reslice->SetPoints(first, second);
    reslice->SetKind(ResliceKind::Free);

    const auto set = MakeRef<IVResliceSetReformat>();
    set->AddMember(reslice);
    set->SetName(reslice->GetName());
    Announce(engine, *set);
    ReturnToPreviousTool(engine);
}
