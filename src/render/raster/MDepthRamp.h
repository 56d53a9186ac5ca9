#pragma once

#include <cstdint>

class MFileStream;

/// One run of palette entries. It starts where the run before it ends.
struct MDepthRamp {
    /// Just behind its last entry.
    uint8_t upperBound = 0;
    /// Whether depth shading moves its pixels towards the start of the run.
    bool shaded = true;

    bool operator==(const MDepthRamp&) const = default;

    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);
};
