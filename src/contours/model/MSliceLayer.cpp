/*
 * Applies each move to contours and hatches alike, then rebuilds the joint box from their two
 * boxes. It also sorts segments into contours and hatch records, and turns hatch records into
 * contours. Both conversions first cut a list of point pairs into chains whose segments meet end
 * to start.
 */
#include "contours/model/MSliceLayer.h"

namespace {

using Segments = std::span<const Vec2i>;

constexpr size_t kPointsOfSegment = 2;

/// Splits segments where one does not start at the end of the one before.
std::vector<Segments> SplitIntoChains(Segments segments)
{
    std::vector<Segments> chains;
    size_t first = 0;
    for (size_t end = kPointsOfSegment; end <= segments.size(); end += kPointsOfSegment) {
        // The first test also guards the read of segments[end] after the last segment. AB, BC, DE
        // gives the chains ABBC and DE; an odd point at the end joins none.
        if (end + kPointsOfSegment > segments.size() || segments[end] != segments[end - 1]) {
            chains.push_back(segments.subspan(first, end - first));
            first = end;
        }
    }
    return chains;
}

void UniteExtents(MSliceLayer& layer)
{
    layer.extents = layer.contours.GetExtents();
    layer.extents.Add(layer.hatches.GetExtents());
}

} // namespace

void MSliceLayer::Clear()
{
    contours.Clear();
    hatches.Clear();
    z = 0;
}

void MSliceLayer::UpdateExtents()
{
    contours.UpdateExtents();
    hatches.UpdateExtents();
    UniteExtents(*this);
}

void MSliceLayer::Transform(Vec2i centre, float degrees)
{
    contours.Rotate(centre, degrees);
    hatches.Rotate(centre, degrees);
    UniteExtents(*this);
}

void MSliceLayer::Translate(Vec2i offset)
{
    contours.Translate(offset);
    hatches.Translate(offset);
    UniteExtents(*this);
}

void MSliceLayer::Scale(Vec2i centre, float factorX, float factorY)
{
    contours.Scale(centre, factorX, factorY);
    hatches.Scale(centre, factorX, factorY);
    UniteExtents(*this);
}

void MSliceLayer::MirrorY(int32_t axis)
{
    contours.MirrorY(axis);
    hatches.MirrorY(axis);
    UniteExtents(*this);
}

void MSliceLayer::AddSegments(Segments segments, int16_t type)
{
    std::vector<Vec2i> loose;
    for (const Segments chain : SplitIntoChains(segments)) {
        if (chain.size() == kPointsOfSegment) {
            loose.insert(loose.end(), chain.begin(), chain.end());
            continue;
        }
        // The loose segments gathered so far go out first, which keeps the hatch records in input
        // order. With none gathered, AddCopy() adds nothing.
        hatches.AddCopy(loose, type);
        loose.clear();
        if (chain.front() == chain.back())
            contours.AddSegmentChain(chain);
        else
            hatches.AddCopy(chain, type);
    }
    hatches.AddCopy(loose, type);
}

void MSliceLayer::HatchesToContours()
{
    for (const MHatchRecord& record : hatches.GetRecords()) {
        for (const Segments chain : SplitIntoChains(record.points)) {
            const bool closed = chain.front() == chain.back();
            // Joints stay twice in the points. Since Add() puts each contour in front, the chains
            // end up in reverse order.
            contours.Add({.points = {chain.begin(), chain.end()},
                          .closure = closed ? Closure::Closed : Closure::Open,
                          .mark = closed ? ContourMark::ClosedChain : ContourMark::OpenChain});
        }
    }
    // The chains are views into the records, so these may go only after the loop.
    hatches.Clear();
    UpdateExtents();
}
