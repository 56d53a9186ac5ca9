#pragma once

#include "core/io/MMemoryStream.h"

#include <string>
#include <vector>

// GE scanner media and image files, laid out byte by byte. All numbers are big-endian.

void PutShort(Bytes& bytes, size_t offset, int value);
void PutLong(Bytes& bytes, size_t offset, int64_t value);
void PutFloat(Bytes& bytes, size_t offset, float value);
/// Without a terminator; the bytes after it stay as they are.
void PutText(Bytes& bytes, size_t offset, const std::string& text);

/// An uncompressed CT image with an asymmetric pattern of grey values below 4096.
struct MGeTestImage {
    int width = 6;
    int height = 5;
    /// Makes the pattern of each image its own.
    int seed = 0;
    float tablePosition = 0;
    float pixelSize = 0.5F;
    std::string patient = "Doe^Jane";

    [[nodiscard]] std::vector<uint16_t> Pixels() const;
};

/// An "IMGF" image file as the Advantage discs hold it (header version 3).
[[nodiscard]] Bytes MakeAdvantageImageFile(const MGeTestImage& image);
/// The same image in a HiLight file, as GE tapes hold it: the "IMGF" block behind a leading header.
[[nodiscard]] Bytes MakeHiLightImageFile(const MGeTestImage& image);

/// The records of a GE tape directory. Indices count records of the same file from 0; -1 is none.
[[nodiscard]] Bytes MakeExamRecord(const std::string& name, const std::string& type, int next,
                                   int firstSeries);
[[nodiscard]] Bytes MakeSeriesRecord(int number, int next, int firstImage);
[[nodiscard]] Bytes MakeImageRecord(int fileNumber, int next);

/// Splits bytes into tape records of at most 8192 bytes.
[[nodiscard]] std::vector<Bytes> AsRecords(const Bytes& bytes);
