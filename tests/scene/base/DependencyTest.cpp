/*
 * Checks objects that are computed from their suppliers: when they are recomputed, what an
 * impossible construction leaves behind, how copies take over links and in which order a deletion
 * travels. Supplier and dependant refer to each other, so two tests cut their links with
 * RemoveFromSuppliers. A reference count of 1 shows that just the test's own handle is left.
 */
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/MPlanar.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/support/SceneMatchers.h"
#include "scene/support/TestShapes.h"

using testing::ElementsAre;

namespace {

/// The plane z = 5.
class Floor : public IVDependency, public MPlanar {
    Vec3f GetPoint() const override { return {7, 7, 5}; }
    // The length of 2 makes sure that the intersection does not count on a unit normal.
    Vec3f GetNormal() const override { return {0, 0, 2}; }
};

struct DeleteRecorder : MNoticeTarget {
    void SendUpdate(MUpdateBase& notice) override
    {
        names += notice.DynCast<MUpdateDeleteTreeItem>()->GetItem().As<IVDependency>()->GetName();
    }

    std::string names;
};

} // namespace

TEST(Dependency, ALineIsComputedWhenItsPointsAreSetAndThenStays)
{
    const auto a = MakeTestPoint({1, 2, 3});
    const auto b = MakeTestPoint({4, 5, 6});
    const auto line = MakeLineThrough(a, b);
    // Moves b onto a. The line is not told, so its end stays until a dirty bit reaches it.
    b->ApplyTransform(MTransform::Translation({-3, -3, -3}));
    EXPECT_THAT(line->GetEnd(), IsAt(4, 5, 6));
    EXPECT_EQ(line->GetDirtyBits(), 0U);

    b->SetDirty(1);
    // 2 is bit 1, the place of b among the suppliers.
    EXPECT_EQ(line->GetDirtyBits(), 2U);
    line->Update();
    EXPECT_EQ(b->GetDirtyBits(), 0U);
    // Two points at (1, 2, 3) give no direction, so the line is undefined and keeps its last end.
    EXPECT_FALSE(line->IsDefined());
    EXPECT_THAT(line->GetEnd(), IsAt(4, 5, 6));

    line->RemoveFromSuppliers();
    EXPECT_TRUE(line->IsDefined());
    EXPECT_EQ(line->GetMode(), MDependency::kFreeMode);
    EXPECT_EQ(line->GetRefCount(), 1);
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST(Dependency, APointLiesWhereALineMeetsAPlane)
{
    for (const bool parallel : {false, true}) {
        IVPoint point;
        point.SetPosition({9, 9, 9});
        point.SetMode(IVPoint::kIntersectionMode);
        point.SetSuppliers({MakeRef<Floor>(), MakeTestLine({1, 1, 1}, {2, 3, parallel ? 1.0f : 2.0f})});
        EXPECT_EQ(point.IsDefined(), !parallel);
        // From (1, 1, 1) along (1, 2, 1) the line reaches z = 5 after 4 steps, at (5, 9, 5). With
        // z fixed at 1 it never does, and the old position stays.
        EXPECT_EQ(point.GetPosition(), (parallel ? Vec3f{9, 9, 9} : Vec3f{5, 9, 5}));
    }
}

TEST(Dependency, ACircleGoesThroughThreePointsAndCannotBeAttachedAsWell)
{
    IVCircle circle;
    circle.SetMode(IVCircle::kThreePointsMode);
    // Each lies 5 away from (1, 2, 3): by (5, 0), (0, 5) and (-3, -4).
    circle.SetSuppliers({MakeTestPoint({6, 2, 3}), MakeTestPoint({1, 7, 3}), MakeTestPoint({-2, -2, 3})});
    EXPECT_THAT(circle.GetCentre(), IsAt(1, 2, 3));
    EXPECT_THAT(circle.GetNormal(), IsAt(0, 0, 1));
    EXPECT_NEAR(circle.GetRadius(), 5, 1e-4);
    circle.AttachSource(MakeRef<IVPoint>());
    EXPECT_EQ(circle.GetSuppliers().GetCount(), 3);
}

TEST(Dependency, CopiesAreFreeShareTheSuppliersOrGetTheirOwn)
{
    const auto a = MakeTestPoint({1, 2, 3});
    const auto b = MakeTestPoint({4, 5, 6});
    const auto line = MakeLineThrough(a, b);
    EXPECT_EQ(Clone(*line)->GetMode(), MDependency::kFreeMode);

    IVLine sharing, independent;
    sharing.CopyLinks(*line);
    EXPECT_THAT(sharing.GetSuppliers(), ElementsAre(a, b));

    MDynHandleArray points;
    independent.CloneWithSuppliers(*line, &points);
    ASSERT_EQ(points.GetCount(), 2);
    EXPECT_EQ(independent.GetSuppliers(), points);
    EXPECT_EQ(independent.GetMode(), IVLine::kTwoPointsMode);
    EXPECT_THAT(points[1].As<IVPoint>()->GetPosition(), IsAt(4, 5, 6));
    // These are the original line and sharing; independent hangs on its own points.
    EXPECT_EQ(b->GetDependants().GetCount(), 2);

    // The replacement comes first and the supplier to be replaced second, so this call finds
    // nothing to replace.
    EXPECT_FALSE(line->ReplaceSupplier(a, points[0]));
    EXPECT_TRUE(line->ReplaceSupplier(points[0], a));
    EXPECT_THAT(line->GetSuppliers(), ElementsAre(points[0], b));
    EXPECT_EQ(a->IndexOfDependant(line), -1);
    line->RemoveFromSuppliers();
}

TEST(Dependency, DeletingReachesTheDependantsDepthFirstAndLastFirst)
{
    std::map<char, MRefHandle<IVDependency>> nodes;
    for (const char name : {'A', 'B', 'C', 'D'})
        (nodes[name] = MakeRef<IVDependency>())->SetName(std::string(1, name));
    // 7 is past the end and appends; B then goes in front, which leaves A with B, C. Taken from
    // the last, that is C, its dependant D, and then B.
    nodes['A']->InsertDependant(nodes['C'], 7);
    nodes['A']->InsertDependant(nodes['B'], 0);
    nodes['D']->AddSupplier(nodes['C']);

    DeleteRecorder document;
    MUpdateDeleteTreeItem(nullptr, &document, nodes['A']).Send();
    EXPECT_EQ(document.names, "ACDB");
    for (const auto& [name, node] : nodes)
        EXPECT_EQ(node->GetRefCount(), 1) << name;
}
