/*
 * Times appending to a dynamic array and moving 32-bit values through a file stream. Both stream
 * benchmarks use WriteValues, which stores each index as its own value, so the reading one can
 * check what it gets.
 */
#include "core/io/MFileStream.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kAppends = 1'000'000;
constexpr int kValues = 8'000'000;

void ArrayAppend(benchmark::State& state)
{
    for (auto _ : state) {
        MArray<int> array;
        for (int i = 0; i < kAppends; ++i)
            array.Add(i);
        benchmark::DoNotOptimize(array.data());
    }
}

/// One call for each value, which is the worst case.
bool WriteValues(const MPathName& path)
{
    MFileStream file;
    bool written = file.Open(path, FileMode::Scratch);
    for (int32_t i = 0; i < kValues; ++i)
        written &= file.WriteValues(i);
    // Close is called first so that the file is closed even when a write has failed.
    return file.Close() && written;
}

void StreamWrite(benchmark::State& state)
{
    const MScratchFile scratch;
    for (auto _ : state) {
        if (!WriteValues(scratch.GetPath()))
            state.SkipWithError("cannot write");
    }
    // The total over all iterations is wanted here; each one moves 8,000,000 values of 4 bytes, or
    // 32 MB.
    state.SetBytesProcessed(state.iterations() * kValues * int64_t{sizeof(int32_t)});
}

void StreamRead(benchmark::State& state)
{
    const MScratchFile scratch;
    bool good = WriteValues(scratch.GetPath());
    for (auto _ : state) {
        MFileStream file;
        good &= file.OpenRead(scratch.GetPath());
        // The comparison runs after a successful read, so it sees the new value.
        for (int32_t i = 0, value = 0; i < kValues; ++i)
            good &= file.ReadValues(value) && value == i;
        if (!good)
            state.SkipWithError("cannot read");
    }
    state.SetBytesProcessed(state.iterations() * kValues * int64_t{sizeof(int32_t)});
}

BENCHMARK(ArrayAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamRead)->Unit(benchmark::kMillisecond);

} // namespace
