/*
 * Follows labels from the letters of the font to their place in a volume. MeshSlicer cuts solids
 * into chains of points, whose areas are compared with values worked out by hand. MLabelEntry
 * builds the mesh and layers of one text, MLabelTable holds the entries by slot, and the label
 * block stores such a table. The last test writes labels with a volume, opens the file and has its
 * MLabelPlacement put them on single layers. Label and TableOf make the records the table tests
 * start from.
 */
#include "contours/tracing/ImaDistances.h"
#include "layers/labels/GlyphNames.h"
#include "layers/labels/MeshSlicer.h"
#include "layers/support/TestVolume.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/support/StlSurvey.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Takes the ends of the base line in voxels and stores them in units of 1/120 voxel. The label is
// present from height 1 to height 2.
MLabelRecord Label(std::string text, Vec2i startVoxel, Vec2i endVoxel, int angle = 0, int maskNumber = 1)
{
    return {.text = std::move(text),
            .start = startVoxel * 120,
            .end = endVoxel * 120,
            .lowestZ = 1,
            .highestZ = 2,
            .angle = angle,
            .maskNumber = maskNumber};
}

MLabelTable TableOf(const std::map<int, MLabelRecord>& labels)
{
    MLabelTable table;
    // Only the record part of the entry is assigned; whatever else the entry holds stays as
    // UseSlot left it.
    for (const auto& [slot, label] : labels)
        static_cast<MLabelRecord&>(table.UseSlot(slot)) = label;
    return table;
}

Box3f TextBounds(const char* text)
{
    MLabelEntry entry;
    EXPECT_TRUE(entry.BuildTextMesh(text));
    // The mesh file belongs to the entry, so it has to be surveyed before the entry goes out of
    // scope.
    return StlSurvey(entry.GetTextMeshPath()).bounds;
}

TEST(MeshSlicer, WalksRoundThroughEdgesAndVertices)
{
    // A double pyramid whose square waist is tilted about one diagonal.
    const Vec3i waist[] = {{100, 0, 0}, {0, 100, 50}, {-100, 0, 0}, {0, -100, -50}};
    MTriangleMesh mesh;
    MTriangleMesh pyramid;
    for (int i = 0; i < 4; ++i) {
        const Vec3i a = waist[i];
        const Vec3i b = waist[(i + 1) % 4];
        mesh.AddTriangleAt(a, b, {0, 0, 200});
        mesh.AddTriangleAt(b, a, {0, 0, -200});
        pyramid.AddTriangleAt({a.x, a.y, 0}, {b.x, b.y, 0}, {0, 0, 200});
        pyramid.AddTriangleAt({b.x, b.y, 0}, {a.x, a.y, 0}, {0, 0, -200});
    }
    // At height 0 the tilted solid is cut through two corners of the waist at x = 100 and -100 and
    // through edges at y = 80 and -80, which gives 200 x 160 / 2. At 100 the points are x = 50 and
    // -50, y = 67 (66.7 rounded) and -40. The flat waist lies in the plane itself, and its edges
    // are counted for one side only, hence four triangles again.
    const std::tuple<const MTriangleMesh&, int, double> cuts[] = {
        {mesh, 0, 100 * 160}, {mesh, 100, 50 * (67 + 40)}, {pyramid, 0, 100 * 200}};
    for (const auto& [solid, height, area] : cuts) {
        MeshSlicer slicer(solid, height);
        EXPECT_EQ(slicer.CountCutTriangles(), 4);
        const std::vector<MeshSlicer::Chain> chains = slicer.Slice();
        ASSERT_EQ(chains.size(), 1U);
        EXPECT_EQ(chains[0].front(), chains[0].back());
        EXPECT_EQ(std::abs(TrapezoidSum(chains[0])), area);
    }
    // At its tips the solid meets the plane in a single point, which gives no chain.
    EXPECT_THAT(MeshSlicer(mesh, -200).Slice(), IsEmpty());
    EXPECT_THAT(MeshSlicer(mesh, 200).Slice(), IsEmpty());
}

TEST(MeshSlicer, LeavesWhatOnlyTouchesThePlaneFromAbove)
{
    // A box of 0..30 x 0..20 x 0..10 with its faces split along a diagonal.
    MTriangleMesh box;
    // The bits of the number choose the far side in x, y and z: corner 5 is (30, 0, 10). The faces
    // below list their corners counter-clockwise as seen from outside.
    const auto corner = [](int i) { return Vec3i{(i & 1) * 30, (i >> 1 & 1) * 20, (i >> 2) * 10}; };
    const std::array<std::array<int, 4>, 6> faces = {
        {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}};
    for (const auto& [a, b, c, d] : faces) {
        box.AddTriangleAt(corner(a), corner(b), corner(c));
        box.AddTriangleAt(corner(a), corner(c), corner(d));
    }
    // Only the two bottom triangles lie in the plane; the sides stand on it.
    MeshSlicer bottom(box, 0);
    EXPECT_EQ(bottom.CountCutTriangles(), 2);
    EXPECT_THAT(bottom.Slice(), IsEmpty());

    // Every side is cut once, through its diagonal or along its edge, and the walk comes round.
    MeshSlicer middle(box, 5);
    EXPECT_EQ(middle.CountCutTriangles(), 8);
    const std::vector<MeshSlicer::Chain> chains = middle.Slice();
    ASSERT_EQ(chains.size(), 1U);
    // Eight triangles give eight points, and the first is repeated to close the chain.
    EXPECT_EQ(chains[0].size(), 9U);
    EXPECT_EQ(chains[0].front(), chains[0].back());
    EXPECT_EQ(std::abs(TrapezoidSum(chains[0])), 30 * 20);
}

TEST(LabelFont, HasAClosedSolidForEachCharacterWhoseCutIsItsFace)
{
    int glyphs = 0;
    for (char character = ' '; character <= '~'; ++character) {
        if (GlyphPartName(character).empty())
            continue;
        SCOPED_TRACE(character);
        ++glyphs;
        MLabelEntry entry;
        ASSERT_TRUE(entry.BuildTextLayers({&character, 1}));
        const StlSurvey solid(entry.GetTextMeshPath());
        EXPECT_TRUE(solid.closed && solid.bounds.min.x == 0 && solid.bounds.min.z == 0);

        // The solid is 1 mm thick. Holes add to this sum where they take from the volume.
        double area = 0;
        // Points are in 1/10000 mm, so 1e8 square units make 1 square mm. Taking each loop's area
        // as positive adds a hole instead of subtracting it, so the sum equals the volume only for
        // letters without holes.
        for (const MContourLoop& loop : entry.textLayer.contours.GetLoops())
            area += std::abs(TrapezoidSum(loop.points)) / 1e8;
        const bool hasHole =
            std::string_view("ABDOPQRabdegopq04689#$%&").find(character) != std::string::npos;
        if (hasHole)
            EXPECT_GT(area, solid.volume + 1);
        else
            EXPECT_NEAR(area, solid.volume, 0.01);
    }
    // Guards the skip at the top of the loop: if the names came back empty, nothing would be
    // checked.
    EXPECT_EQ(glyphs, 79);
}

TEST(LabelEntry, SpacesGlyphsAndBlanks)
{
    const float a = TextBounds("a").max.x;
    const Box3f b = TextBounds("B");
    EXPECT_NEAR(b.GetSize().y, 10, 0.1);
    // Letters stand 2 mm apart. The blank takes as much room as the "a" before it, gap included,
    // and the "é" draws nothing but still moves the "B" by one gap.
    EXPECT_NEAR(TextBounds("aB").max.x, a + 2 + b.max.x, 1e-3);
    EXPECT_NEAR(TextBounds("a B").max.x, 2 * (a + 2) + b.max.x, 1e-3);
    EXPECT_NEAR(TextBounds("éB").min.x, 2, 1e-3);
    // A text without a single letter of the font still builds, as an empty mesh, whereas an empty
    // text is refused.
    EXPECT_TRUE(TextBounds("?").IsEmpty());
}

TEST(LabelEntry, OwnsItsMeshFileAndReportsAMissingFont)
{
    MLabelEntry entry;
    EXPECT_FALSE(entry.BuildTextMesh(""));
    ASSERT_TRUE(entry.BuildTextMesh("A"));
    // The path is copied first, because Clear deletes the file and the entry's own path may no
    // longer name it.
    const MPathName path = entry.GetTextMeshPath();
    entry.Clear();
    EXPECT_FALSE(path.Exists());
    EXPECT_THAT(TakeMessages(), IsEmpty());
    entry.font.archiveName = "none.lbx";
    EXPECT_FALSE(entry.BuildTextLayers("A"));
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::StartsWith("No font file found : ")));
}

TEST(LabelTable, MeasuresAndCopiesTheLabelsOfOneMask)
{
    // The base line runs from y = 50 to 20. Letters are 10 mm high, or 20 voxels of 0.5 mm, and
    // the angle says to which side they reach: at 0 up to y = 70, at 90 down to x = 30. At 45 the
    // box grows by 20 on all sides.
    const std::pair<int, MExtents> footprints[] = {{0, {{50, 20}, {50, 70}}},
                                                   {90, {{30, 20}, {50, 50}}},
                                                   {180, {{50, 0}, {50, 50}}},
                                                   {270, {{50, 20}, {70, 50}}},
                                                   {45, {{30, 0}, {70, 70}}}};
    for (const auto& [angle, box] : footprints) {
        const MLabelTable table =
            TableOf({{2, Label("other", {0, 0}, {99, 0})}, {5, Label("A", {50, 50}, {50, 20}, angle, 3)}});
        // The record says mask 3 and the call asks for 4, as records count masks from 0 and these
        // calls from 1. The label of the other mask would widen the box if it were included.
        const MLabelExtents extents = table.GetMaskLabelExtents(4, 0.5F);
        EXPECT_EQ(extents.voxels, box) << angle;
        EXPECT_EQ(extents.highestZ, 2);
        MLabelTable copy;
        copy.CopyMaskLabels(table, 4);
        EXPECT_TRUE(copy.GetSlot(0).text == "A" && !copy.IsSlotFree(0) && copy.IsSlotFree(1));
    }
}

TEST(LabelBlock, HasTheStoredLayoutAndRefusesDamage)
{
    std::string block = "VERSION 1.20\nFILE_TYPE KESTRELVANE_LABEL_FILE\n\x10\0\0\0"s + "\0\0\0\0"s
                        + "\2\0\0\0A1\0"s + "\0\0\x80\x3F\0\0\0\x40"s
                        + "\x78\0\0\0\xF0\0\0\0\x68\1\0\0\xE0\1\0\0"s + "\x5A\0\0\0\3\0\0\0\0"s
                        + "\0\0\x20\x41\xCD\xCC\x4C\x3E"s + "fnt_stl.lbx";
    block.resize(294);
    const MLabelTable table = TableOf({{1, Label("A1", {1, 2}, {3, 4}, 90, 3)}});
    MMemoryStream written;
    ASSERT_TRUE(WriteLabelBlock(table, written));
    EXPECT_EQ(written.CopyBytes(), Bytes(block.begin(), block.end()));
    EXPECT_EQ(LabelBlockSize(table), 294);

    MLabelTable read;
    const auto readWith = [&](const std::string& from, const std::string& to) {
        // Overwrites as many bytes as the new text has, not the old, so the block keeps its length
        // and all later fields their place.
        const std::string bytes = std::string(block).replace(block.find(from), to.size(), to);
        MMemoryStream stream;
        stream.OpenReadBuffer(Bytes(bytes.begin(), bytes.end()));
        return ReadLabelBlock(read, stream, false);
    };
    ASSERT_TRUE(readWith("1.20", "1.00"));
    EXPECT_TRUE(read.IsSlotFree(0) && read.GetSlot(1).text == "A1"
                && read.GetSlot(1).end == (Vec2i{360, 480}));
    EXPECT_FALSE(readWith("1.20", "2.00"));
    EXPECT_FALSE(readWith("LABEL", "label"));
    // Turns the length of the text from 2 into 256. The letters are part of the search text so
    // that no other 2 is found.
    EXPECT_FALSE(readWith("\2\0\0\0A1"s, "\0\1"s));
    EXPECT_FALSE(readWith("fnt_", "../"));
    EXPECT_FALSE(readWith("fnt_", std::string(128, 'x')));
    block.pop_back();
    EXPECT_FALSE(readWith("1.20", "1.20"));
    // Refused reads have left the label in the table that was passed to them.
    EXPECT_EQ(read.GetSlot(1).text, "A1");
}

TEST(LabelPlacement, PlacesTheLabelsOfAVolumeThatFit)
{
    TestVolume volume{.header = {.size = {100, 80, 1}, .pixelSize = 0.5F}};
    volume.labels = {Label("LL", {10, 10}, {40, 10}), Label("LL", {80, 30}, {80, 60}, 90),
                     Label("?", {5, 5}, {9, 5}), Label("far", {-20, -20}, {20, -20}),
                     Label("A1", {10, 60}, {30, 60})};
    volume.labels[4].font.archiveName = "none.lbx";
    ASSERT_TRUE(volume.Write(TempPath("a.3dd")));
    M3ddFile file;
    ASSERT_TRUE(file.Open(TempPath("a.3dd")));
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::StartsWith("No font file found : ")));
    EXPECT_EQ(file.GetDataBox(), (Box3i{{0, 0, 0}, {98, 78, 0}}));

    // "LL" is 14.08 mm by 10 mm in the font, so 30 voxels long makes it 21.3 high; the plate adds 4 all
    // round.
    const MLabelTable& labels = file.GetLabels();
    EXPECT_NEAR(labels.GetSlot(0).textLayer.extents.max.x, 40 * 120, 1);
    // The top edge is at 10 + 21.3 + 4 = 35.3. The second label is turned by 90 degrees, so its
    // letters reach towards smaller x, to 80 - 21.3 - 4 = 54.7, and its plate starts at y = 30 - 4
    // = 26.
    EXPECT_LE(Length((labels.GetSlot(0).outlineLayer.extents.max - Vec2i{44, 35}).As<double>()), 1);
    EXPECT_LE(Length((labels.GetSlot(1).outlineLayer.extents.min - Vec2i{54, 26}).As<double>()), 1);

    MLabelPlacement& placement = file.GetLabelPlacement();
    // Labels span heights 1 to 2 with both ends included, so a layer just outside has none to
    // place.
    EXPECT_FALSE(placement.PlaceLabels(labels, 0.99F) || placement.PlaceLabels(labels, 2.01F));
    EXPECT_TRUE(placement.PlaceLabels(labels, 1) && placement.PlaceLabels(labels, 2));
    // Each once, though present on both layers.
    EXPECT_THAT(
        TakeMessages(),
        ElementsAre("Failed placing label ?\nNone of the characters of \"?\" is a letter of the font.",
                    "Failed placing label far",
                    "Failed placing label A1\nThe letters of \"A1\" could not be made."));
    EXPECT_TRUE(!placement.HasFailed(1) && placement.HasFailed(2) && placement.HasFailed(3)
                && placement.HasFailed(4));
    EXPECT_GT(placement.GetImage().At(20, 20), kLayerLevel);
    EXPECT_GT(placement.GetImage().At(70, 50), kLayerLevel);
    // This point lies outside the plates of both placed labels, so it must stay below the level.
    EXPECT_LT(placement.GetImage().At(20, 50), kLayerLevel);
}

} // namespace
