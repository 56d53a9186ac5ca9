#include "layers/labels/MLabelEntry.h"
#include "meshes/MTriangleMesh.h"
#include "scene/image/BlockScan.h"
#include "scene/objects/IVLabel.h"
#include "scene/support/SceneMatchers.h"
#include "scene/support/SlicePane.h"

#include <gmock/gmock.h>

namespace {

/// Width over height of the text as the font builds it, before the label places it.
float AspectOf(std::string_view text)
{
    MLabelEntry entry;
    MTriangleMesh mesh;
    if (!entry.BuildTextMesh(text) || !mesh.ReadBinarySTL(entry.GetTextMeshPath()))
        return 0;
    mesh.ComputeBounds();
    const Vec3f size = mesh.GetBounds().GetSize().As<float>();
    return (size.x + 1) / (size.y + 1);
}

class Label : public testing::Test {
protected:
    Label() { IVLabel::SetVolumeLimits({.extent = {50, 60, 40}}); }
    ~Label() override { IVLabel::SetVolumeLimits({}); }

    IVLabel m_label;
};

TEST_F(Label, IsLaidOutInWholeMillimetresInsideTheMarginsOfTheVolume)
{
    const float aspect = AspectOf("AB");
    ASSERT_GT(aspect, 1);
    m_label.SetValues({.text = "AB", .height = 5, .depth = 2});

    // A new label is centred at (0.5, 0, 0), so it is pushed in to the margins of 3 mm.
    const float length = aspect * 5;
    EXPECT_THAT(m_label.GetAnchor(), IsAt(3, 3, 0));
    EXPECT_THAT(m_label.GetEndPoint(), IsAt(3 + length, 3, 0));
    EXPECT_THAT(m_label.GetCentre(), IsAt(3 + length / 2, 5.5, 0));
    const Box3f box = m_label.GetBox3D();
    EXPECT_THAT(box.min, IsAt(3, 3, 0));
    EXPECT_THAT(box.max, IsAt(3 + length, 8, 2));

    // With 44 mm between the margins a long text gets a smaller whole height.
    const std::string longText = "ABCDEFGHIJKLM";
    const float longAspect = AspectOf(longText);
    ASSERT_GT(longAspect * 5, 44);
    m_label.SetValues({.text = longText, .height = 5, .depth = 2});
    const float height = std::max(std::trunc(44 / longAspect + 0.1f), 1.0f);
    EXPECT_THAT(m_label.GetEndPoint() - m_label.GetAnchor(), IsAt(longAspect * height, 0, 0));
    EXPECT_NEAR(m_label.GetBox3D().GetSize().y, height, 1e-3);
}

TEST_F(Label, KeepsClearOfTheSlopingFloorOfATiltedScan)
{
    // Tilted forwards, the lowest rows are empty at the bottom of the volume and fewer higher up.
    IVLabel::SetVolumeLimits({.extent = {50, 60, 40}, .gantryTilt = 10, .tiltedSpan = 50});
    m_label.SetValues({.text = "AB", .height = 5, .depth = 2});
    EXPECT_NEAR(m_label.GetAnchor().y, 4 + 40 * std::sin(10 * kPi / 180), 1e-4);

    IVLabel::SetVolumeLimits({.extent = {50, 60, 40}, .gantryTilt = -10, .tiltedSpan = 50});
    IVLabel other;
    other.SetValues({.text = "AB", .height = 5, .depth = 2});
    // The top of the text, 2 mm up, is where the floor is highest.
    EXPECT_NEAR(other.GetAnchor().y, 4 + 2 * std::sin(10 * kPi / 180), 1e-4);
}

TEST_F(Label, RisesToTheOtherSideAndIsMirroredWhenSeenFromBelow)
{
    m_label.SetValues({.text = "AB", .height = 4, .depth = 2, .vertical = true, .viewFromTop = false});
    const float length = AspectOf("AB") * 4;
    // Reading along +y, turned by -90 degrees the text rises towards +x.
    const Box3f box = m_label.GetBox3D();
    EXPECT_THAT(box.min, IsAt(m_label.GetAnchor().x, 3, 0));
    EXPECT_THAT(box.max, IsAt(m_label.GetAnchor().x + 4, 3 + length, 2));

    MLabelRecord record;
    m_label.FillLabelRecord(record, 0.5f, 10, 0, 40);
    const Vec3f anchor = m_label.GetAnchor();
    // 120 units for each voxel of 0.5 mm.
    EXPECT_EQ(record.start, (Vec2i{TruncateTo(anchor.x * 240), TruncateTo(anchor.y * 240)}));
    EXPECT_EQ(record.end, (record.start + Vec2i{0, TruncateTo(length * 240)}));
    EXPECT_EQ(record.angle, 90);
    EXPECT_TRUE(record.mirrored);
    EXPECT_EQ(record.maskNumber, 1);
    EXPECT_FLOAT_EQ(record.lowestZ, 10);
    EXPECT_FLOAT_EQ(record.highestZ, 12);
}

TEST(LabelInSlices, IsHitInsideItsBoxWithTheAxisThatADragKeeps)
{
    SlicePane pane(MakeBlockScan());
    const auto label = MakeRef<IVLabel>();
    label->SetAxis(pane.scene);
    label->SetValues({.text = "AB", .height = 5, .depth = 2});
    pane.scene.AddEntry(label, label->CreateDefaultPar());
    pane.image->SetSliceIndex(*pane.axial, 0);
    ASSERT_THAT(label->GetAnchor(), IsAt(3, 3, 0));

    // Axial slices keep z, sagittal ones x and coronal ones y.
    const auto hitAt = [&pane](Vec3f voxel) {
        return pane.Hit(pane.GetPixelOf(voxel), MouseToolId::Selection).hitCode;
    };
    pane.Draw();
    EXPECT_EQ(hitAt({5, 5, 0}), static_cast<int>(IVLabel::Constraint::KeepZ));
    EXPECT_EQ(hitAt({5, 15, 0}), IVObjectMouse::kMiss) << "beside the text";
    EXPECT_EQ(hitAt({30, 5, 0}), IVObjectMouse::kMiss) << "beyond its end";
    pane.sagittal->SetOrientation(SliceKind::Sagittal, 5);
    pane.Show(pane.sagittal);
    EXPECT_EQ(hitAt({5, 5, 1}), static_cast<int>(IVLabel::Constraint::KeepX));
    pane.coronal->SetOrientation(SliceKind::Coronal, 5);
    pane.Show(pane.coronal);
    EXPECT_EQ(hitAt({5, 5, 1}), static_cast<int>(IVLabel::Constraint::KeepY));
    EXPECT_EQ(static_cast<int>(IVLabel::Constraint::KeepZ), 1);
    EXPECT_EQ(static_cast<int>(IVLabel::Constraint::KeepX), 3);
    EXPECT_EQ(static_cast<int>(IVLabel::Constraint::KeepY), 2);
}

} // namespace
