#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The scan that all benchmarks work on: the 512 x 512 x 400 phantom, or the uncompressed DICOM series in
/// the folder that VELONMARK_BENCH_SERIES names. VELONMARK_BENCH_SLICES keeps only so many middle slices.
struct BenchScan {
    /// Bone is this many Hounsfield units and more.
    static constexpr int kBoneThreshold = 226;
    /// Added to Hounsfield units, this gives the program's grey values.
    static constexpr int kGreyOffset = 1024;

    /// Made on first use.
    [[nodiscard]] static const BenchScan& Get();
    /// The same scan as DICOM files.
    [[nodiscard]] static const std::string& GetDicomFolder();

    int columns = 0;
    int rows = 0;
    /// Millimetres.
    double pixelSize = 0;
    double sliceDistance = 0;
    /// Hounsfield units, from the feet upwards; each slice row by row from the patient's front.
    std::vector<std::vector<int16_t>> slices;
};
