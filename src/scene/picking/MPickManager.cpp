/*
 * Sorts objects into one list per kind and resolves a click by asking the lists in an order that
 * depends on what is being constructed. One table gives both the class name that decides where an
 * object belongs and the function that makes the list. Adding and removing go through the same
 * lookup, so an object is removed from the list it was put into.
 */
#include "scene/picking/MPickManager.h"

#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCurveBased.h"
#include "scene/objects/meshes/IVSTLBased.h"
#include "scene/picking/Snapping.h"

namespace {

template <class List>
std::unique_ptr<MPickList> Make()
{
    return std::make_unique<List>();
}

/// By PickKind.
constexpr struct {
    const char* className;
    std::unique_ptr<MPickList> (*makeList)();
} kKinds[] = {
    {"IVSTLData", Make<MMeshPickList>},
    {"IVSection", Make<MSectionPickList>},
    {"IVPoint", Make<MPointPickList>},
    {"IVLine", Make<MLinePickList>},
    {"IVPlane", Make<MPickList>},
    {"IVCircle", Make<MCirclePickList>},
    {"IVCylinder", Make<MCylinderPickList>},
    {"IVCone", Make<MPickList>},
    {"IVSphere", Make<MSpherePickList>},
    {"IVMeasure", Make<MPickList>},
};

} // namespace

MPickManager::MPickManager()
{
    // The row number is also the PickKind value that GetList() uses as index, so the rows must
    // keep the order of the enum.
    for (size_t kind = 0; kind < m_lists.size(); ++kind)
        m_lists[kind] = kKinds[kind].makeList();
}

MPickList* MPickManager::FindList(const MDynHandle& object) const
{
    // A null object skips the loop and finds no list. The first row that matches decides, even if
    // a later one would match too.
    for (size_t kind = 0; object && kind < m_lists.size(); ++kind) {
        if (object->IsKindOfName(kKinds[kind].className))
            return m_lists[kind].get();
    }
    return nullptr;
}

bool MPickManager::Add(const MDynHandle& object)
{
    MPickList* list = FindList(object);
    if (list)
        list->AddUnique(object);
    // Also true when the object was listed before.
    return list != nullptr;
}

bool MPickManager::Remove(const MDynHandle& object)
{
    MPickList* list = FindList(object);
    return list && list->RemoveObject(object);
}

bool MPickManager::FindNearest(MPickQuery& query)
{
    using enum PickKind;
    // Kept because the lists overwrite query.distance; the comparison at the end needs the value
    // the query came with.
    const float tolerance = query.distance;
    if (m_sectionsOnly) {
        GetList(Section).Pick(query);
    } else if (query.object.As<IVPoint>() || query.object.As<IVCurveBased>()) {
        // Each list has to beat all before it.
        for (const PickKind kind : {Mesh, Section, Sphere, Cone, Cylinder, Plane, Circle, Line, Point})
            GetList(kind).Pick(query);
    } else if (query.object.As<IVSTLBased>()) {
        // Here the first list that accepts ends the search without comparing distances, and the
        // mesh list is asked only after all four have refused.
        for (const PickKind kind : {Plane, Cylinder, Cone, Sphere}) {
            if (GetList(kind).Pick(query))
                return true;
        }
        GetList(Mesh).Pick(query);
    }
    return query.distance < tolerance;
}
