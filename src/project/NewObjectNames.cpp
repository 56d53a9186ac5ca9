#include "project/NewObjectNames.h"

#include "core/object/NameCounters.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/implants/MAbutment.h"
#include "dental/implants/MRestorativeSpace.h"
#include "dental/nerves/IVNerve.h"
#include "dental/reslices/IVReslice.h"
#include "dental/reslices/IVResliceSet.h"
#include "project/CPeloryNTDoc.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/objects/solids/IVSphere.h"

#include <algorithm>

namespace {

/// The names of one kind of object, and the counter that gives them.
struct CountedKind {
    bool (*isOfKind)(const IVDependency&);
    NumberedName name;
};

template <class T>
bool IsA(const IVDependency& object)
{
    return object.IsKindOf<T>();
}

template <ResliceKind kind>
bool IsCrossSection(const IVDependency& object)
{
    const auto* reslice = object.DynCast<IVReslice>();
    return reslice && reslice->GetKind() == kind;
}

// A nerve is a tube as well, so it comes first. The cross-sections made along a curve are named by their
// place on it, so two of them at one place bear one name by design; those of a free line and those turned
// by an angle are counted.
constexpr CountedKind kCountedKinds[] = {
    {IsA<IVCylImplant>, {"%lu", NameCounter::Implant}},
    {IsA<MAbutment>, {"A%lu", NameCounter::Abutment}},
    {IsA<MRestorativeSpace>, {"R%lu", NameCounter::Space}},
    {IsA<IVNerve>, {"N%lu", NameCounter::Nerve}},
    {IsA<IVTube>, {"Tube%lu", NameCounter::Tube}},
    {IsA<IVDentalPolyline>, {"PC%lu", NameCounter::Curve}},
    {IsCrossSection<ResliceKind::Free>, {"F%lu", NameCounter::FreeReslice}},
    {IsCrossSection<ResliceKind::Turned>, {"T%lu", NameCounter::TurnedReslice}},
    {IsA<IVPoint>, {"Point %lu", NameCounter::Point}},
    {IsA<IVLine>, {"Line %lu", NameCounter::Line}},
    {IsA<IVCircle>, {"Circle %lu", NameCounter::Circle}},
    {IsA<IVPlane>, {"Plane %lu", NameCounter::Plane}},
    {IsA<IVSphere>, {"Sphere %lu", NameCounter::Sphere}},
    {IsA<IVCone>, {"Cone %lu", NameCounter::Cone}},
    {IsA<IVCylinder>, {"Cylinder %lu", NameCounter::Cylinder}},
    {IsA<IVNurbsCurve>, {"Nurbs Curve %lu", NameCounter::NurbsCurve}},
    {IsA<IVNurbsSurface>, {"Nurbs Surface %lu", NameCounter::NurbsSurface}},
};

const CountedKind* KindOf(const IVDependency& object)
{
    const auto found =
        std::ranges::find_if(kCountedKinds, [&](const CountedKind& kind) { return kind.isOfKind(object); });
    return found == std::end(kCountedKinds) ? nullptr : found;
}

/// The object itself, or the members of a set; an implant with the parts that it carries.
std::vector<IVDependency*> NamedParts(IVObject& object)
{
    if (const auto* set = object.DynCast<IVResliceSet>()) {
        const std::vector<IVReslice*> members = set->GetReslices();
        return {members.begin(), members.end()};
    }
    if (auto* implant = object.DynCast<IVCylImplant>())
        return {implant, &implant->GetAbutment(), &implant->GetRestorativeSpace()};
    if (auto* named = object.DynCast<IVDependency>())
        return {named};
    return {};
}

/// Renames the parts of the object that need a number of the project: those whose counter proposed their
/// name, and with `clashesToo` those whose name of that form another part of its kind bears.
void NumberParts(IVObject& object, const std::vector<MDocumentObject>& project, bool clashesToo)
{
    const std::vector<IVDependency*> parts = NamedParts(object);
    std::vector<const IVDependency*> named(parts.begin(), parts.end());
    for (const MDocumentObject& entry : project) {
        if (entry.object.Get() != &object)
            std::ranges::copy(NamedParts(*entry.object), std::back_inserter(named));
    }

    for (IVDependency* part : parts) {
        const CountedKind* kind = KindOf(*part);
        if (!kind)
            continue;
        const auto isOfKind = [&](const IVDependency* other) {
            return other != part && KindOf(*other) == kind;
        };
        const auto clashes = [&] {
            return IsNumberedName(kind->name, part->GetName())
                   && std::ranges::any_of(named, [&](const IVDependency* other) {
                          return isOfKind(other) && other->GetName() == part->GetName();
                      });
        };
        if (!part->IsNameProposed() && !(clashesToo && clashes()))
            continue;

        // Names that are still proposals count for nothing: they are numbered in their turn.
        unsigned long highest = 0;
        for (const IVDependency* other : named) {
            if (isOfKind(other) && !other->IsNameProposed())
                highest = std::max(highest, GetNameNumber(kind->name, other->GetName()).value_or(0));
        }
        const std::string old = part->GetName();
        part->SetName(FormatName(kind->name, highest + 1));
        // A set of one cross-section by itself goes by that cross-section's name.
        if (auto* set = object.DynCast<IVResliceSet>(); set && set->GetName() == old)
            set->SetName(part->GetName());
    }
}

} // namespace

void GiveFreeNames(IVObject& added, const std::vector<MDocumentObject>& project)
{
    NumberParts(added, project, true);
}

void NameUnnamedParts(const std::vector<MDocumentObject>& project)
{
    for (const MDocumentObject& entry : project)
        NumberParts(*entry.object, project, false);
}
