/*
 * Turns the benchmark scan into a triangle surface of its bone, written as an STL file. The slices
 * become grey images, and each neighbouring pair of images goes through the isosurface extraction.
 * The IsoSurface benchmark times the second step, while BoneSurfaceStl runs both once and keeps
 * the file for other users.
 */
#include "bench/meshes/BoneSurface.h"

#include "bench/BenchScan.h"
#include "contours/tracing/ImaImages.h"
#include "core/feedback/Messages.h"
#include "imaging/pixels/MImageBuffer.h"
#include "meshes/isosurface/IsoSurface.h"

#include <benchmark/benchmark.h>

namespace {

/// The grey values of the scan, with emptiness all round.
std::vector<MImageBuffer16> MakeLevelImages()
{
    const BenchScan& scan = BenchScan::Get();
    // The extra image at each end lets the surface close there: 400 slices give 402 images and so
    // 401 pairs.
    std::vector<MImageBuffer16> images(scan.slices.size() + 2, MImageBuffer16(scan.rows, scan.columns));
    for (size_t slice = 0; slice < scan.slices.size(); ++slice) {
        MImageBuffer16& image = images[slice + 1];
        // Values below -1024 are cut off at 0: -1100 would otherwise give -76.
        std::transform(scan.slices[slice].begin(), scan.slices[slice].end(), image.GetData().begin(),
                       [](int hounsfield) { return std::max(hounsfield + BenchScan::kGreyOffset, 0); });
        // Padding follows the copy, which needs the image to have exactly the size of the slice.
        ImaPadForFactor(image, 1, 0);
    }
    return images;
}

/// Returns the number of triangles.
uint32_t WriteBoneSurface(const std::vector<MImageBuffer16>& images, const MPathName& path)
{
    const BenchScan& scan = BenchScan::Get();
    const auto position = [&](size_t slice) { return static_cast<float>(slice * scan.sliceDistance); };
    MStlStreamWriter writer(path, true);
    MIsoTransform transform;
    for (size_t upper = 1; upper < images.size(); ++upper) {
        transform.SetScale(static_cast<float>(scan.pixelSize), position(upper - 1), position(upper));
        // The threshold is shifted like the images, from 226 to 1250.
        ExtractIsoSurface(writer, images[upper - 1], images[upper],
                          BenchScan::kBoneThreshold + BenchScan::kGreyOffset, 1, 0, transform);
    }
    if (!writer.Close())
        FatalErrorf("Cannot write %s", path.GetFullPath().c_str());
    return writer.GetTriangleCount();
}

void IsoSurface(benchmark::State& state)
{
    const std::vector<MImageBuffer16> images = MakeLevelImages();
    // The temporary scratch file lives until the end of the statement, so it is there while the
    // surface is written.
    for (auto _ : state)
        state.counters["triangles"] = WriteBoneSurface(images, MScratchFile(".stl").GetPath());
}

} // namespace

BENCHMARK(IsoSurface)->Unit(benchmark::kMillisecond);

const MPathName& BoneSurfaceStl()
{
    static const MScratchFile file(".stl");
    // Being static, this initializer runs the writer once. It must stand after file, whose path it
    // uses.
    [[maybe_unused]] static const uint32_t triangles = WriteBoneSurface(MakeLevelImages(), file.GetPath());
    return file.GetPath();
}
