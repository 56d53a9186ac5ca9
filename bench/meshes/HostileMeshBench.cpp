// Meshes that files made to be hard can hold, each beside an ordinary surface of the same number of facets,
// through every step that a loaded mesh goes through. None of them may cost more than a few times the
// ordinary one.

#include "core/io/MMemoryStream.h"
#include "meshes/editing/MMeshSmoother.h"
#include "meshes/editing/MTriangleReduction.h"
#include "meshes/files/MMeshCoder.h"
#include "meshes/files/StlFormat.h"
#include "meshes/queries/ClosestTriangle.h"
#include "meshes/queries/MMeshSection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

constexpr int kFacetCount = 200000;

enum Shape { kOrdinary, kCopies, kFan, kBook, kTwoHubs };
enum Step { kLoad, kTopology, kSmooth, kReduce, kEncode, kSection, kPick, kNormals };

Vec3f OnCircle(double radius, int k, int count, float z)
{
    const double angle = 2 * std::numbers::pi * k / count;
    return {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)), z};
}

std::vector<MStlFacet> MakeFacets(Shape shape)
{
    std::vector<MStlFacet> facets;
    facets.reserve(kFacetCount);
    const Vec3f apex{1.3f, -0.7f, 0};
    switch (shape) {
    case kOrdinary: {
        // A closed tube of squares that wind round a torus.
        constexpr int kRingSize = 100, kRingCount = kFacetCount / kRingSize / 2;
        const auto point = [](int ring, int k) {
            const double around = 2 * std::numbers::pi * (ring % kRingCount) / kRingCount;
            const double across = 2 * std::numbers::pi * (k % kRingSize) / kRingSize;
            const double radius = 40 + 12 * std::cos(across);
            return Vec3f{static_cast<float>(radius * std::cos(around)),
                         static_cast<float>(radius * std::sin(around)),
                         static_cast<float>(12 * std::sin(across))};
        };
        for (int ring = 0; ring < kRingCount; ++ring) {
            for (int k = 0; k < kRingSize; ++k) {
                const Vec3f a = point(ring, k), b = point(ring + 1, k), c = point(ring + 1, k + 1),
                            d = point(ring, k + 1);
                facets.push_back({{}, {a, b, c}});
                facets.push_back({{}, {a, c, d}});
            }
        }
        break;
    }
    case kCopies:
        facets.assign(kFacetCount, {{0, 0, 1}, {Vec3f{1, 2, 3}, Vec3f{4, 2, 3}, Vec3f{1, 5, 3}}});
        break;
    case kFan:
        // A disc of very many slender facets round one vertex, which a reduction may take away.
        for (int k = 0; k < kFacetCount; ++k)
            facets.push_back(
                {{}, {apex, OnCircle(30, k, kFacetCount, 0), OnCircle(30, k + 1, kFacetCount, 0)}});
        break;
    case kTwoHubs:
        // Fans round both ends of one edge, a third of them turned over.
        for (int k = 0; k < kFacetCount; ++k) {
            const Vec3f foot{0, 0, -5}, head{0, 0, 5}, rim = OnCircle(20, k / 3, kFacetCount / 3, 0);
            facets.push_back(k % 3 == 2 ? MStlFacet{{}, {head, rim, foot}}
                                        : MStlFacet{{}, {foot, rim, head}});
        }
        break;
    case kBook:
        // Pages that all share one spine.
        for (int k = 0; k < kFacetCount; ++k)
            facets.push_back({{}, {Vec3f{0, 0, -5}, Vec3f{0, 0, 5}, OnCircle(20, k, kFacetCount, 0)}});
        break;
    }
    return facets;
}

const std::vector<MStlFacet>& Facets(Shape shape)
{
    static std::map<Shape, std::vector<MStlFacet>> facets;
    auto [place, added] = facets.try_emplace(shape);
    if (added)
        place->second = MakeFacets(shape);
    return place->second;
}

const MTriangleMesh& Loaded(Shape shape)
{
    static std::map<Shape, MTriangleMesh> meshes;
    auto [place, added] = meshes.try_emplace(shape);
    if (added && place->second.AddFacets(Facets(shape)))
        place->second.BuildTopology();
    return place->second;
}

bool RunStep(Step step, Shape shape, MTriangleMesh& mesh)
{
    switch (step) {
    case kLoad:
        return mesh.AddFacets(Facets(shape));
    case kTopology:
        mesh.BuildTopology();
        return true;
    case kSmooth:
        return MMeshSmoother().Run(&mesh, 3);
    case kReduce:
        return MTriangleReduction::Run(mesh, 2000, 3, 45) >= 0;
    case kEncode: {
        MMemoryStream stream;
        return EncodeMesh(mesh, stream);
    }
    case kSection: {
        MMeshSection section;
        section.Cut(mesh, {0.2f, 1, 0.1f}, mesh.GetCentre().As<float>());
        return true;
    }
    case kPick:
        return FindClosestTriangle(mesh, {12000, -3000, 20000}).triangle != kNoTriangle;
    case kNormals:
        mesh.ComputeNormals();
        return true;
    }
    return false;
}

/// Arguments: the shape and the step; each run works on a fresh copy of the loaded mesh.
void HostileMesh(benchmark::State& state)
{
    const auto shape = static_cast<Shape>(state.range(0));
    const auto step = static_cast<Step>(state.range(1));
    const MTriangleMesh& original = Loaded(shape);
    if (original.IsEmpty())
        state.SkipWithError("no mesh");
    MTriangleMesh mesh;
    for (auto _ : state) {
        state.PauseTiming();
        mesh = step == kLoad ? MTriangleMesh() : original;
        state.ResumeTiming();
        if (!RunStep(step, shape, mesh))
            state.SkipWithError("failed");
    }
    state.counters["triangles"] = static_cast<double>(original.GetTriangleCount());
    state.counters["facets"] = kFacetCount;
}

void HostileArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"shape", "step"});
    for (const Shape shape : {kOrdinary, kCopies, kFan, kBook, kTwoHubs}) {
        for (const Step step : {kLoad, kTopology, kSmooth, kReduce, kEncode, kSection, kPick, kNormals})
            benchmark->Args({shape, step});
    }
}

} // namespace

// Shapes: 0 ordinary, 1 copies of one facet, 2 a fan round one vertex, 3 facets on one edge, 4 fans round
// both ends of one edge. Steps: 0 load,
// 1 topology, 2 smoothing, 3 reduction, 4 encoding, 5 section, 6 picking, 7 normals.
BENCHMARK(HostileMesh)->Apply(HostileArguments)->Unit(benchmark::kMillisecond);
