/*
 * Times reading, smoothing, reducing, cutting, searching, encoding and decoding of triangle
 * meshes. Two source meshes, a bone surface from an STL file and a generated sponge, are each made
 * once and then stay const. Measure hands each run a copy of its source, made with the clock
 * stopped, so that a step that changes its mesh does not spoil the next run. Reading and decoding
 * ignore that copy and fill a mesh of their own.
 */
#include "bench/meshes/BoneSurface.h"
#include "core/io/MMemoryStream.h"
#include "meshes/editing/MMeshSmoother.h"
#include "meshes/editing/MTriangleReduction.h"
#include "meshes/files/MMeshCoder.h"
#include "meshes/queries/ClosestTriangle.h"
#include "meshes/queries/MMeshSection.h"
#include "meshes/support/MeshShapes.h"

#include <benchmark/benchmark.h>

namespace {

// Hands back the mesh even when the read fails, then without topology; callers tell a failure by
// IsEmpty.
MTriangleMesh LoadBone()
{
    MTriangleMesh mesh;
    if (mesh.ReadBinarySTL(BoneSurfaceStl()))
        mesh.BuildTopology();
    return mesh;
}

const MTriangleMesh& Bone()
{
    static const MTriangleMesh mesh = LoadBone();
    return mesh;
}

/// Two million triangles with a tunnel for every few dozen: the hardest case for the codec's loops.
const MTriangleMesh& Sponge()
{
    static const MTriangleMesh sponge = [] {
        MTriangleMesh mesh;
        AddRandomCells(mesh, 87, 1);
        mesh.BuildTopology();
        return mesh;
    }();
    return sponge;
}

/// Times the work on a fresh copy of the mesh each time.
void Measure(benchmark::State& state, const MTriangleMesh& original, auto work)
{
    // An error set before the loop makes the loop run zero times, so no return is needed here.
    if (original.IsEmpty())
        state.SkipWithError("no mesh");
    // Declared outside the loop, so that the last run's result is replaced by the assignment while
    // the clock stands still.
    MTriangleMesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        mesh = original;
        state.ResumeTiming();
        if (!work(mesh))
            state.SkipWithError("failed");
    }
    state.counters["triangles"] = static_cast<double>(original.GetTriangleCount());
}

void ReadStl(benchmark::State& state)
{
    // Bone() is evaluated before the clock starts, so the STL file already exists when LoadBone is
    // timed. The time covers both the read and BuildTopology.
    Measure(state, Bone(), [](MTriangleMesh&) { return !LoadBone().IsEmpty(); });
}

void SmoothMesh(benchmark::State& state)
{
    Measure(state, Bone(), [](MTriangleMesh& mesh) { return MMeshSmoother().Run(&mesh, 10); });
}

void ReduceMesh(benchmark::State& state)
{
    Measure(state, Bone(),
            [](MTriangleMesh& mesh) { return MTriangleReduction::Run(mesh, 2000, 7, 45) > 0; });
}

void SectionMesh(benchmark::State& state)
{
    Measure(state, Bone(), [](const MTriangleMesh& mesh) {
        MMeshSection section;
        section.Cut(mesh, {0.2f, 1, 0.1f}, mesh.GetCentre().As<float>());
        // An empty section counts as a failure, so a cut that misses the bone cannot pass as a
        // fast one.
        return !section.GetContours().empty();
    });
}

/// The first search after an edit, which builds the tree.
void SearchMesh(benchmark::State& state)
{
    Measure(state, Bone(), [](const MTriangleMesh& mesh) {
        return FindClosestTriangle(mesh, mesh.GetCentre().As<double>()).triangle != kNoTriangle;
    });
}

// Source is a function and not a mesh, because the meshes are made on first use. The call comes
// before the loop, so making them is not timed.
template <const MTriangleMesh& (*Source)()>
void Encode(benchmark::State& state)
{
    Measure(state, Source(), [&](MTriangleMesh& mesh) {
        MMemoryStream stream;
        const bool written = EncodeMesh(mesh, stream);
        state.counters["bytes"] = static_cast<double>(stream.GetLength());
        return written;
    });
}

template <const MTriangleMesh& (*Source)()>
void Decode(benchmark::State& state)
{
    MMemoryStream stream;
    MTriangleMesh original = Source();
    if (!EncodeMesh(original, stream))
        state.SkipWithError("cannot encode");
    Measure(state, original, [&](MTriangleMesh&) {
        MTriangleMesh decoded;
        // The mesh is encoded once, before the loop. The same stream is reopened for reading in
        // each run, since the decode before it has already read from it.
        return stream.Reopen(FileMode::Read) && DecodeMesh(decoded, stream);
    });
}

} // namespace

BENCHMARK(ReadStl)->Unit(benchmark::kMillisecond);
BENCHMARK(SmoothMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(ReduceMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(SectionMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode<Bone>)->Name("EncodeMesh")->Unit(benchmark::kMillisecond);
BENCHMARK(Decode<Bone>)->Name("DecodeMesh")->Unit(benchmark::kMillisecond);
BENCHMARK(Encode<Sponge>)->Name("EncodeSponge")->Unit(benchmark::kMillisecond);
BENCHMARK(Decode<Sponge>)->Name("DecodeSponge")->Unit(benchmark::kMillisecond);
