/*
 * Checks in which lists CCadDocument files an object, what adding or removing it twice does, and
 * that one polyline database is held at a time. The index is shared by all cases of the first
 * test, so each case has to leave it as it was.
 */
#include "cad/CCadDocument.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

MDynHandle Create(const char* className)
{
    MDynHandle object;
    EXPECT_TRUE(object.CreateByName(className)) << className;
    return object;
}

TEST(CadDocument, ListsEachObjectByItsKindAndSolidsOnceMore)
{
    CCadDocument index;
    const struct {
        const char* className;
        const MPickList& list;
        bool isSolid;
        int countAfterTwoAdds;
    } cases[] = {
        {"IVPoint", index.GetList(PickKind::Point), false, 1},
        {"IVSphere", index.GetList(PickKind::Sphere), true, 1},
        {"IVNurbsCurve", index.GetFreeformCurves(), false, 2},
        {"IVNurbsSurface", index.GetFreeformSurfaces(), true, 2},
        {"IVSrf", index.GetModels(), true, 2},
        {"IVSTLLink", index.GetSolids(), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        const MDynHandle object = Create(c.className);
        // Both adds succeed in every case; the count then tells the lists that keep an object once
        // from those that take it again.
        EXPECT_TRUE(index.Add(object) && index.Add(object));
        EXPECT_EQ(c.list.GetCount(), c.countAfterTwoAdds);
        EXPECT_EQ(index.GetSolids().empty(), !c.isSolid);

        EXPECT_TRUE(index.Remove(object) && index.Remove(object));
        // Only `object` refers to it now, so no list has kept a reference.
        EXPECT_EQ(object->GetRefCount(), 1);
    }
    EXPECT_FALSE(index.Add(Create("IVCoordSystem")));
}

TEST(CadDocument, HoldsOnePolylineDatabase)
{
    CCadDocument index;
    EXPECT_TRUE(index.Add(Create("MLayerdBaseGlobal")));
    EXPECT_TRUE(index.GetPolylineDatabase());
    // This is a new object, not the one added, and the index still lets its database go.
    index.Remove(Create("MLayerdBaseGlobal"));
    EXPECT_FALSE(index.GetPolylineDatabase());
}

} // namespace
