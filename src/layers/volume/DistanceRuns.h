#pragma once

#include "core/io/MMemoryStream.h"

class MImageBuffer16;
class MImageBuffer32;

// The stored form of one distance slice: only the pixels next to a contour, in short runs
// (docs/formats/3dd.md).

/// The row counts, runs and checksum of the contours around the grey values from `low` to `high`. Nothing
/// when a row has too many runs, which is reported, or a run starts too far right.
[[nodiscard]] std::optional<Bytes> EncodeDistanceRuns(const MImageBuffer16& source, int low, int high);
/// Fills the whole image, which has the slice's size, with distances. False for damaged data.
[[nodiscard]] bool DecodeDistanceRuns(MFileStream& stream, MImageBuffer32& image);
