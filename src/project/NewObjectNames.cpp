#include "project/NewObjectNames.h"

#include "core/object/NameCounters.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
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

/// The object itself, or the members of a set.
std::vector<IVDependency*> NamedParts(IVObject& object)
{
    if (const auto* set = object.DynCast<IVResliceSet>()) {
        const std::vector<IVReslice*> members = set->GetReslices();
        return {members.begin(), members.end()};
    }
    if (auto* named = object.DynCast<IVDependency>())
        return {named};
    return {};
}

} // namespace

void GiveFreeNames(IVObject& added, const std::vector<MDocumentObject>& project)
{
    std::vector<const IVDependency*> others;
    for (const MDocumentObject& entry : project) {
        if (entry.object.Get() != &added)
            std::ranges::copy(NamedParts(*entry.object), std::back_inserter(others));
    }

    auto* const set = added.DynCast<IVDependency>();
    for (IVDependency* part : NamedParts(added)) {
        const CountedKind* kind = KindOf(*part);
        if (!kind || !IsNumberedName(kind->name, part->GetName()))
            continue;
        const auto isTaken = [&](const std::string& name) {
            return std::ranges::any_of(others, [&](const IVDependency* other) {
                return KindOf(*other) == kind && other->GetName() == name;
            });
        };
        if (!isTaken(part->GetName()))
            continue;
        const std::string old = part->GetName();
        part->SetName(TakeFreeName(kind->name, isTaken));
        // A set of one cross-section by itself goes by that cross-section's name.
        if (set && set != part && set->GetName() == old)
            set->SetName(part->GetName());
    }
}
