#pragma once

#include "imaging/MScanGeometry.h"
#include "scene/base/IVAxisOrient.h"
#include "scene/picking/MPickManager.h"

class IVObject;
class MLayerdBaseGlobal;
class MPathName;
struct NurbsCurveData;
struct NurbsSurfaceData;

/// The objects of the open project, by kind. The document keeps it up to date, and hands it round in
/// NoticeCode::ProjectOpened. Unlike those of the base class, its own lists take an object as often as it is
/// added.
class CCadDocument : public MRefObject, public MPickManager {
public:
    bool Add(const MDynHandle& object);
    /// Always true.
    bool Remove(const MDynHandle& object);

    /// The placement of the project's objects.
    [[nodiscard]] const IVAxisOrient& GetAxis() const { return m_axis; }
    void SetAxis(const IVAxisOrient& axis) { m_axis.Copy(axis); }

    /// Null until the project's database has been added.
    [[nodiscard]] MLayerdBaseGlobal* GetPolylineDatabase() const;
    /// Lets the database, if there is one, share the project's scan geometry.
    void AddPolylineSet(const MScanGeometryRef& geometry);

    /// IVNurbsCurve.
    [[nodiscard]] const MPickList& GetFreeformCurves() const { return m_freeformCurves; }
    /// IVNurbsSurface.
    [[nodiscard]] const MPickList& GetFreeformSurfaces() const { return m_freeformSurfaces; }
    /// IVCylImplant.
    [[nodiscard]] const MPickList& GetImplants() const { return m_implants; }
    /// For putting them in another order.
    [[nodiscard]] MPickList& GetImplants() { return m_implants; }
    /// IVDentalPolyline.
    [[nodiscard]] const MPickList& GetPanoramicCurves() const { return m_panoramicCurves; }
    /// Every kind of IVResliceSet.
    [[nodiscard]] const MPickList& GetResliceSets() const { return m_resliceSets; }
    /// IVSrf: the 3D models of masks.
    [[nodiscard]] const MPickList& GetModels() const { return m_models; }
    /// Every kind of IVSTLBased, also those that are in another list.
    [[nodiscard]] const MPickList& GetSolids() const { return m_solids; }

    /// Resolves a click at a point, in the millimetres of the project's objects, against all lists. On
    /// success the object has taken the geometry there, or has been replaced by the one that was picked.
    bool PickNearest(IVEngine& engine, MDynHandle& object, Vec3f point, float threshold);
    /// The geometric objects and free-form shapes. What IGES has no entity for, such as a cone, is left out,
    /// and its name is added to `leftOut`. False when the file could not be written.
    [[nodiscard]] bool ExportAllToIges(const MPathName& path, std::vector<std::string>& leftOut) const;

    // Each of these makes the polyline set the active one, and fits a new object to it that nobody has been
    // told of yet. Empty when the set allows no fit; then `why` gets the reason, in words for the user.
    [[nodiscard]] MRefHandle<IVObject> FitLine(int set, std::string* why = nullptr) const;
    [[nodiscard]] MRefHandle<IVObject> FitSphere(int set, std::string* why = nullptr) const;
    [[nodiscard]] MRefHandle<IVObject> FitPlane(int set, std::string* why = nullptr) const;
    [[nodiscard]] MRefHandle<IVObject> FitCylinder(int set, std::string* why = nullptr) const;
    [[nodiscard]] MRefHandle<IVObject> FitCircle(int set, int layer, std::string* why = nullptr) const;
    /// One for each polyline, or none at all.
    [[nodiscard]] std::vector<MRefHandle<IVObject>> FitCurves(const NurbsCurveData& request, int set,
                                                              std::string* why = nullptr) const;
    [[nodiscard]] MRefHandle<IVObject> FitSurface(const NurbsSurfaceData& request, int set,
                                                  std::string* why = nullptr) const;

private:
    [[nodiscard]] MPickList* FindOwnList(const MDynBase& object);

    IVAxisOrient m_axis;
    MPickList m_freeformCurves;
    MPickList m_freeformSurfaces;
    MPickList m_implants;
    MPickList m_panoramicCurves;
    MPickList m_resliceSets;
    MPickList m_models;
    MPickList m_solids;
    MDynHandle m_polylineDatabase;
};
