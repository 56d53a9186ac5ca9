#pragma once

#include "scene/picking/MPickList.h"

/// Snaps a point, line or circle to the contours of sections, and makes it depend on the section.
class MSectionPickList : public MPickList {
public:
    bool Pick(MPickQuery& query) override;
};

/// Snaps a point, line or circle to the visible feature lines of meshes, and fits a plane, cylinder, cone or
/// sphere to the surface around the click. The object then depends on the mesh.
class MMeshPickList : public MPickList {
public:
    bool Pick(MPickQuery& query) override;
};

/// The same constructions on a list of IVSTLBased, without the view and without a dependency. The query's
/// point and distance are in the millimetres of the solids.
bool SnapToObject(const MPickList& solids, MPickQuery& query);
