#pragma once

#include "contours/model/MSliceLayer.h"
#include "layers/supports/MTarnParams.h"
#include "layers/supports/MTarnPartSet.h"

/// What the two support builders share: the layers of one part, and the file that its supports go to.
class MPartWalk {
public:
    /// Takes the layers up to the ending height.
    MPartWalk(MTarnPartSet& parts, const MTarnParams& params, int slot);

    /// Layers count from the lowest.
    [[nodiscard]] int GetLayerCount() const { return static_cast<int>(m_entries.size()); }
    [[nodiscard]] int32_t GetHeight(int index) const { return m_entries[index]->height; }
    /// With its contours cleaned and classified.
    [[nodiscard]] bool Read(int index, MSliceLayer& layer) const;
    /// Each grid has a line at least one spacing before the part.
    [[nodiscard]] Vec2i GetGridOrigin(Vec2i spacing) const;

    [[nodiscard]] bool OpenOutput(const MTarnParams& params, const MPathName& path);
    /// From the top down.
    [[nodiscard]] bool Write(int32_t z, MHatchSet hatches);
    [[nodiscard]] bool CloseOutput() { return m_output->Finish() && m_output->Close(); }

private:
    MTarnPartSet& m_parts;
    int m_slot;
    std::vector<const MTarnLayerEntry*> m_entries;
    std::unique_ptr<MLayerFile> m_output;
};

/// How far a slope of so many degrees moves sideways over a height.
[[nodiscard]] int32_t GetSlopeRun(int64_t height, float angle);

/// Adds to `supported` the runs of `upper` that do not rest on `lower` and reach beyond `reach`, and takes
/// away what has come to rest on `reach`.
void CarryOverhangs(RunTable& supported, const RunTable& upper, const RunTable& lower, const RunTable& reach);

// Both write the supports of one part. False, with no file, for a part of fewer than two layers, and when a
// layer cannot be read or written.

/// As a grid of perforated walls.
[[nodiscard]] bool BuildSupports(MTarnPartSet& parts, MTarnParams params, int slot, const MPathName& output);
/// As winding tool paths along one family of lines.
[[nodiscard]] bool BuildSupportsSsl(MTarnPartSet& parts, MTarnParams params, int slot,
                                    const MPathName& output);
