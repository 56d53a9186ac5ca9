#include "bench/BenchScan.h"
#include "layers/formats/MLayerFile.h"
#include "layers/support/TestConversion.h"
#include "layers/supports/MTarnJob.h"
#include "layers/supports/MTarnPartSet.h"
#include "support/Sandbox.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

/// The bone of the benchmark scan.
TestVolume MakeBoneVolume()
{
    const BenchScan& scan = BenchScan::Get();
    const auto pixelSize = static_cast<float>(scan.pixelSize);
    const auto sliceDistance = static_cast<float>(scan.sliceDistance);
    return {.header = {.size = {scan.columns, scan.rows, static_cast<int>(scan.slices.size())},
                       .pixelSize = pixelSize},
            .sliceDistance = sliceDistance,
            .grey = [&scan, pixelSize, sliceDistance](Vec3d point) {
                const int pixel = RoundTo(point.y / pixelSize) * scan.columns + RoundTo(point.x / pixelSize);
                return scan.slices[RoundTo(point.z / sliceDistance)][pixel] + BenchScan::kGreyOffset;
            }};
}

/// With one layer for each slice, so that every layer pays for reading one. CLI has no hatches; SLI has.
void SliceLayers(benchmark::State& state, JobType format)
{
    MLyfConversion conversion = PrepareConversion(format, {MakeBoneVolume()});
    conversion.layerParams.layerThickness = static_cast<float>(BenchScan::Get().sliceDistance);
    const std::unique_ptr<MBatchJob> job = conversion.CreateJob();
    for (auto _ : state) {
        if (!job || !job->Run() || job->HasFailed())
            state.SkipWithError("the conversion failed");
    }
    state.counters["layers"] = static_cast<double>(BenchScan::Get().slices.size() - 1);
}

/// The layers of the bone as a CLI file, made once.
MPathName SlicedBone()
{
    static const MPathName path = [] {
        MLyfConversion conversion = PrepareConversion(JobType::Cli, {MakeBoneVolume()});
        conversion.layerParams.layerThickness = static_cast<float>(BenchScan::Get().sliceDistance);
        const std::unique_ptr<MBatchJob> slicing = conversion.CreateJob();
        return slicing && slicing->Run() ? slicing->outputs[0].WithExtension(".cli") : MPathName();
    }();
    return path;
}

/// The sliced bone again, as the support generator writes CLI files: with heights and points as floats.
MPathName SlicedBoneInFloats()
{
    static const MPathName path = [] {
        const MPathName floats = SlicedBone().WithFileName("floats.cli");
        MTarnPartSet parts;
        if (!SlicedBone().HasFileName() || !parts.LoadPart(SlicedBone(), LayerFormat::Cli))
            return MPathName();
        const std::unique_ptr<MLayerFile> file = CreateLayerFile(LayerFormat::Cli);
        MLayerFileParams params;
        params.resolution = parts.GetPart(0).GetResolution();
        file->SetParams(params);
        bool written = file->OpenWrite(floats);
        for (const MTarnLayerEntry& entry : parts.GetLayers()) {
            MSliceLayer layer;
            written = written && parts.ReadPartLayer(entry, 0, layer, true) && file->WriteLayer(layer);
        }
        return written && file->Close() ? floats : MPathName();
    }();
    return path;
}

void RunSupports(benchmark::State& state, const MPathName& part)
{
    if (!part.HasFileName())
        return state.SkipWithError("the conversion failed");
    MTarnParams params;
    params.inputs = {part};
    params.outputs = {part.WithFileName("supports")};
    for (auto _ : state) {
        if (!CreateTarnJob(params)->Run())
            state.SkipWithError("the supports failed");
    }
    state.counters["layers"] = static_cast<double>(BenchScan::Get().slices.size() - 1);
}

void BuildSupports(benchmark::State& state)
{
    RunSupports(state, SlicedBone());
}

void BuildSupportsOnFloats(benchmark::State& state)
{
    RunSupports(state, SlicedBoneInFloats());
}

enum class Damage { FirstX, FirstHeight };

/// The offset of the last byte of the first layer's height, or of the first point's x; 0 when there is none.
size_t FindLastByte(const Bytes& cli, Damage damage)
{
    constexpr std::string_view kHeaderEnd = "$$HEADEREND";
    constexpr uint16_t kLongLayer = 127;
    constexpr uint16_t kLongPolyline = 130;
    const std::string_view text(reinterpret_cast<const char*>(cli.data()), cli.size());
    for (size_t at = text.find(kHeaderEnd) + kHeaderEnd.size(); at + 2 < cli.size();) {
        uint16_t command = 0;
        std::memcpy(&command, cli.data() + at, sizeof command);
        // A layer holds its height, a polyline its id, direction and count before the points.
        if (command == kLongLayer && damage == Damage::FirstHeight)
            return at + 2 + 3;
        if (command == kLongPolyline && damage == Damage::FirstX)
            return at + 2 + 3 * 4 + 3;
        if (command != kLongLayer)
            return 0;
        at += 2 + 4;
    }
    return 0;
}

/// A support job on the bone's layers, the high byte of one float of which is 0xFF: it should take no longer
/// than a sound one, whether it is refused or not.
void BuildSupportsOnADamagedPart(benchmark::State& state, Damage damage)
{
    if (!SlicedBoneInFloats().HasFileName())
        return state.SkipWithError("the conversion failed");
    Bytes bytes = ReadBytes(SlicedBoneInFloats());
    const size_t damaged = FindLastByte(bytes, damage);
    if (damaged == 0)
        return state.SkipWithError("the layers hold no such value");
    bytes[damaged] = 0xFF;
    MTarnParams params;
    params.inputs = {SlicedBone().WithFileName("damaged.cli")};
    params.outputs = {SlicedBone().WithFileName("damaged-supports")};
    WriteBytes(params.inputs[0], bytes);
    bool refused = false;
    for (auto _ : state)
        refused = !CreateTarnJob(params)->Run();
    state.counters["refused"] = refused ? 1 : 0;
}

} // namespace

BENCHMARK_CAPTURE(SliceLayers, cli, JobType::Cli)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SliceLayers, sli, JobType::Sli)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildSupports)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildSupportsOnFloats)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildSupportsOnADamagedPart, x, Damage::FirstX)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildSupportsOnADamagedPart, height, Damage::FirstHeight)->Unit(benchmark::kMillisecond);
