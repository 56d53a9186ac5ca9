#pragma once

#include "scene/picking/MPickList.h"

#include <array>
#include <memory>

/// An object belongs to the first of these that it is of.
enum class PickKind { Mesh, Section, Point, Line, Plane, Circle, Cylinder, Cone, Sphere, Measure, Count };

/// The pickable objects of a project, by kind. It resolves a click by asking the lists in turn.
class MPickManager {
public:
    MPickManager();
    virtual ~MPickManager() = default;

    /// False for an object of no listed kind. Adding one twice lists it once.
    bool Add(const MDynHandle& object);
    bool Remove(const MDynHandle& object);
    [[nodiscard]] MPickList& GetList(PickKind kind) const { return *m_lists.at(static_cast<size_t>(kind)); }

    void SetSectionsOnly(bool only) { m_sectionsOnly = only; }
    /// True when something was nearer than the distance with which the query came.
    virtual bool FindNearest(MPickQuery& query);

private:
    [[nodiscard]] MPickList* FindList(const MDynHandle& object) const;

    std::array<std::unique_ptr<MPickList>, static_cast<size_t>(PickKind::Count)> m_lists;
    bool m_sectionsOnly = false;
};
