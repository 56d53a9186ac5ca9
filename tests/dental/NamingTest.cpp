/*
 * Checks that new objects and meshes get names with running numbers. The counters outlive the
 * objects and other tests may already have advanced them, so each test first reads a starting
 * number from a fresh object and then expects the numbers that follow. Every construction or
 * change of kind in between uses up a number, which makes the order and count of the statements
 * part of the test.
 */
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/nerves/IVNerve.h"
#include "dental/reslices/IVReslice.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/solids/MSweepMesher.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/solids/IVCone.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// The number that ends a name: 12 for "Tube12" or "Point 12".
unsigned long NumberIn(const std::string& name)
{
    // For a name of digits only, such as an implant's, the search gives npos, and adding 1 wraps
    // it to 0, so the whole name is taken. A name that does not end in a digit makes std::stoul
    // throw.
    const size_t digits = name.find_last_not_of("0123456789") + 1;
    return std::stoul(name.substr(digits));
}

std::string Named(const char* stem, unsigned long number)
{
    return stem + std::to_string(number);
}

// Not a plain getter: each call sets the kind and so may use up a number.
std::string ResliceName(IVReslice& reslice, ResliceKind kind)
{
    reslice.SetKind(kind);
    return reslice.GetName();
}

} // namespace

// Whatever the tests before have made, each kind goes on from its own count, and only from that.
TEST(Naming, EachKindOfObjectCountsOnForTheWholeRun)
{
    IVReslice reslice;
    const unsigned long point = NumberIn(IVPoint().GetName());
    const unsigned long circle = NumberIn(IVCircle().GetName());
    const unsigned long cone = NumberIn(IVCone().GetName());
    const unsigned long curve = NumberIn(IVDentalPolyline().GetName());
    const unsigned long tube = NumberIn(IVTube().GetName());
    const unsigned long nerve = NumberIn(IVNerve().GetName());
    // Kept as an object because one implant supplies the starting numbers of three counters.
    const IVCylImplant firstImplant;
    const unsigned long implant = NumberIn(firstImplant.GetName());
    const unsigned long abutment = NumberIn(firstImplant.GetAbutment().GetName());
    const unsigned long space = NumberIn(firstImplant.GetRestorativeSpace().GetName());
    const unsigned long free = NumberIn(ResliceName(reslice, ResliceKind::Free));
    const unsigned long regular = NumberIn(ResliceName(reslice, ResliceKind::Regular));
    const unsigned long inPoint = NumberIn(ResliceName(reslice, ResliceKind::InPoint));
    const unsigned long turned = NumberIn(ResliceName(reslice, ResliceKind::Turned));

    EXPECT_EQ(IVCircle().GetName(), Named("Circle ", circle + 1));
    EXPECT_EQ(IVPoint().GetName(), Named("Point ", point + 1));
    EXPECT_EQ(IVCircle().GetName(), Named("Circle ", circle + 2));
    EXPECT_EQ(IVCone().GetName(), Named("Cone ", cone + 1));

    // A nerve is a tube too, and takes a number of each.
    EXPECT_EQ(IVNerve().GetName(), Named("N", nerve + 1));
    // The nerve made for the starting number took tube + 1 and the nerve just above took tube + 2.
    EXPECT_EQ(IVTube().GetName(), Named("Tube", tube + 3));
    EXPECT_EQ(IVDentalPolyline().GetName(), Named("PC", curve + 1));

    // The abutment and the restorative space of an implant are made before it.
    const IVCylImplant implant2;
    EXPECT_EQ(implant2.GetName(), Named("", implant + 1));
    EXPECT_EQ(implant2.GetAbutment().GetName(), Named("A", abutment + 1));
    EXPECT_EQ(implant2.GetRestorativeSpace().GetName(), Named("R", space + 1));

    // Each kind of reslice has a counter of its own, which every change of kind advances.
    EXPECT_EQ(ResliceName(reslice, ResliceKind::Child), "child");
    EXPECT_EQ(ResliceName(reslice, ResliceKind::Regular), Named("", regular + 1));
    EXPECT_EQ(ResliceName(reslice, ResliceKind::Free), Named("F", free + 1));
    // Setting the kind that the reslice already has still takes a new number.
    EXPECT_EQ(ResliceName(reslice, ResliceKind::Free), Named("F", free + 2));
    EXPECT_EQ(ResliceName(reslice, ResliceKind::InPoint), Named("P", inPoint + 1));
    EXPECT_EQ(ResliceName(reslice, ResliceKind::Turned), Named("T", turned + 1));
    // A second reslice goes on from the number of the first, so the counters belong to the kind
    // and not to the object.
    IVReslice another;
    EXPECT_EQ(ResliceName(another, ResliceKind::Turned), Named("T", turned + 2));
}

TEST(Naming, EveryMeshOfATubeHasANameOfItsOwn)
{
    // Each call builds a complete tube with a new mesher, so a number that rises between calls
    // cannot be kept in the mesher itself.
    const auto sweep = [] {
        MSweepMesher mesher;
        mesher.AddPathPoint({10000, 20000, 30000});
        mesher.AddPathPoint({10000, 20000, 90000});
        mesher.BuildTube(5000, 100);
        return mesher.TakeMesh()->GetName();
    };
    const std::string first = sweep();
    ASSERT_TRUE(first.starts_with("sweep_") && first.ends_with(".stl")) << first;
    // The size of the literal includes its closing null, hence the - 1 to skip just the six
    // characters. std::stoul stops at the dot before "stl".
    const unsigned long number = std::stoul(first.substr(std::size("sweep_") - 1));
    EXPECT_EQ(sweep(), "sweep_" + std::to_string(number + 1) + ".stl");
}
