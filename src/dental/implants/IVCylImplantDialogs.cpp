/*
 * Runs the planning dialogs for the specification, the restorative space and the placement of an
 * implant, and stores what the user chose. A missing dialog service has the same result as Cancel:
 * false, and an unchanged implant. Only the placement dialog alters the implant while it is open,
 * through a callback that applies each preview and announces it.
 */
#include "core/feedback/Messages.h"
#include "core/notices/MUpdateInfo.h"
#include "dental/MPlanningDialogs.h"
#include "dental/implants/IVCylImplant.h"

bool IVCylImplant::EditProperties()
{
    MPlanningDialogs* const dialogs = MServiceSlot<MPlanningDialogs>::Get();
    const auto specs = dialogs ? dialogs->EditImplantSpecs(GetSpecs()) : std::nullopt;
    if (specs)
        SetSpecs(*specs);
    return specs.has_value();
}

bool IVCylImplant::EditRestorativeSpace()
{
    MPlanningDialogs* const dialogs = MServiceSlot<MPlanningDialogs>::Get();
    const MRestorativeSpaceValues current{m_restorativeSpace.GetDiameter(), m_restorativeSpace.GetLength()};
    const auto values = dialogs ? dialogs->EditRestorativeSpace(current) : std::nullopt;
    if (!values)
        return false;
    m_restorativeSpace.SetSize(values->diameter, values->length);
    UpdateAttachments();
    return true;
}

bool IVCylImplant::EditPlacement(NoticeSender sender, MNoticeTarget* document)
{
    if (!m_turnAngle) {
        Informf("It is not possible to change the placement of an implant that was not created in a "
                "cross-section.\nRemove the implant and place it again in a cross-section.");
        return false;
    }
    MPlanningDialogs* const dialogs = MServiceSlot<MPlanningDialogs>::Get();
    if (!dialogs)
        return false;

    // Holds the implant until the return, even if a notice sent from the dialog makes others let
    // go of it.
    const MDynHandle keepAlive = MakeHandle();
    const Vec3f initialP2 = m_p2;
    const MPlacementValues initial{*m_turnAngle, ComputeAngles().value_or(MTiltAngles()),
                                   m_abutment.GetTurnAngle()};
    MPlacementValues shown = initial;
    const auto apply = [&](const MPlacementValues& values) {
        // Always from the start: a preview beyond 90 degrees has changed the direction sign.
        m_abutment.SetTurnAngle(values.abutmentTurnAngle);
        SetPoints(m_p1, initialP2);
        // SetOrientation would move p2 to one fixture length from p1. An unchanged tilt skips it,
        // so that p2 keeps its exact place.
        if (values.tilt != initial.tilt)
            SetOrientation(initial.turnAngle, values.tilt);
        shown = values;
        MUpdateInfo(sender, document, NoticeCode::ObjectChanged).SetParamObject(0, this).Send();
    };

    const auto chosen = dialogs->EditPlacement(initial, apply);
    // After Cancel the initial values are applied again, but only if a preview changed something;
    // otherwise no notice goes out. OK always applies.
    if (chosen || shown != initial)
        apply(chosen.value_or(initial));
    return chosen.has_value();
}
