/*
 * Saves solids and freeform shapes to a temporary file, loads them back and compares their
 * defining values exactly. One helper does the round trip for each type: the caller's function
 * fills a new object, which is written and released before the file is read.
 */
#include "fitting/freeform/NurbsFits.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/objects/solids/IVSphere.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

namespace {

/// The original is gone by the time of reading, so its id cannot lead the reader back to it.
template <class Object>
MRefHandle<Object> ThroughAFile(const std::function<void(Object&)>& define)
{
    {
        const auto original = MakeRef<Object>();
        define(*original);
        EXPECT_TRUE(SavePersistentObject(*original, TempPath("object")));
    }
    // The loader gets an empty handle without a type, so it must find the class from the file
    // alone.
    MDynHandle read;
    EXPECT_TRUE(LoadPersistentObject(read, TempPath("object")));
    // An object of another type gives a default one instead, so the comparisons that follow fail
    // without a null handle being used.
    return read.As<Object>() ? MRefHandle<Object>(read.As<Object>()) : MakeRef<Object>();
}

} // namespace

TEST(SolidStorage, SolidsKeepTheirGeometry)
{
    constexpr Vec3f kFirst{1, -2, 3};
    // Of unit length, as 0.36 + 0.64 = 1, so it can serve as a plane's normal as well as an end
    // point.
    constexpr Vec3f kSecond{0, 0.6f, 0.8f};

    const auto sphere = ThroughAFile<IVSphere>([&](auto& object) { object.SetGeometry(kFirst, 4); });
    EXPECT_EQ(std::pair(sphere->GetCentre(), sphere->GetRadius()), std::pair(kFirst, 4.0f));
    const auto plane = ThroughAFile<IVPlane>([&](auto& object) { object.SetGeometry(kFirst, kSecond); });
    EXPECT_EQ(std::pair(plane->GetPoint(), plane->GetNormal()), std::pair(kFirst, kSecond));
    const auto rod = ThroughAFile<IVCylinder>([&](auto& object) { object.SetGeometry(kFirst, kSecond, 5); });
    EXPECT_EQ(std::tuple(rod->GetStart(), rod->GetEnd(), rod->GetRadius()),
              std::tuple(kFirst, kSecond, 5.0f));
    const auto cone = ThroughAFile<IVCone>([&](auto& object) {
        object.SetGeometry({kFirst, 6}, {kSecond, 7});
    });
    EXPECT_EQ(std::pair(cone->GetStart().centre, cone->GetStart().radius), std::pair(kFirst, 6.0f));
    EXPECT_EQ(std::pair(cone->GetEnd().centre, cone->GetEnd().radius), std::pair(kSecond, 7.0f));
}

TEST(SolidStorage, FreeformShapesKeepTheirDefinition)
{
    std::vector<Vec3d> points;
    // Four rows of six points: i = 7 gives x = 2 and y = 3.
    for (int i = 0; i < 24; ++i)
        points.push_back({2.0 * (i % 6), 3.0 * (i / 6), std::sin(i)});

    NurbsCurveData curve{.order = 3, .n_ctrl = 7};
    ASSERT_TRUE(FitCurveFromPoints(points, curve));
    EXPECT_EQ(ThroughAFile<IVNurbsCurve>([&](auto& object) { object.SetCurve(curve); })->GetCurve(), curve);

    NurbsSurfaceData surface{.close_status_u = CloseStatus::Open, .n_ctrl_u = 3, .order_v = 3, .n_ctrl_v = 5};
    // The parentheses make a vector of four sixes, that is four sections of six points, which uses
    // up the 24.
    ASSERT_TRUE(FitSurfaceFromSections(std::vector(4, 6), points, surface));
    EXPECT_EQ(ThroughAFile<IVNurbsSurface>([&](auto& object) { object.SetSurface(surface); })->GetSurface(),
              surface);
}
