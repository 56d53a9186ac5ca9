/*
 * Checks the mesh coder from both ends. Meshes are encoded to bytes that are compared with
 * hand-made streams, recorded digests or the reading of a second decoder in Python, and bytes are
 * decoded to meshes that are compared by their oriented triangles. The hand-made streams share one
 * opening triangle and spell out only the steps behind it. One test walks the mesh first and
 * writes it later, which shows that the walk depends on connectivity alone while coordinates are
 * read at the time of writing. The tests at the end feed broken bytes, where a refused stream must
 * leave an empty mesh.
 */
#include "meshes/files/MMeshCoder.h"

#include "core/io/MBitStream.h"
#include "meshes/editing/MMeshSmoother.h"
#include "meshes/files/MMeshCodeSteps.h"
#include "meshes/support/MeshShapes.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <random>

namespace {

constexpr Vec3i kA{0, 0, 0}, kB{300, 0, 0}, kC{0, 200, 0};

Bytes Encode(MTriangleMesh& mesh)
{
    MMemoryStream stream;
    // EXPECT and not ASSERT, because the ASSERT macros of gtest return without a value and so
    // cannot stand in a function that returns one.
    EXPECT_TRUE(EncodeMesh(mesh, stream));
    return stream.CopyBytes();
}

bool Decode(MTriangleMesh& mesh, ByteSpan bytes)
{
    MMemoryStream stream(bytes);
    // The result goes back unchecked, since the tests on damaged bytes count on a refusal.
    return DecodeMesh(mesh, stream);
}

/// A component that starts with the triangle ABC.
Bytes AfterStart(const Bytes& rest)
{
    MMemoryStream stream;
    // A start is the byte 1 and nine coordinates of four bytes, 37 bytes in all. The steps at the
    // three edges of the triangle, its gates, and the closing 255 have to come in `rest`.
    EXPECT_TRUE(stream.WriteValues(uint8_t{1}, kA, kB, kC) && stream.WriteArray(rest));
    return stream.CopyBytes();
}

/// FNV-1a, to pin down long streams.
uint64_t Digest(const Bytes& bytes)
{
    uint64_t hash = 0xcbf29ce484222325;
    // The exclusive or comes before the multiplication, which is what sets 1a apart from plain
    // FNV-1, and the product wraps modulo 2^64 as the hash requires.
    for (const uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001b3;
    return hash;
}

void ExpectRoundTrip(MTriangleMesh& mesh)
{
    MTriangleMesh decoded;
    // A failed ASSERT leaves only this helper; the calling test runs on with its next mesh.
    ASSERT_TRUE(Decode(decoded, Encode(mesh)));
    // Compared inside ASSERT_TRUE, so that a failure does not print two whole lists of triangles.
    ASSERT_TRUE(OrientedTriangles(decoded) == OrientedTriangles(mesh));
}

} // namespace

TEST(MeshCoder, WritesTheBytesOfTheFormat)
{
    MTriangleMesh mesh;
    EXPECT_EQ(Encode(mesh), Bytes{255});
    mesh.AddTriangleAt(kA, kB, kC);
    EXPECT_EQ(Encode(mesh), AfterStart({0, 0, 0, 255}));

    // A neighbour that runs the shared edge the same way cannot be reached across it.
    MTriangleMesh unoriented = mesh;
    constexpr Vec3i kD{100, -100, 0};
    unoriented.AddTriangleAt(kA, kB, kD);
    MMemoryStream twoStarts;
    constexpr uint8_t kNone = 0;
    ASSERT_TRUE(twoStarts.WriteValues(uint8_t{1}, kA, kB, kC, kNone, kNone, kNone, uint8_t{1}, kA, kB, kD,
                                      kNone, kNone, kNone, uint8_t{255}));
    EXPECT_EQ(Encode(unoriented), twoStarts.CopyBytes());
    ExpectRoundTrip(unoriented);

    // The first byte of a new tip holds the step in its low three bits (2), the width of a
    // coordinate less one in bits 3 and 4, and the signs of z, y and x in bits 5, 6 and 7. So 0xAA
    // is 101 01 010: x and z negative, two bytes each, and the magnitudes 256, 1 and 2 follow with
    // the low byte first. At four bytes, as in 0x1A, the sign bits stay clear and -1 is written in
    // two's complement as four times 255.
    const std::pair<Vec3i, Bytes> tetrahedra[] = {
        {{10, 20, -255}, {0x22, 10, 20, 255, 3, 7, 255}},
        {{-256, 1, -2}, {0xAA, 0, 1, 1, 0, 2, 0, 3, 7, 255}},
        {{0, -65536, 1}, {0x52, 0, 0, 0, 0, 0, 1, 1, 0, 0, 3, 7, 255}},
        {{16777216, 0, -1}, {0x1A, 0, 0, 0, 1, 0, 0, 0, 0, 255, 255, 255, 255, 3, 7, 255}},
    };
    for (const auto& [tip, bytes] : tetrahedra) {
        MTriangleMesh solid = mesh;
        // Each side runs its edge of ABC backwards, here from B to A, so that the walk can reach
        // it across that edge and the solid needs a single start.
        solid.AddTriangleAt(kB, kA, tip);
        solid.AddTriangleAt(kC, kB, tip);
        solid.AddTriangleAt(kA, kC, tip);
        EXPECT_EQ(Encode(solid), AfterStart(bytes));
        ExpectRoundTrip(solid);
    }
}

TEST(MeshCoder, WritesTheStreamsThatItAlwaysHas)
{
    // Streams written before the walk was made faster; a stored mesh must not change by a byte.
    struct Case {
        const char* name;
        std::function<void(MTriangleMesh&)> make;
        // Checked apart from the digest, so that a failure tells a stream of another length from
        // one with other bytes.
        size_t size;
        uint64_t digest;
    };
    const Case cases[] = {
        {"cells", [](MTriangleMesh& mesh) { AddRandomCells(mesh, 9, 3); }, 16170, 0x2d94f0e12b374b49},
        {"divided cells",
         [](MTriangleMesh& mesh) {
             AddRandomCells(mesh, 11, 4);
             mesh.BuildTopology();
         },
         40863, 0x4f0d42f07fbda45d},
        {"smoothed cells",
         [](MTriangleMesh& mesh) {
             AddRandomCells(mesh, 12, 5);
             MMeshSmoother().Run(&mesh, 2, 0.5F);
         },
         45975, 0x2a4493734ee5f949},
        {"torus and sheet",
         [](MTriangleMesh& mesh) {
             AddTorus(mesh, 40, 17);
             AddSheet(mesh, {-900, 50, 7}, {100, 0, 3}, {0, 70, -9}, 30, 21);
         },
         11332, 0x8ef617f51f32228a},
        {"soup",
         [](MTriangleMesh& mesh) {
             // There are only 5 * 4 * 2 = 40 possible positions for 400 triangles, so edges are
             // shared by many triangles and run both ways.
             std::mt19937 random(7);
             const auto point = [&] {
                 return Vec3i{int(random() % 5), int(random() % 4), int(random() % 2)};
             };
             for (int i = 0; i < 400; ++i)
                 mesh.AddTriangleAt(point(), point(), point());
         },
         14226, 0x450f09dcf0198241},
    };
    for (const Case& test : cases) {
        MTriangleMesh mesh;
        test.make(mesh);
        const Bytes bytes = Encode(mesh);
        EXPECT_EQ(bytes.size(), test.size) << test.name;
        EXPECT_EQ(Digest(bytes), test.digest) << test.name;
    }
}

TEST(MeshCoder, StepsWalkedBeforeTheVerticesMovedWriteTheMovedMesh)
{
    MTriangleMesh mesh;
    AddRandomCells(mesh, 9, 3);
    mesh.BuildTopology();
    // Leaves a removed triangle in the mesh, which the case "dropped" below needs in order to
    // change anything.
    mesh.RemoveTriangle(40);
    const MMeshCodeTopology topology(mesh);
    const MMeshCodeSteps steps = WalkMeshCode(topology);
    const Bytes before = Encode(mesh);

    // Moves of every width, out to where a tip is stored by its coordinates.
    for (VertexId vertex = 0; vertex < mesh.GetVertexCount(); ++vertex) {
        const int step = static_cast<int>(vertex % 5);
        // With step 4 a vertex moves by (194, 640000, -4). Every 97th goes 20000000 along z,
        // beyond the 16777215 that three bytes can hold.
        const Vec3i move{(step - 2) * 97, step * step * 40000, vertex % 97 == 0 ? 20000000 : -step};
        mesh.MoveVertex(vertex, mesh.GetPosition(vertex) + move);
    }
    // Moving vertices leaves the connectivity alone, so the steps walked earlier may still be
    // used.
    ASSERT_TRUE(topology.Describes(mesh));
    MMemoryStream stream;
    ASSERT_TRUE(WriteMeshCode(steps, mesh, stream));
    const Bytes after = Encode(mesh);
    // Without this the next comparison would also pass if the moves had never reached the stream.
    EXPECT_NE(after, before);
    EXPECT_EQ(stream.CopyBytes(), after);

    // Each change alters the connectivity, and the topology has to notice it. The last two put a
    // triangle back or swap one corner, so a comparison of triangle counts would not be enough.
    const std::pair<const char*, std::function<void(MTriangleMesh&)>> changes[] = {
        {"removed", [](MTriangleMesh& changed) { changed.RemoveTriangle(7); }},
        {"dropped", [](MTriangleMesh& changed) { changed.DropRemovedTriangles(); }},
        {"added", [](MTriangleMesh& changed) { changed.AddTriangle(0, 1, 2); }},
        {"turned",
         [](MTriangleMesh& changed) {
             // The corners are copied before the triangle is removed, and it returns with two of
             // them swapped, thus facing the other way.
             const VertexTriple vertices = changed.GetTriangle(3).GetVertices();
             changed.RemoveTriangle(3);
             changed.DropRemovedTriangles();
             changed.AddTriangle(vertices[1], vertices[0], vertices[2]);
         }},
        {"another vertex",
         [](MTriangleMesh& changed) {
             const VertexTriple vertices = changed.GetTriangle(5).GetVertices();
             changed.ReplaceVertex(5, vertices[0], changed.FindOrAddVertex(-7, -7, -7));
         }},
    };
    for (const auto& [name, change] : changes) {
        // Every change starts from a fresh copy, so none of them hides behind an earlier one.
        MTriangleMesh changed = mesh;
        change(changed);
        EXPECT_FALSE(topology.Describes(changed)) << name;
    }
}

TEST(MeshCoder, CountsElementsFromTheSuccessorOfAHeadThatHasLeft)
{
    // Four new vertices make the loop A D E F G B C. At gate C, code 3 takes A away, so element 3 is G.
    const Bytes bytes =
        AfterStart({2, 0, 0, 1, 2, 1, 0, 1, 2, 0, 1, 1, 2, 1, 1, 1, 0, 0, 3, 5, 3, 0, 0, 0, 255});
    MTriangleMesh mesh;
    ASSERT_TRUE(Decode(mesh, bytes));
    // The coordinates of the four new tips add up one after the other: D (0, 0, 1), E (1, 0, 2), F
    // (1, 1, 3) and G (2, 2, 4).
    const Vec3i d{0, 0, 1}, e{1, 0, 2}, g{2, 2, 4};
    EXPECT_THAT(mesh.GetPositions(mesh.GetTriangles().back()), testing::ElementsAre(e, d, g));
}

TEST(MeshCoder, KeepsEveryOrientedTriangle)
{
    // Rings of three give loops of three whose next triangle does not close them.
    for (int ringCount = 3; ringCount < 12; ++ringCount) {
        MTriangleMesh torus;
        AddTorus(torus, ringCount, 3);
        ExpectRoundTrip(torus);
    }

    MTriangleMesh mixed;
    AddSheet(mixed, {-900, 50, 7}, {100, 0, 3}, {0, 70, -9}, 9, 5);
    AddRandomCells(mixed, 7, 1);
    ExpectRoundTrip(mixed);

    // Random triangles on a few vertices: repeated, turned over and branching.
    std::mt19937 random(2);
    for (int round = 0; round < 300; ++round) {
        MTriangleMesh soup;
        const auto point = [&] { return Vec3i{int(random() % 3), int(random() % 3), 0}; };
        // The first five rounds code an empty mesh, and the last ones try 59 triangles on nine
        // positions.
        for (int i = 0; i < round / 5; ++i)
            soup.AddTriangleAt(point(), point(), point());
        ExpectRoundTrip(soup);
    }
}

TEST(MeshCoder, AnIndependentDecoderFollowsSplitsAndMerges)
{
    MTriangleMesh mesh;
    AddRandomCells(mesh, 9, 3);
    mesh.BuildTopology();
    MMemoryStream stream;
    MBitStream bits(stream);
    // The coder is driven directly here, because its operation counts are wanted besides the
    // bytes.
    MMeshCoder coder(mesh);
    coder.SetStream(bits);
    ASSERT_TRUE(coder.Run());
    // Makes sure that the mesh really leads the second decoder through many splits and merges.
    ASSERT_GT(coder.GetOperationCount(StepType::Split), 50u);
    ASSERT_GT(coder.GetOperationCount(StepType::Merge), 10u);

    std::string expected;
    for (const auto& triangle : OrientedTriangles(mesh)) {
        // Comparing addresses finds the last corner even when two corners have the same value. The
        // text is compared as a whole, so the script has to print the triangles in the order of
        // OrientedTriangles().
        for (const int32_t& value : triangle)
            expected += std::to_string(value) + (&value == &triangle.back() ? "\n" : " ");
    }
    WriteBytes(TempPath("mesh.bin"), stream.GetBuffer());
    EXPECT_TRUE(RunPython("tests/meshes/decode_mesh.py", {TempPath("mesh.bin")}).output == expected);
    ExpectRoundTrip(mesh);
}

TEST(MeshCoder, AMeshWithManyBordersAndTunnelsStaysSmall)
{
    MTriangleMesh mesh;
    AddRandomCells(mesh, 20, 1);
    mesh.BuildTopology();
    ASSERT_FALSE(mesh.GetBorderGroups().empty());
    // For scale: a lone triangle takes 37 bytes for its start and three for its gates, so the
    // bound fails if the walk breaks into many starts.
    EXPECT_LT(Encode(mesh).size(), 16 * mesh.GetTriangleCount());
    ExpectRoundTrip(mesh);
}

TEST(MeshCoder, RefusesDamagedStreamsAndLeavesTheMeshEmpty)
{
    const Bytes damaged[] = {
        {},
        {3, 255},                         // no gate
        AfterStart({0, 0}),               // no end
        AfterStart({0, 0, 0, 0, 255}),    // a gate too many
        AfterStart({2, 0, 0, 0, 255}),    // the tip is the gate
        AfterStart({5, 3, 0, 0, 0, 255}), // no such element
        AfterStart({6, 2, 0, 0, 0, 255}), // a loop merges with itself
        AfterStart({3, 3, 255}),          // the loop shrinks to nothing
    };
    for (const Bytes& bytes : damaged) {
        MTriangleMesh mesh;
        EXPECT_FALSE(Decode(mesh, bytes)) << &bytes - damaged;
        // Most of these streams begin with a valid triangle, which must not remain after the
        // refusal.
        EXPECT_TRUE(mesh.IsEmpty());
    }
}

TEST(MeshCoder, SurvivesAnyChangedByte)
{
    MTriangleMesh mesh;
    AddTorus(mesh, 9, 5);
    const Bytes sound = Encode(mesh);
    for (size_t place = 0; place < sound.size(); ++place) {
        // The values 0 to 7 cover the step codes used above, so a step turns into another step,
        // while a changed coordinate may still give a valid mesh.
        for (uint8_t value = 0; value < 8; ++value) {
            Bytes bytes = sound;
            bytes[place] = value;
            ASSERT_TRUE(Decode(mesh, bytes) || mesh.IsEmpty());
            // Whatever was decoded has to be sound enough for the topology to be built on it, the
            // empty mesh included.
            mesh.BuildTopology();
        }
    }
}
