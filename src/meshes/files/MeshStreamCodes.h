#pragma once

#include <cstdint>

// The layout of the stored mesh stream (docs/formats/mesh-stream.md), shared by its writer and its reader.

constexpr int kMeshStreamByteBits = 8;
constexpr int kMeshStreamLongBits = 32;

// The operation byte: the step in the low bits and, for a new vertex, the width of its offsets above them and
// their signs at the top.
constexpr uint32_t kMeshStreamEnd = 255;
constexpr uint32_t kMeshStreamCodeMask = 7;
constexpr int kMeshStreamWidthShift = 3;
constexpr uint32_t kMeshStreamWidthMask = 3;
constexpr uint32_t kMeshStreamNegativeBits[] = {0x80, 0x40, 0x20};
/// At this width a new vertex is stored by its coordinates, not by its distance from the gate.
constexpr int kMeshStreamAbsoluteWidth = 4;
