#include "meshes/files/MeshVrml.h"
#include "meshes/files/StlFormat.h"
#include "meshes/solids/MeshSolids.h"
#include "meshes/support/MeshShapes.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <random>

using testing::ContainsRegex;
using testing::HasSubstr;

namespace {

/// The normal and the three corners.
using Facet = std::array<float, 12>;

void WriteFacets(MFileStream& stream, int32_t storedCount, const std::vector<Facet>& facets)
{
    ASSERT_TRUE(stream.WriteValues(storedCount));
    for (const Facet& facet : facets)
        ASSERT_TRUE(stream.WriteArray(facet) && stream.WriteZeros(2));
}

Bytes MakeStl(int32_t storedCount, const std::vector<Facet>& facets, int extraBytes = 0)
{
    MMemoryStream stream;
    stream.Printf("%-80s", "solid, but binary");
    WriteFacets(stream, storedCount, facets);
    stream.WriteZeros(extraBytes);
    return stream.CopyBytes();
}

Facet FacetAt(float z)
{
    return {0, 0, 1, 0, 0, z, 1, 0, z, 0, 1, z};
}

bool Read(MTriangleMesh& mesh, const Bytes& bytes, bool keepComputedNormals = false)
{
    MMemoryStream stream(bytes);
    return mesh.ReadBinarySTLStream(stream, keepComputedNormals);
}

} // namespace

TEST(Stl, AnIndependentToolFindsAWrittenCylinderSound)
{
    MTriangleMesh mesh;
    MeshMakeCylinder(mesh, 50000, 50000, 64, 200000);
    ASSERT_TRUE(mesh.SaveBinarySTL(TempPath("cylinder.stl")));

    const std::string report = RunTool("admesh", {TempPath("cylinder.stl")}).output;
    for (const char* line :
         {"Number of facets +: +256 ", "Total disconnected facets +: +0 ", "Number of parts +: +1 ",
          "Facets reversed +: +0\n", "Normals fixed +: +0\n", "Volume +: +1568\\.2"})
        EXPECT_THAT(report, ContainsRegex(line));

    MTriangleMesh again;
    ASSERT_TRUE(again.ReadBinarySTL(TempPath("cylinder.stl")));
    EXPECT_EQ(OrientedTriangles(again), OrientedTriangles(mesh));
    EXPECT_EQ(again.GetCorners()[7], (Vec3i{50000, 50000, 100000}));
}

TEST(Stl, TheStoredCountMattersOnlyWhenTheLengthIsOdd)
{
    const struct {
        int32_t stored;
        int extraBytes;
        size_t expected;
    } cases[] = {{0, 0, 3}, {99, 0, 3}, {0, 1, 0}, {2, 7, 2}, {12, 7, 3}, {-1, 7, 0}};
    for (const auto& [stored, extraBytes, expected] : cases) {
        MTriangleMesh mesh;
        EXPECT_TRUE(Read(mesh, MakeStl(stored, {FacetAt(1), FacetAt(2), FacetAt(3)}, extraBytes)));
        EXPECT_EQ(mesh.GetTriangleCount(), expected) << stored << " " << extraBytes;
    }
}

TEST(Stl, RoundsAwayFromZeroAndDropsCollapsedAndRepeatedFacets)
{
    MTriangleMesh mesh;
    ASSERT_TRUE(Read(mesh, MakeStl(4, {{0, 0, 1, -0.00012f, -0.00016f, 0.00016f, 1, 0, 0, 0, 1, 0},
                                       {0, 0, 1, 1, 0, 0, 0, 1, 0, -0.0001f, -0.0002f, 0.0002f},
                                       {0, 0, 1, 0, 1, 0, 1, 0, 0, -0.0001f, -0.0002f, 0.0002f},
                                       {0, 0, 1, 1, 0, 0, 1.00001f, 0, 0, 0, 1, 0}})));
    EXPECT_EQ(mesh.GetTriangles().size(), 2u);
    EXPECT_EQ(mesh.GetBounds(), (Box3i{{-1, -2, 0}, {10000, 10000, 2}}));
}

TEST(Stl, TakesTheNormalOfTheFileOnlyWhenItIsOneAndIsWanted)
{
    const struct {
        float storedX;
        bool keepComputed;
        Vec3f expected;
    } cases[] = {{1, false, {1, 0, 0}}, {1, true, {0, 0, 1}}, {0, false, {0, 0, 1}}, {NAN, false, {0, 0, 1}}};
    for (const auto& [storedX, keepComputed, expected] : cases) {
        MTriangleMesh mesh;
        ASSERT_TRUE(Read(mesh, MakeStl(1, {{storedX, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}}), keepComputed));
        EXPECT_EQ(mesh.GetTriangle(0).GetNormal(), expected);
    }
}

TEST(Stl, ManyFacetsMakeTheMeshThatTheyMakeOneByOne)
{
    // A wavy sheet, with copies of some facets (the same, turned round, or turned over) near and far, facets
    // that collapse, and normals that cannot be taken.
    std::vector<MStlFacet> facets;
    std::mt19937 random(11);
    const auto corner = [](int u, int v) {
        return Vec3f{0.013F * static_cast<float>(u), 0.011F * static_cast<float>(v),
                     0.002F * static_cast<float>((u * 7 + v * 3) % 11)};
    };
    for (int v = 0; v < 300; ++v) {
        for (int u = 0; u < 250; ++u) {
            facets.push_back({{0, 0, 1}, {corner(u, v), corner(u + 1, v), corner(u, v + 1)}});
            facets.push_back({{0, 0, 0}, {corner(u + 1, v), corner(u + 1, v + 1), corner(u, v + 1)}});
        }
    }
    const size_t sheet = facets.size();
    for (int copy = 0; copy < 3000; ++copy) {
        MStlFacet facet = facets[random() % sheet];
        const auto& [a, b, c] = facet.corners;
        switch (copy % 4) {
        case 0:
            facet.corners = {b, c, a};
            break;
        case 1:
            facet.corners = {a, c, b};
            break;
        case 2:
            facet.corners = {a, Vec3f{a.x + 2e-5F, a.y, a.z}, c};
            break;
        default:
            facet.normal = {NAN, 0, 0};
        }
        facets.insert(facets.begin() + static_cast<ptrdiff_t>(random() % facets.size()), facet);
    }

    MTriangleMesh atOnce;
    ASSERT_TRUE(atOnce.AddFacets(facets));
    MTriangleMesh oneByOne;
    ASSERT_TRUE(oneByOne.AddFacets(std::span(facets).first(5)));
    ASSERT_TRUE(oneByOne.AddFacets(std::span(facets).subspan(5)));

    ASSERT_EQ(atOnce.GetVertexCount(), oneByOne.GetVertexCount());
    ASSERT_EQ(atOnce.GetTriangleCount(), oneByOne.GetTriangleCount());
    EXPECT_LT(atOnce.GetTriangleCount(), facets.size() - 1000);
    EXPECT_EQ(atOnce.GetBounds(), oneByOne.GetBounds());
    for (VertexId vertex = 0; vertex < atOnce.GetVertexCount(); ++vertex) {
        ASSERT_EQ(atOnce.GetPosition(vertex), oneByOne.GetPosition(vertex)) << vertex;
        ASSERT_TRUE(std::ranges::equal(atOnce.GetTrianglesAt(vertex), oneByOne.GetTrianglesAt(vertex)));
    }
    for (TriangleId triangle = 0; triangle < atOnce.GetTriangleCount(); ++triangle) {
        ASSERT_EQ(atOnce.GetTriangle(triangle).GetVertices(), oneByOne.GetTriangle(triangle).GetVertices());
        ASSERT_EQ(atOnce.GetTriangle(triangle).GetNormal(), oneByOne.GetTriangle(triangle).GetNormal());
    }
    // The vertices can be found by their positions, and new ones added.
    const Vec3i known = atOnce.GetPosition(1234);
    EXPECT_EQ(atOnce.FindOrAddVertexAt(known), 1234u);
    const size_t count = atOnce.GetVertexCount();
    EXPECT_EQ(atOnce.FindOrAddVertexAt({-5, -5, -5}), count);
}

TEST(Stl, RefusesTextAndWildCoordinatesWithoutTouchingTheMesh)
{
    const std::string text =
        "solid a\r\n facet normal 0 0 1\r\n\touter loop\r\n vertex 0 0 0\r\n vertex 1 0 0\r\n"
        " vertex 0 1 0\r\n endloop\r\n endfacet\r\nendsolid a\r\n";
    for (const Bytes& bytes :
         {Bytes(text.begin(), text.end()), Bytes(40), MakeStl(2, {FacetAt(1), FacetAt(NAN)}),
          MakeStl(2, {FacetAt(1), FacetAt(-3e5f)})}) {
        MTriangleMesh mesh;
        EXPECT_FALSE(Read(mesh, bytes));
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
    }
}

TEST(Stl, CountsOnlyTheFacetsThatAreWritten)
{
    MTriangleMesh mesh;
    AddQuad(mesh, {0, 0, 0}, {10000, 0, 0}, {0, 10000, 0}, {-5, 5, 0});
    mesh.MoveVertex(3, {0, 0, 0});
    MMemoryStream stream;
    EXPECT_EQ(mesh.WriteBinarySTL(stream), 1u);

    std::string header;
    int32_t count = 0;
    Facet facet{};
    uint16_t attribute = 1;
    stream.Reopen(FileMode::Read);
    ASSERT_TRUE(stream.ReadString(header, 80) && stream.ReadValues(count) && stream.ReadArray(facet)
                && stream.ReadValues(attribute));
    EXPECT_EQ(std::tuple(header, count, facet, attribute),
              std::tuple(std::string(80, ' '), 1, FacetAt(0), 0));
    EXPECT_EQ(stream.GetRemaining(), 0);
}

TEST(Stl, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    MTriangleMesh mesh;
    AddTorus(mesh, 10, 10);
    WriteText(TempPath("model.stl"), "old");
    const FileSizeLimit limit(1000);
    EXPECT_FALSE(mesh.SaveBinarySTL(TempPath("model.stl")));
    EXPECT_EQ(ReadText(TempPath("model.stl")), "old");

    MFileStream stream;
    ASSERT_TRUE(stream.OpenWrite(TempPath("model.wrl")));
    EXPECT_FALSE(WriteMeshVRML(mesh, stream));
}

TEST(Stl, FindsAPartOfAnArchiveWhateverItsCase)
{
    MMemoryStream archive;
    const auto addPart = [&](std::string name, int32_t length, float z) {
        name.resize(15);
        ASSERT_TRUE(archive.WriteString(name) && archive.WriteValues(length));
        WriteFacets(archive, 1, {FacetAt(z)});
    };
    addPart("sa.stl", 54, 1);
    addPart("Hyphen.stl", 54, 2);
    addPart("loop.stl", -19, 3);
    addPart("lost.stl", 54, 4);
    archive.Reopen(FileMode::Read);

    MTriangleMesh mesh;
    EXPECT_FALSE(mesh.ReadNamedPart(archive, "lost.stl"));
    ASSERT_TRUE(mesh.ReadNamedPart(archive, "hyphen.STL"));
    EXPECT_EQ(mesh.GetBounds(), (Box3i{{0, 0, 20000}, {10000, 10000, 20000}}));
}

TEST(Vrml, NumbersTheVerticesInSortedOrderAndScalesToMillimetres)
{
    MTriangleMesh mesh;
    mesh.AddTriangleAt({0, 0, 0}, {10000, 0, 0}, {0, 10000, 0});
    MMemoryStream stream;
    ASSERT_TRUE(WriteMeshVRML(mesh, stream));

    const std::string text(stream.GetBuffer().begin(), stream.GetBuffer().end());
    EXPECT_TRUE(text.starts_with("#VRML V2.0 utf8\n"));
    EXPECT_THAT(text, HasSubstr("point [\n0 0 0,\n0 10000 0,\n10000 0 0,\n\t"));
    EXPECT_THAT(text, HasSubstr("coordIndex [\n0 2 1 -1\n\t"));
    EXPECT_TRUE(text.ends_with("\t]\n\tscale 0.000100 0.000100 0.000100\n}"));
}

TEST(CompactBlock, ChoosesItsWidthsByExtentAndCountAndRefusesDamage)
{
    const auto makeBlock = [](uint16_t lastIndex) {
        MMemoryStream block;
        EXPECT_TRUE(block.WriteValues(Vec3i{-100, 7, 9}, Vec3i{155, 8, 9}, int32_t{256}));
        for (int i = 0; i < 256; ++i)
            EXPECT_TRUE(block.WriteValues(uint8_t(i), uint8_t(i % 2), uint8_t{0}));
        EXPECT_TRUE(block.WriteValues(int32_t{1}, uint16_t{0}, uint16_t{2}, lastIndex));
        return block.CopyBytes();
    };
    MTriangleMesh mesh;
    const auto read = [&](ByteSpan bytes) {
        MMemoryStream stream(bytes);
        return mesh.ReadCompactBlock(stream);
    };

    const Bytes block = makeBlock(255);
    ASSERT_TRUE(read(block));
    EXPECT_THAT(OrientedTriangles(mesh), testing::ElementsAre(std::array{-100, 7, 9, -98, 7, 9, 155, 8, 9}));
    EXPECT_FALSE(read(ByteSpan(block).first(block.size() - 1)));
    EXPECT_FALSE(read(makeBlock(256)));
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
}
