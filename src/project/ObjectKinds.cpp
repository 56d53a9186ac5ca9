/*
 * Each test is a single IsKindOf query on the object's class, except that IsModel builds on
 * IsMaskModel, so whatever counts as a mask model counts as a model too.
 */
#include "project/ObjectKinds.h"

#include "scene/image/IVImageProfile.h"
#include "scene/objects/meshes/IVSTLLink.h"
#include "scene/objects/meshes/IVSrf.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

bool IsPolylineDatabase(const MDynBase& object)
{
    return object.IsKindOf<MLayerdBaseGlobal>();
}

bool IsProfile(const MDynBase& object)
{
    return object.IsKindOf<IVImageProfile>();
}

bool IsMaskModel(const MDynBase& object)
{
    return object.IsKindOf<IVSrf>();
}

bool IsModel(const MDynBase& object)
{
    return IsMaskModel(object) || object.IsKindOf<IVSTLLink>();
}
