/*
 * Reads meshes from arbitrary bytes in four forms and runs each accepted one through topology, a
 * section, a nearest triangle query and a round trip through the mesh codec. Readers and writers
 * are template arguments, and small adapters give them the signature that the templates expect.
 */
#include "fuzz/FuzzTarget.h"
#include "meshes/files/MMeshCoder.h"
#include "meshes/queries/ClosestTriangle.h"
#include "meshes/queries/MMeshSection.h"
#include "meshes/support/MeshShapes.h"

#include <cstdlib>

namespace {

/// What the program does with any mesh that it has read. Storing it must lose nothing.
void Use(MTriangleMesh& mesh)
{
    mesh.BuildTopology();
    MMeshSection().Cut(mesh, {1, 2, 3}, {});
    (void)FindClosestTriangle(mesh, {});

    MMemoryStream stream;
    MTriangleMesh decoded;
    // Each step runs only if the one before it succeeded. A failed step aborts just like a changed
    // triangle, so any mesh that a reader accepts must survive encoding.
    if (!EncodeMesh(mesh, stream) || !stream.Reopen(FileMode::Read) || !DecodeMesh(decoded, stream)
        || OrientedTriangles(decoded) != OrientedTriangles(mesh))
        std::abort();
}

// As a template argument the reader becomes part of the function's type, so the result is a plain
// function that fits FuzzTarget::Run.
template <bool (*Read)(MTriangleMesh&, MFileStream&)>
void ReadAndUse(ByteSpan input)
{
    MMemoryStream stream(input);
    MTriangleMesh mesh;
    if (Read(mesh, stream))
        Use(mesh);
}

template <bool (*Write)(const MTriangleMesh&, MFileStream&)>
std::vector<Bytes> MakeSeeds()
{
    MTriangleMesh meshes[3];
    AddTorus(meshes[0], 5, 3);
    AddSheet(meshes[1], {}, {100, 0, 0}, {0, 100, 0}, 3, 2);
    AddRandomCells(meshes[2], 2, 1);
    std::vector<Bytes> seeds;
    for (MTriangleMesh& mesh : meshes) {
        MMemoryStream stream;
        // A shape that cannot be written is left out, and the other shapes still give seeds.
        if (Write(mesh, stream))
            seeds.push_back(stream.CopyBytes());
    }
    return seeds;
}

/// A cut file leaves its facets in the mesh, which must be as usable as a whole one.
bool ReadStl(MTriangleMesh& mesh, MFileStream& stream)
{
    const MStlReading reading = mesh.ReadBinarySTLStream(stream);
    return reading || reading.IsCut();
}

bool WriteStl(const MTriangleMesh& mesh, MFileStream& stream)
{
    return mesh.WriteBinarySTL(stream).has_value();
}

/// Whole files, and the first one cut after its second facet.
std::vector<Bytes> MakeStlSeeds()
{
    std::vector<Bytes> seeds = MakeSeeds<WriteStl>();
    // This needs at least one seed, as front() of an empty list is undefined.
    Bytes cut = seeds.front();
    cut.resize(kStlHeaderSize + 2 * kStlFacetSize);
    seeds.push_back(std::move(cut));
    return seeds;
}

bool ReadPart(MTriangleMesh& mesh, MFileStream& stream)
{
    return mesh.ReadNamedPart(stream, "a.stl");
}

bool WritePart(const MTriangleMesh& mesh, MFileStream& stream)
{
    // The count is written twice over: inside the length, 4 bytes for the count itself plus 50 per
    // facet, and then alone. Twelve facets give 604 and 12. The name must be the one that ReadPart
    // asks for.
    const auto count = static_cast<int32_t>(mesh.GetTriangleCount());
    return stream.WriteString("a.stl") && stream.WriteZeros(10) && stream.WriteValues(4 + 50 * count, count)
           && mesh.WriteBinarySTL(stream, false);
}

bool ReadBlock(MTriangleMesh& mesh, MFileStream& stream)
{
    return mesh.ReadCompactBlock(stream);
}

std::vector<Bytes> MakeBlockSeeds()
{
    // A square of side 9: four corners of three bytes each, then two triangles, 0 1 2 and 0 2 3,
    // that share the diagonal from corner 0 to corner 2.
    MMemoryStream stream;
    (void)(stream.WriteValues(Vec3i{}, Vec3i{9, 9, 0}, 4)
           && stream.WriteArray(Bytes{0, 0, 0, 9, 0, 0, 9, 9, 0, 0, 9, 0}) && stream.WriteValues(2)
           && stream.WriteArray(Bytes{0, 1, 2, 0, 2, 3}));
    return {stream.CopyBytes()};
}

const FuzzTarget g_stl("stl", ReadAndUse<ReadStl>, MakeStlSeeds);
const FuzzTarget g_archive("stl-archive", ReadAndUse<ReadPart>, MakeSeeds<WritePart>);
// The codec's own functions already have the right signature and need no adapter.
const FuzzTarget g_codec("mesh-codec", ReadAndUse<DecodeMesh>, MakeSeeds<EncodeMesh>);
const FuzzTarget g_block("mesh-block", ReadAndUse<ReadBlock>, MakeBlockSeeds);

} // namespace
