#pragma once

#include "core/object/MDynBase.h"

/// The objects of one kind, in the order in which they came.
class MPickList : public MDynHandleArray {
public:
    void AddUnique(const MDynHandle& object);
    /// Takes out the first entry of the object. False when there is none.
    bool RemoveObject(const MDynHandle& object) { return RemoveAt(IndexOf(object)); }

    /// Null when the list is empty.
    template <class T>
    [[nodiscard]] T* GetFirst() const
    {
        return empty() ? nullptr : front().template As<T>();
    }
};

/// Keeps the objects that a click can snap onto, by kind. Each list also takes the classes derived from its
/// own, and holds an object once.
class MPickManager : public MRefObject {
public:
    /// False for an object of none of the kinds.
    virtual bool Add(const MDynHandle& object);
    /// False when the object was not listed.
    virtual bool Remove(const MDynHandle& object);

    [[nodiscard]] const MPickList& GetMeshes() const { return m_meshes; }
    [[nodiscard]] const MPickList& GetSections() const { return m_sections; }
    [[nodiscard]] const MPickList& GetPoints() const { return m_points; }
    [[nodiscard]] const MPickList& GetLines() const { return m_lines; }
    [[nodiscard]] const MPickList& GetPlanes() const { return m_planes; }
    [[nodiscard]] const MPickList& GetCircles() const { return m_circles; }
    [[nodiscard]] const MPickList& GetCylinders() const { return m_cylinders; }
    [[nodiscard]] const MPickList& GetCones() const { return m_cones; }
    [[nodiscard]] const MPickList& GetSpheres() const { return m_spheres; }
    [[nodiscard]] const MPickList& GetMeasures() const { return m_measures; }

private:
    [[nodiscard]] MPickList* FindList(const MDynHandle& object);

    MPickList m_meshes;
    MPickList m_sections;
    MPickList m_points;
    MPickList m_lines;
    MPickList m_planes;
    MPickList m_circles;
    MPickList m_cylinders;
    MPickList m_cones;
    MPickList m_spheres;
    MPickList m_measures;
};
