#pragma once

#include "core/geometry/Vec.h"
#include "core/object/MDynBase.h"

class IVEngine;

/// A click that is to be resolved against the objects of a project.
struct MPickQuery {
    IVEngine& engine;
    /// In output pixels, with the depth there as z.
    Vec3f point;
    /// The object that is being constructed; its class says what is wanted. A list that wins changes its
    /// geometry or its links, or puts the existing object that was picked in its place.
    MDynHandle object;
    /// The distance to beat, and afterwards that of the winner.
    float distance;
};

/// The objects of one kind that a click can pick or snap to. This base finds nothing.
class MPickList : public MDynHandleArray {
public:
    virtual ~MPickList() = default;

    /// False, changing nothing, when no object is nearer than the query's distance.
    virtual bool Pick(MPickQuery& /*query*/) { return false; }

    void AddUnique(const MDynHandle& object);
    bool RemoveObject(const MDynHandle& object) { return RemoveAt(IndexOf(object)); }
};

/// Takes the nearest point that no surface hides. It wins over anything that is up to 2 pixels nearer.
class MPointPickList : public MPickList {
public:
    bool Pick(MPickQuery& query) override;
};

/// Takes the first sphere on whose surface the click lies.
class MSpherePickList : public MPickList {
public:
    bool Pick(MPickQuery& query) override;
};

/// The same for cylinders.
class MCylinderPickList : public MPickList {
public:
    bool Pick(MPickQuery& query) override;
};

/// Takes a circle by its centre, as the point list takes a point.
class MCirclePickList : public MPickList {
public:
    bool Pick(MPickQuery& query) override;
};

/// Takes the nearest line beside which the click lies, unless a surface hides it there.
class MLinePickList : public MPickList {
public:
    bool Pick(MPickQuery& query) override;
};
