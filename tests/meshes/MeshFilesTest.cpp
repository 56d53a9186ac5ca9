/*
 * Checks how triangle meshes are read from and written to binary STL, VRML, archive parts and
 * compact blocks, mostly through streams in memory. Helpers build byte images with a chosen facet
 * count, stray bytes and coordinates, and the tests compare outcomes, counts, positions and
 * messages. STL coordinates are millimetres and mesh positions whole units of 1/10000 mm, so 1.0
 * in a facet is expected as 10000. For large inputs a deliberately simple builder supplies the
 * expected mesh, which the threaded one must match vertex by vertex.
 */
#include "core/system/ParallelParts.h"
#include "meshes/files/MeshVrml.h"
#include "meshes/files/StlFormat.h"
#include "meshes/solids/MeshSolids.h"
#include "meshes/support/MeshShapes.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <map>
#include <numbers>
#include <random>
#include <set>

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;

namespace {

/// The normal and the three corners.
using Facet = std::array<float, 12>;

// Writes what follows the header of an STL file: the count as given, true or not, then 50 bytes a
// facet (twelve floats and two zero bytes). A failed ASSERT leaves only this helper, not the test
// that called it.
void WriteFacets(MFileStream& stream, int32_t storedCount, const std::vector<Facet>& facets)
{
    ASSERT_TRUE(stream.WriteValues(storedCount));
    for (const Facet& facet : facets)
        ASSERT_TRUE(stream.WriteArray(facet) && stream.WriteZeros(2));
}

// Gives 84 + 50 * n + extraBytes bytes, so three facets without extras make 234. Text STL files
// also begin with "solid", so a reader that went by that word alone would take these images for
// text.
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

MStlReading Read(MTriangleMesh& mesh, const Bytes& bytes, bool keepComputedNormals = false)
{
    MMemoryStream stream(bytes);
    return mesh.ReadBinarySTLStream(stream, keepComputedNormals);
}

} // namespace

TEST(Stl, AnIndependentToolFindsAWrittenCylinderSound)
{
    MTriangleMesh mesh;
    // In millimetres this is a 64-sided prism of radius 5 and height 20. Its volume is 32 * 25 *
    // sin(5.625 degrees) * 20, about 1568.27, a little less than the 1570.8 of a round cylinder.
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

TEST(Stl, TheStoredCountMattersOnlyWhenTheLengthIsOddOrItCountsMoreThanThereAre)
{
    using Outcome = MStlReading::Outcome;
    // Three facets fill 234 bytes. With nothing extra the length alone gives 3, so a stored 0
    // still reads three, while 99 reports a cut file. With 7 extra bytes the length fits no whole
    // number of facets and the count decides: 2 reads two, 12 reads the three present and reports
    // Cut. With 49 extra bytes the fourth facet lacks one byte.
    const struct {
        int32_t stored;
        int extraBytes;
        size_t expected;
        Outcome outcome;
    } cases[] = {{0, 0, 3, Outcome::Read}, {3, 0, 3, Outcome::Read}, {99, 0, 3, Outcome::Cut},
                 {0, 1, 0, Outcome::Read}, {2, 7, 2, Outcome::Read}, {12, 7, 3, Outcome::Cut},
                 {4, 49, 3, Outcome::Cut}, {-1, 7, 3, Outcome::Cut}, {-1, 0, 3, Outcome::Cut}};
    for (const auto& [stored, extraBytes, expected, outcome] : cases) {
        MTriangleMesh mesh;
        const MStlReading reading =
            Read(mesh, MakeStl(stored, {FacetAt(1), FacetAt(2), FacetAt(3)}, extraBytes));
        EXPECT_EQ(std::tuple(reading.outcome, reading.facets, mesh.GetTriangleCount()),
                  std::tuple(outcome, static_cast<int64_t>(expected), expected))
            << stored << " " << extraBytes;
    }
}

TEST(Stl, SaysWhyAFileGivesNoWholeModel)
{
    const std::string path = "/scans/jaw.stl";
    const Bytes text = {'s', 'o', 'l', 'i', 'd', ' ', 'x', '\n'};
    // The text has only eight bytes, yet it is reported as ASCII and not as too short, so the
    // start of the file takes precedence over its length. In the row with two facets each has two
    // equal corners, so facets are read but no triangle results. The limit of 214 m is the range
    // of a 32-bit position: 2147483647 units are 214748 mm.
    const struct {
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {MakeStl(12, {FacetAt(1), FacetAt(2)}), "is cut short: it holds 2 of the 12 facets"},
        // The count is unsigned.
        {MakeStl(-1, {FacetAt(1), FacetAt(2), FacetAt(3), FacetAt(4)}, 20),
         "is cut short: it holds 4 of the 4294967295 facets"},
        {text, "is an ASCII STL file"},
        {{}, "is empty"},
        {Bytes(40, ' '), "too short"},
        {MakeStl(0, {}), "holds no facets"},
        {MakeStl(2, {{0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {0, 0, 1, 5, 5, 5, 4, 4, 4, 5, 5, 5}}),
         "None of the 2 facets"},
        {MakeStl(1, {FacetAt(INFINITY)}), "not a number or lies beyond 214 m"},
    };
    for (const auto& [bytes, reason] : cases) {
        MTriangleMesh mesh;
        const MStlReading reading = Read(mesh, bytes);
        const std::string fault = DescribeStlFault(reading, !mesh.IsEmpty(), path);
        EXPECT_THAT(fault, AllOf(HasSubstr("'/scans/jaw.stl'"), HasSubstr(reason)));
    }
    MTriangleMesh whole;
    const MStlReading reading = Read(whole, MakeStl(1, {FacetAt(1)}));
    EXPECT_TRUE(reading);
    EXPECT_EQ(DescribeStlFault(reading, true, path), "");
}

TEST(Stl, RoundsAwayFromZeroAndDropsCollapsedAndRepeatedFacets)
{
    MTriangleMesh mesh;
    // The near-zero corners are -1.2, -1.6, 1.6 and -1, -2, 2 in units, and both round to (-1, -2,
    // 2). The second facet is thus the first turned round and is dropped. The third runs the other
    // way and stays. In the fourth, 1.00001 mm rounds to 10000 units, so two corners coincide and
    // it collapses.
    ASSERT_TRUE(Read(mesh, MakeStl(4, {{0, 0, 1, -0.00012f, -0.00016f, 0.00016f, 1, 0, 0, 0, 1, 0},
                                       {0, 0, 1, 1, 0, 0, 0, 1, 0, -0.0001f, -0.0002f, 0.0002f},
                                       {0, 0, 1, 0, 1, 0, 1, 0, 0, -0.0001f, -0.0002f, 0.0002f},
                                       {0, 0, 1, 1, 0, 0, 1.00001f, 0, 0, 0, 1, 0}})));
    EXPECT_EQ(mesh.GetTriangles().size(), 2u);
    EXPECT_EQ(mesh.GetBounds(), (Box3i{{-1, -2, 0}, {10000, 10000, 2}}));
}

TEST(Stl, TakesTheNormalOfTheFileOnlyWhenItIsOneAndIsWanted)
{
    // The corners give a computed normal of (0, 0, 1), so a stored (1, 0, 0) shows which of the
    // two was taken. A zero vector and one with NaN are no directions, and the computed normal
    // replaces them.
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
    // Stays at 300 * 250 * 2 = 150000 while copies are inserted, so a pick can itself be an
    // earlier copy.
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
            // The shift of 2e-5 mm is 0.2 of a unit and is lost in rounding, so two corners become
            // one vertex.
            facet.corners = {a, Vec3f{a.x + 2e-5F, a.y, a.z}, c};
            break;
        default:
            facet.normal = {NAN, 0, 0};
        }
        // A copy can land ahead of its original, which is then the repeat that gets dropped.
        facets.insert(facets.begin() + static_cast<ptrdiff_t>(random() % facets.size()), facet);
    }

    MTriangleMesh atOnce;
    ASSERT_TRUE(atOnce.AddFacets(facets));
    MTriangleMesh oneByOne;
    // The second call starts from a mesh that already has vertices and triangles, so repeats must
    // also be recognised across calls.
    ASSERT_TRUE(oneByOne.AddFacets(std::span(facets).first(5)));
    ASSERT_TRUE(oneByOne.AddFacets(std::span(facets).subspan(5)));

    ASSERT_EQ(atOnce.GetVertexCount(), oneByOne.GetVertexCount());
    ASSERT_EQ(atOnce.GetTriangleCount(), oneByOne.GetTriangleCount());
    // Of the four kinds of copy only the turned-over one can add a triangle, so at least 2250 of
    // the 3000 copies add none.
    EXPECT_LT(atOnce.GetTriangleCount(), facets.size() - 1000);
    EXPECT_EQ(atOnce.GetBounds(), oneByOne.GetBounds());
    for (VertexId vertex = 0; vertex < atOnce.GetVertexCount(); ++vertex) {
        ASSERT_EQ(atOnce.GetPosition(vertex), oneByOne.GetPosition(vertex)) << vertex;
        ASSERT_TRUE(std::ranges::equal(atOnce.GetTrianglesAt(vertex), oneByOne.GetTrianglesAt(vertex)));
    }
    for (TriangleId triangle = 0; triangle < atOnce.GetTriangleCount(); ++triangle) {
        ASSERT_EQ(atOnce.GetTriangle(triangle).GetVertices(), oneByOne.GetTriangle(triangle).GetVertices());
        // NaN is unequal to itself, so this also fails if a spoilt normal reached the mesh.
        ASSERT_EQ(atOnce.GetTriangle(triangle).GetNormal(), oneByOne.GetTriangle(triangle).GetNormal());
    }
    // The vertices can be found by their positions, and new ones added.
    const Vec3i known = atOnce.GetPosition(1234);
    EXPECT_EQ(atOnce.FindOrAddVertexAt(known), 1234u);
    // Taken before the next call, because a new vertex gets the next free id. The sheet has no
    // negative coordinates, so the position asked for is new.
    const size_t count = atOnce.GetVertexCount();
    EXPECT_EQ(atOnce.FindOrAddVertexAt({-5, -5, -5}), count);
}

namespace {

/// The mesh that facets make by the plain rule: a vertex for each new position in the order in which they
/// come, a triangle for each facet whose corners are three vertices and whose vertices no earlier triangle
/// has in the same cyclic order, and at each vertex its triangles in ascending order.
struct PlainMesh {
    std::vector<Vec3i> positions;
    std::vector<VertexTriple> triangles;
    std::vector<std::vector<TriangleId>> trianglesAt;

    explicit PlainMesh(const std::vector<MStlFacet>& facets)
    {
        std::map<std::array<int32_t, 3>, VertexId> vertices;
        std::set<VertexTriple> seen;
        // Multiplying by a double avoids rounding the product to float before lround. The next id
        // is the number of positions so far; try_emplace ignores it when the position is known.
        const auto vertexAt = [&](Vec3f corner) {
            const std::array<int32_t, 3> units{static_cast<int32_t>(std::lround(corner.x * 10000.0)),
                                               static_cast<int32_t>(std::lround(corner.y * 10000.0)),
                                               static_cast<int32_t>(std::lround(corner.z * 10000.0))};
            const auto [place, added] = vertices.try_emplace(units, static_cast<VertexId>(positions.size()));
            if (added)
                positions.push_back({units[0], units[1], units[2]});
            return place->second;
        };
        for (const MStlFacet& facet : facets) {
            // A braced list is evaluated from left to right, so ids follow the corners. The
            // lookups come before the test for collapse, so a collapsed facet still leaves its
            // vertices behind.
            VertexTriple triple{vertexAt(facet.corners[0]), vertexAt(facet.corners[1]),
                                vertexAt(facet.corners[2])};
            const auto [a, b, c] = triple;
            if (a == b || b == c || c == a)
                continue;
            const auto least = std::min_element(triple.begin(), triple.end());
            // Starting at the smallest id makes turned copies equal and keeps turned-over ones
            // apart: (7, 3, 5) becomes (3, 5, 7), but (7, 5, 3) becomes (3, 7, 5). The triple that
            // is stored keeps the corner order of its facet.
            VertexTriple rotated = triple;
            std::rotate(rotated.begin(), rotated.begin() + (least - triple.begin()), rotated.end());
            if (seen.insert(rotated).second)
                triangles.push_back(triple);
        }
        trianglesAt.resize(positions.size());
        for (TriangleId id = 0; id < triangles.size(); ++id) {
            for (const VertexId vertex : triangles[id])
                trianglesAt[vertex].push_back(id);
        }
    }
};

// A point in millimetres on a circle about (3.1, 0, 0). When k equals count, the point rounds to
// the same units as for k = 0, so a fan closes.
Vec3f OnCircle(double radius, int k, int count)
{
    const double angle = 2 * std::numbers::pi * k / count;
    return {static_cast<float>(radius * std::cos(angle) + 3.1), static_cast<float>(radius * std::sin(angle)),
            0};
}

/// Files made to be hard: more facets than one part of the work on all cores takes, crowding at one or two
/// vertices, with repeats near and far, turned round and turned over.
std::vector<std::vector<MStlFacet>> HostileFacets()
{
    constexpr int kCount = 70000;
    const Vec3f a{1, 2, 3}, b{4, 2, 3}, c{1, 5, 3.5f}, hub{2.5f, -1, 7};
    std::vector<MStlFacet> copies(kCount, {{0, 0, 1}, {a, b, c}});
    // Facets 0, 997, 1994 and so on are turned round when k is even and turned over when it is
    // odd. The whole list makes three vertices and two triangles, and the first vertex is b.
    for (int k = 0; k < kCount; k += 997)
        copies[k].corners = k % 2 == 0 ? std::array{b, c, a} : std::array{a, c, b};
    std::vector<MStlFacet> fan, book;
    for (int k = 0; k < kCount; ++k) {
        // Every third facet goes elsewhere on the rim. For k = 10001, 70007 % 70000 is 7, so it
        // repeats facet 7 from far away.
        const int rim = k % 3 == 2 ? k * 7 % kCount : k;
        fan.push_back({{}, {hub, OnCircle(30, rim, kCount), OnCircle(30, rim + 1, kCount)}});
        // The pages share the edge between a and b. Every fifth one goes back: k = 4 takes page 2
        // and repeats the facet of k = 2.
        const Vec3f page = OnCircle(20, k % 5 == 4 ? k / 2 : k, kCount);
        book.push_back(k % 4 == 3 ? MStlFacet{{}, {b, a, page}} : MStlFacet{{}, {page, a, b}});
    }
    // Fans round two vertices at once, turned every way.
    std::vector<MStlFacet> twoHubs;
    for (int k = 0; k < kCount; ++k) {
        // The rim starts again after 20000 facets, and since 20000 % 3 is 2, each round arranges a
        // rim point differently. At rim 0, k = 0 gives (a, rim, b), k = 20000 its reverse, and k =
        // 40000 (rim, b, a), which is the first one turned and adds nothing.
        const Vec3f rim = OnCircle(10, k % 20000, 20000);
        twoHubs.push_back(k % 3 == 0   ? MStlFacet{{}, {a, rim, b}}
                          : k % 3 == 1 ? MStlFacet{{}, {rim, b, a}}
                                       : MStlFacet{{}, {b, rim, a}});
    }
    return {copies, fan, book, twoHubs};
}

} // namespace

TEST(Stl, HostileFilesGiveThePlainMeshOnAnyNumberOfThreads)
{
    for (const std::vector<MStlFacet>& facets : HostileFacets()) {
        const PlainMesh expected(facets);
        // The plain mesh has no normals, so those found on one thread are kept and the run on six
        // must equal them.
        std::vector<Vec3f> normals;
        for (const int threads : {1, 6}) {
            ParallelParts::SetThreadCount(threads);
            MTriangleMesh mesh;
            ASSERT_TRUE(mesh.AddFacets(facets));
            ASSERT_EQ(mesh.GetVertexCount(), expected.positions.size());
            ASSERT_EQ(mesh.GetTriangleCount(), expected.triangles.size());
            for (VertexId vertex = 0; vertex < mesh.GetVertexCount(); ++vertex) {
                ASSERT_EQ(mesh.GetPosition(vertex), expected.positions[vertex]);
                ASSERT_TRUE(std::ranges::equal(mesh.GetTrianglesAt(vertex), expected.trianglesAt[vertex]))
                    << vertex << " on " << threads;
            }
            std::vector<Vec3f> found;
            for (TriangleId triangle = 0; triangle < mesh.GetTriangleCount(); ++triangle) {
                ASSERT_EQ(mesh.GetTriangle(triangle).GetVertices(), expected.triangles[triangle]);
                found.push_back(mesh.GetTriangle(triangle).GetNormal());
            }
            if (threads == 1)
                normals = found;
            EXPECT_EQ(found, normals);
        }
    }
    ParallelParts::SetThreadCount(0);
}

TEST(Stl, RefusesTextAndWildCoordinatesWithoutTouchingTheMesh)
{
    const std::string text =
        "solid a\r\n facet normal 0 0 1\r\n\touter loop\r\n vertex 0 0 0\r\n vertex 1 0 0\r\n"
        " vertex 0 1 0\r\n endloop\r\n endfacet\r\nendsolid a\r\n";
    // In the last two images only the second facet is bad, so a reader that added facets as it
    // went would leave three vertices behind. A coordinate of -3e5 mm is -3e9 units, below the
    // 32-bit range.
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
    // Vertex 3 now lies on another corner of its triangle, which loses its area and must be
    // neither written nor counted.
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
    // The limit lasts until the end of the test, so it applies to both writers. At 50 bytes a
    // facet, 1000 bytes hold only 18.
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
    // An entry is a 15-byte name, filled up with zero characters, a 4-byte length and the facets
    // without an 80-byte header: 4 + 50 = 54 bytes for one facet.
    const auto addPart = [&](std::string name, int32_t length, float z) {
        name.resize(15);
        ASSERT_TRUE(archive.WriteString(name) && archive.WriteValues(length));
        WriteFacets(archive, 1, {FacetAt(z)});
    };
    addPart("sa.stl", 54, 1);
    addPart("Hyphen.stl", 54, 2);
    // A step of -19 bytes leads back over the 15 + 4 bytes of name and length, so a reader that
    // followed it would meet this entry forever. The part behind it therefore counts as not found.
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
    // Sorting puts (0, 10000, 0) ahead of (10000, 0, 0), so the mesh's vertices 0, 1, 2 get the
    // numbers 0, 2, 1, as the index line shows.
    EXPECT_THAT(text, HasSubstr("point [\n0 0 0,\n0 10000 0,\n10000 0 0,\n\t"));
    EXPECT_THAT(text, HasSubstr("coordIndex [\n0 2 1 -1\n\t"));
    EXPECT_TRUE(text.ends_with("\t]\n\tscale 0.000100 0.000100 0.000100\n}"));
}

TEST(CompactBlock, ChoosesItsWidthsByExtentAndCountAndRefusesDamage)
{
    const auto makeBlock = [](uint16_t lastIndex) {
        MMemoryStream block;
        // The extent in x is 155 + 100 = 255, which fits one byte per coordinate, stored as an
        // offset from the lower corner. With 256 vertices the indices take two bytes. Vertex 255
        // is thus (-100 + 255, 7 + 1, 9).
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
    // One missing byte, or the index 256 among 256 vertices, must fail the read, and the mesh
    // filled by the good block ends up empty.
    EXPECT_FALSE(read(ByteSpan(block).first(block.size() - 1)));
    EXPECT_FALSE(read(makeBlock(256)));
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
}
