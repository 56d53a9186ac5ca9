/*
 * Times how long the readers of scanner formats take to decode one image. A benchmark takes the
 * middle slice of the scan with the offset of its format, has a helper encode it as a file in
 * memory, and passes the file and a reader factory to DecodeImage. That function holds the timed
 * loop, so neither encoding nor identification is measured. Analyze differs in that its pixels lie
 * in a file on disk.
 */
#include "bench/BenchScan.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/readers/MAcrNemaReader.h"
#include "import/readers/MAdvantageReader.h"
#include "import/readers/MAnalyzeReader.h"
#include "import/readers/MElscintReader.h"
#include "import/readers/MGe9800Reader.h"
#include "import/readers/MHiLightReader.h"
#include "import/readers/MIscReader.h"
#include "import/readers/MPhilipsReader.h"
#include "import/readers/MPickerReader.h"
#include "import/readers/MSiemensReader.h"
#include "import/readers/MYmsReader.h"
#include "import/support/ScannerFiles.h"
#include "support/Sandbox.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kSize = 512;

/// The middle slice of the phantom, each value as a format stores it: Hounsfield units plus `offset`.
StoredImage MiddleSlice(int offset)
{
    const BenchScan& scan = BenchScan::Get();
    StoredImage image{kSize, kSize, {}};
    // A scan of another size gives an image without values, since the declared size is fixed at
    // 512 x 512.
    if (scan.columns != kSize || scan.rows != kSize)
        return image;
    // With an offset of 1024, air at -1000 is stored as 24 and water at 0 as 1024. A negative sum
    // wraps in the cast: -1000 with offset 0 becomes 64536, the same bits as the signed value.
    for (const int16_t value : scan.slices[scan.slices.size() / 2])
        image.values.push_back(static_cast<uint16_t>(value + offset));
    return image;
}

/// Identifies the file once and then reads its image as often as the benchmark asks.
void DecodeImage(benchmark::State& state, const std::function<std::unique_ptr<MImageReader>()>& make,
                 const Bytes& file)
{
    std::unique_ptr<MImageReader> reader = make();
    MMemoryStream stream(file);
    // The reader gets a pointer to this local stream, and it must have it before Identify is
    // called.
    reader->AttachStream(&stream);
    // The test for an empty file comes first, so Identify is not asked about one.
    if (file.empty() || !reader->Identify())
        return state.SkipWithError("The image was not recognised.");
    // The size is taken from the reader once it has identified the file, height before width. The
    // buffer is made outside the loop and used for every pass.
    MImageBuffer16 image(reader->GetImageInfo().height, reader->GetImageInfo().width);
    for ([[maybe_unused]] auto iteration : state) {
        if (!reader->ReadImage(image))
            return state.SkipWithError("The image could not be read.");
        benchmark::DoNotOptimize(image.GetData().data());
    }
}

// Serves as the factory for readers that are built without arguments; MPickerReader and
// MAnalyzeReader take one and so need a lambda.
template <class Reader>
std::unique_ptr<MImageReader> Make()
{
    return std::make_unique<Reader>();
}

// Offsets for MiddleSlice. With 24, a value of -1000 turns into -976 and is stored as 64560.
constexpr int kHounsfield = 0;
constexpr int kGrey = 1024;
constexpr int kThousand = 24;

void AcrNema(benchmark::State& state)
{
    DecodeImage(state, Make<MAcrNemaReader>,
                MakeAcrNemaFile(MakeAcrNemaElements(MiddleSlice(kHounsfield), false), AcrNemaKind::Version2));
}
BENCHMARK(AcrNema)->Unit(benchmark::kMillisecond);

void ToshibaIsc(benchmark::State& state)
{
    // Uses the same two helpers as AcrNema, with the other flag and another kind of file.
    DecodeImage(state, Make<MIscReader>,
                MakeAcrNemaFile(MakeAcrNemaElements(MiddleSlice(kHounsfield), true), AcrNemaKind::Isc));
}
BENCHMARK(ToshibaIsc)->Unit(benchmark::kMillisecond);

void Ge9800(benchmark::State& state, bool compressed)
{
    // The flag goes to the file maker alone. The reader is built the same way in both cases and
    // has to learn from the file whether it is compressed.
    DecodeImage(state, Make<MGe9800Reader>, MakeGe9800File(MiddleSlice(kGrey), compressed));
}
BENCHMARK_CAPTURE(Ge9800, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ge9800, compressed, true)->Unit(benchmark::kMillisecond);

void Advantage(benchmark::State& state, bool delta)
{
    DecodeImage(state, Make<MAdvantageReader>, MakeAdvantageFile(MiddleSlice(kGrey), delta));
}
BENCHMARK_CAPTURE(Advantage, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Advantage, delta, true)->Unit(benchmark::kMillisecond);

void HiLight(benchmark::State& state)
{
    DecodeImage(state, Make<MHiLightReader>, MakeHiLightFile(MiddleSlice(kGrey), true));
}
BENCHMARK(HiLight)->Unit(benchmark::kMillisecond);

void Philips(benchmark::State& state, bool compressed)
{
    DecodeImage(state, Make<MPhilipsReader>, MakePhilipsFile(MiddleSlice(kThousand), compressed));
}
BENCHMARK_CAPTURE(Philips, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Philips, compressed, true)->Unit(benchmark::kMillisecond);

void Siemens(benchmark::State& state)
{
    DecodeImage(state, Make<MSiemensReader>, MakeSiemensFile(MiddleSlice(kGrey)));
}
BENCHMARK(Siemens)->Unit(benchmark::kMillisecond);

void Yms(benchmark::State& state)
{
    DecodeImage(state, Make<MYmsReader>, MakeYmsFile(MiddleSlice(kThousand)));
}
BENCHMARK(Yms)->Unit(benchmark::kMillisecond);

void Elscint(benchmark::State& state)
{
    DecodeImage(state, Make<MElscintReader>, MakeElscintFile(MiddleSlice(kGrey)));
}
BENCHMARK(Elscint)->Unit(benchmark::kMillisecond);

void Picker(benchmark::State& state)
{
    DecodeImage(
        state, [] { return std::make_unique<MPickerReader>(false); },
        MakePickerArchive({MiddleSlice(kThousand)}));
}
BENCHMARK(Picker)->Unit(benchmark::kMillisecond);

/// The reader opens its data file for every image, as a conversion does.
void Analyze(benchmark::State& state)
{
    const StoredImage slice = MiddleSlice(kGrey);
    MOrderedLayout data(true);
    data.Shorts(0, slice.values);
    // Must be on disk before DecodeImage runs, as the memory stream carries just the header. The
    // reader is given the path of a header with the same base name, bench.
    WriteBytes(TempPath("bench.img"), data.bytes);
    DecodeImage(
        state, [] { return std::make_unique<MAnalyzeReader>(TempPath("bench.hdr")); },
        MakeAnalyzeHeader(kSize, kSize, 1));
}
BENCHMARK(Analyze)->Unit(benchmark::kMillisecond);

} // namespace
