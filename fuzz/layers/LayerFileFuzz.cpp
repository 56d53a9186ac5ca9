/*
 * Loads arbitrary bytes as five kinds of layer file and as a batch job. The layer targets share
 * one template with the format fixed at compile time, and their seeds come from the program's own
 * writers. Layer files pass through the sandbox, while jobs are read from memory.
 */
#include "fuzz/FuzzTarget.h"
#include "layers/jobs/JobFiles.h"
#include "layers/jobs/MLyfJob.h"
#include "layers/jobs/MLyfStlJob.h"
#include "layers/support/TestConversion.h"
#include "layers/supports/MTarnJob.h"
#include "layers/supports/MTarnPartSet.h"
#include "support/Sandbox.h"

namespace {

template <LayerFormat format>
void ReadLayers(ByteSpan input)
{
    WriteBytes(TempPath("input"), input);
    MTarnPartSet parts;
    if (!parts.LoadPart(TempPath("input"), format))
        return;
    for (const MTarnLayerEntry& entry : parts.GetLayers()) {
        MSliceLayer layer;
        if (parts.ReadPartLayer(entry, 0, layer, true))
            layer.contours.Classify();
    }
}

// The hatch type is a parameter because the table of targets gives it per format; it is stored
// unchanged in the single hatch.
template <LayerFormat format, int16_t hatchType>
std::vector<Bytes> MakeLayerSeeds()
{
    MSliceLayer layer;
    layer.contours.Append({{{100, 200}, {5000, 200}, {100, 4000}}, Closure::Closed, ContourKind::Outer});
    layer.hatches.Append({hatchType, {{600, 100}, {600, 3000}}});
    const std::unique_ptr<MLayerFile> file = CreateLayerFile(format);
    bool written = file->OpenWrite(TempPath("seed"));
    // The height is the loop counter, so the same shapes are written twice, at 1000 and 2000. A
    // failed write is remembered while the loop goes on.
    for (layer.z = 1000; layer.z <= 2000; layer.z += 1000)
        written &= file->WriteLayer(layer);
    // Close must succeed as well before the bytes are read back as a seed.
    if (!written || !file->Close())
        return {};
    return {ReadBytes(TempPath("seed"))};
}

void ReadJobFile(ByteSpan input)
{
    MMemoryStream stream(input);
    std::string reason;
    // A job that could be read is also written out again, which exercises the writer with odd
    // values.
    if (const std::unique_ptr<MBatchJob> job = ReadJob(stream, reason))
        static_cast<void>(JobFileOf(*job));
}

std::vector<Bytes> MakeJobSeeds()
{
    MLyfJob layers(JobType::Cli);
    layers.inputs = layers.outputs = {"/a.3dd"};
    layers.params.layerThickness = layers.params.scale = layers.params.downsampleFactor = 1;
    std::vector<Bytes> seeds;
    for (const std::string& bytes : {JobFileOf(layers), JobFileOf(MLyfStlJob()), JobFileOf(MTarnJob())})
        seeds.emplace_back(bytes.begin(), bytes.end());
    return seeds;
}

// An array builds every target in place. The constructor records its own address, so targets
// copied or moved into a container would leave pointers to the old objects in the list.
const FuzzTarget g_targets[] = {
    {"cli", ReadLayers<LayerFormat::Cli>, MakeLayerSeeds<LayerFormat::Cli, 24>},
    {"sli", ReadLayers<LayerFormat::Sli>, MakeLayerSeeds<LayerFormat::Sli, 2>},
    {"slc", ReadLayers<LayerFormat::Slc>, MakeLayerSeeds<LayerFormat::Slc, 0>},
    {"ssl", ReadLayers<LayerFormat::Ssl>, MakeLayerSeeds<LayerFormat::Ssl, 0>},
    {"fs", ReadLayers<LayerFormat::Fs>, MakeLayerSeeds<LayerFormat::Fs, 36>},
    {"job", ReadJobFile, MakeJobSeeds},
};

} // namespace
