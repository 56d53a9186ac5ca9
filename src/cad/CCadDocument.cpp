/*
 * Sorts the project's objects into lists, finds the one nearest to a click, and exports the
 * geometric ones to IGES. Add and Remove offer an object to MPickManager first and turn to the
 * document's own lists only when it declines. The list of solids is kept beside the others, so one
 * object can be in two lists.
 */
#include "cad/CCadDocument.h"

#include "cad/iges/CIgesWriter.h"
#include "scene/engine/IVEngine.h"
#include "scene/objects/meshes/IVSTLBased.h"
#include "scene/picking/Snapping.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

MPickList* CCadDocument::FindOwnList(const MDynBase& object)
{
    static constexpr std::pair<std::string_view, MPickList CCadDocument::*> kExactClasses[] = {
        {"IVNurbsCurve", &CCadDocument::m_freeformCurves},
        {"IVNurbsSurface", &CCadDocument::m_freeformSurfaces},
        {"IVCylImplant", &CCadDocument::m_implants},
        {"IVDentalPolyline", &CCadDocument::m_panoramicCurves},
        {"IVSrf", &CCadDocument::m_models},
    };
    for (const auto& [className, list] : kExactClasses) {
        // The name must match exactly, so a class derived from one of these is not found here.
        // Reslice sets are tested by kind below, which lets derived classes in.
        if (object.GetDynClass().GetName() == className)
            return &(this->*list);
    }
    return object.IsKindOfName("IVResliceSet") ? &m_resliceSets : nullptr;
}

bool CCadDocument::Add(const MDynHandle& object)
{
    if (!object)
        return false;
    // Solids are listed before the base class is asked, because its acceptance ends the method.
    const bool isSolid = object->IsKindOf<IVSTLBased>();
    if (isSolid)
        m_solids.Add(object);

    if (MPickManager::Add(object))
        return true;
    // There is one handle for the database, so a later one replaces the earlier. A solid that fits
    // no other list still counts as added.
    if (MPickList* list = FindOwnList(*object))
        list->Add(object);
    else if (object->IsKindOf<MLayerdBaseGlobal>())
        m_polylineDatabase = object;
    else
        return isSolid;
    return true;
}

bool CCadDocument::Remove(const MDynHandle& object)
{
    // The argument may be an entry of one of the lists.
    const MDynHandle leaving = object;
    if (leaving && !MPickManager::Remove(leaving)) {
        if (MPickList* list = FindOwnList(*leaving))
            list->RemoveObject(leaving);
        else if (leaving->IsKindOf<MLayerdBaseGlobal>())
            m_polylineDatabase.Release();
    }
    // This runs for objects that the base class removed too, since a solid may also be in another
    // list.
    m_solids.RemoveObject(leaving);
    return true;
}

MLayerdBaseGlobal* CCadDocument::GetPolylineDatabase() const
{
    return m_polylineDatabase.As<MLayerdBaseGlobal>();
}

void CCadDocument::AddPolylineSet(const MScanGeometryRef& geometry)
{
    if (MLayerdBaseGlobal* database = GetPolylineDatabase())
        database->SetScanGeometry(geometry);
}

bool CCadDocument::PickNearest(IVEngine& engine, MDynHandle& object, Vec3f point, float threshold)
{
    // The axis is set first, because the point is converted and both searches are made through
    // this engine.
    engine.SetObjectAxis(m_axis);
    MPickQuery inView{engine, engine.WorldToDevice(point), object, threshold};
    const bool foundInView = FindNearest(inView);

    // A hit in the view narrows the search among the solids: with a threshold of 5 and a hit at
    // distance 2, solids are sought within 2. A solid found that way is therefore preferred below.
    MPickQuery inSpace{engine, point, object, foundInView ? inView.distance : threshold};
    const bool foundInSpace = SnapToObject(m_solids, inSpace);
    if (foundInView || foundInSpace)
        object = foundInSpace ? inSpace.object : inView.object;
    return foundInView || foundInSpace;
}

bool CCadDocument::ExportAllToIges(const MPathName& path, std::vector<std::string>& leftOut) const
{
    using enum PickKind;
    CIgesWriter writer;
    if (!writer.Open(path))
        return false;
    for (const MPickList* list : std::initializer_list<const MPickList*>{
             &GetList(Point), &GetList(Line), &GetList(Plane), &GetList(Circle), &GetList(Sphere),
             &GetList(Cylinder), &GetList(Cone), &m_freeformCurves, &m_freeformSurfaces}) {
        for (const MDynHandle& object : *list) {
            // An object that cannot be written does not fail the export. Names are appended
            // without clearing the list, and an object that is no IVDependency adds an empty one.
            if (!writer.WriteObject(object))
                leftOut.push_back(object.As<IVDependency>()
                                      ? std::string(object.As<IVDependency>()->GetName())
                                      : std::string());
        }
    }
    return writer.Close();
}
