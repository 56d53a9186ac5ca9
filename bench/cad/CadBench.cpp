/*
 * Times picking the closest triangle on the bone surface and exporting part of that surface as
 * IGES. Both benchmarks use one mesh, loaded from the generated STL file by whichever of them runs
 * first.
 */
#include "bench/meshes/BoneSurface.h"
#include "cad/iges/CIgesWriter.h"
#include "meshes/queries/ClosestTriangle.h"
#include "scene/objects/meshes/IVSTLBased.h"

#include <benchmark/benchmark.h>

namespace {

const IVSTLBased& GetBone()
{
    static const auto bone = MakeRef<IVSTLBased>();
    if (bone->GetMesh().IsEmpty())
        std::ignore = bone->LoadSTL(BoneSurfaceStl());
    return *bone;
}

/// What a click on a model costs, once the first has built the search tree.
void PickMesh(benchmark::State& state)
{
    const MTriangleMesh& bone = GetBone().GetMesh();
    // This query stands outside the loop so that its one-time cost stays out of the timings.
    benchmark::DoNotOptimize(FindClosestTriangle(bone, {}));
    VertexId near = 0;
    for (auto _ : state) {
        // Jumps about the mesh instead of asking for one vertex again and again; the remainder
        // keeps the index valid. With 10,000 vertices it runs 7919, 5838, 3757.
        near = (near + 7919) % bone.GetVertexCount();
        benchmark::DoNotOptimize(
            FindClosestTriangle(bone, bone.GetPosition(near).As<double>() + Vec3d{900, 700, 500}));
    }
    state.counters["triangles"] = static_cast<double>(bone.GetTriangleCount());
}
BENCHMARK(PickMesh)->Unit(benchmark::kMillisecond);

void ExportIges(benchmark::State& state)
{
    // The bone has more triangles than one file can number, so this takes the first million.
    constexpr size_t kTriangles = 1'000'000;
    const MTriangleMesh& bone = GetBone().GetMesh();
    MTriangleMesh mesh;
    // first() may not ask for more triangles than there are, so a smaller bone is taken whole.
    for (const MMeshTriangle& triangle :
         bone.GetTriangles().first(std::min(kTriangles, bone.GetTriangleCount())))
        mesh.AddTriangleAt(bone.GetPosition(triangle[0]), bone.GetPosition(triangle[1]),
                           bone.GetPosition(triangle[2]));

    const MScratchFile file;
    for (auto _ : state) {
        CIgesWriter writer;
        // Closing the file counts as part of the export, in its time and in its success.
        if (!(writer.Open(file.GetPath()) && ExportMeshAsIgesElements(mesh, writer) && writer.Close()))
            state.SkipWithError("The export has failed");
    }
    state.counters["triangles"] = static_cast<double>(mesh.GetTriangleCount());
}
BENCHMARK(ExportIges)->Unit(benchmark::kMillisecond);

} // namespace
