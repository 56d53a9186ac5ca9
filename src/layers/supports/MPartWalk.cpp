/*
 * Gives the support builders one part's layers in order, an output to write to, and the geometry
 * they share. The constructor picks the layers, Read() prepares one at a time, and OpenOutput()
 * must succeed before Write() is called.
 */
#include "layers/supports/MPartWalk.h"

#include <numbers>

MPartWalk::MPartWalk(MTarnPartSet& parts, const MTarnParams& params, int slot)
    : m_parts(parts)
    , m_slot(slot)
{
    for (const MTarnLayerEntry& entry : parts.GetLayers()) {
        // Points into the part set, whose layer list must therefore stay unchanged while the walk
        // is in use.
        if (entry.HasLayer(slot) && entry.height <= params.endingHeight)
            m_entries.push_back(&entry);
    }
}

bool MPartWalk::Read(int index, MSliceLayer& layer) const
{
    constexpr int kLeastPoints = 3;
    layer.Clear();
    // An SLI file that ends with an empty layer does not give that one back.
    const bool empty = m_entries[index]->parts.at(m_slot).extents.IsEmpty();
    if (!empty && !m_parts.ReadPartLayer(*m_entries[index], m_slot, layer, true))
        return false;
    layer.z = GetHeight(index);
    layer.contours.RemoveDuplicates(kLeastPoints);
    layer.contours.Classify();
    layer.contours.UpdateClockwiseFlags();
    return true;
}

Vec2i MPartWalk::GetGridOrigin(Vec2i spacing) const
{
    // With a step of 100 and a lowest coordinate of -250, the first line at 50 goes back 3 + 1
    // steps, to -350.
    const auto origin = [](int32_t step, int32_t lowest) {
        const int32_t first = step / 2;
        const double linesBack = std::max(0.0, std::ceil((static_cast<double>(first) - lowest) / step)) + 1;
        return TruncateTo(first - linesBack * step);
    };
    const Vec2i lowest = m_parts.GetPart(m_slot).extents.min;
    return {origin(spacing.x, lowest.x), origin(spacing.y, lowest.y)};
}

bool MPartWalk::OpenOutput(const MTarnParams& params, const MPathName& path)
{
    m_output = CreateLayerFile(static_cast<LayerFormat>(params.outputFormat));
    if (!m_output)
        return false;
    m_output->SetParams(params);
    return m_output->OpenWrite(path);
}

bool MPartWalk::Write(int32_t z, MHatchSet hatches)
{
    MSliceLayer layer{.z = z, .hatches = std::move(hatches)};
    layer.UpdateExtents();
    return m_output->WriteLayer(layer);
}

// The angle is measured from the horizontal: 45 degrees gives a run equal to the height, and 90
// gives 0.
int32_t GetSlopeRun(int64_t height, float angle)
{
    // A metre is beyond any part, and still leaves room for the sums that it goes into.
    constexpr double kFarthest = 1000 * kUnitsPerMillimetre;
    return TruncateTo(
        std::min(static_cast<double>(height) / std::tan(angle * std::numbers::pi / 180), kFarthest));
}

// With `upper` at 0 to 100, `lower` at 0 to 60 and `reach` at 0 to 70, the run from 70 to 100 is
// added. The last step also trims runs carried in from earlier calls.
void CarryOverhangs(RunTable& supported, const RunTable& upper, const RunTable& lower, const RunTable& reach)
{
    RunTable beyondReach = upper;
    RunTableSubtract(beyondReach, reach);
    RunTable overhangs = upper;
    RunTableSubtract(overhangs, lower);
    RunTableKeepHit(overhangs, beyondReach);
    RunTableUnion(supported, overhangs);
    RunTableSubtract(supported, reach);
}
