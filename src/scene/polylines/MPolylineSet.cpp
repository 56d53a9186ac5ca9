/*
 * Holds a stack of layers, one for each slice, and works on them as a whole: it copies them, joins
 * their bounds, gathers their points and moves matching contours from one set to another. The
 * layers own the polylines through handles, and a selection takes handles out of the source set
 * instead of copying. The bounds are a stored result, so they are only as fresh as the last
 * ComputeBounds or RecomputeBounds.
 */
#include "scene/polylines/MPolylineSet.h"

#include "core/text/Format.h"

namespace {

constexpr IVColor kColourCycle[] = {
    {255, 255, 0},  {0, 255, 255},  {255, 0, 255},   {255, 128, 0},   {255, 0, 0},   {0, 0, 255},
    {128, 128, 64}, {128, 64, 128}, {255, 128, 128}, {128, 128, 255}, {96, 128, 64}, {96, 64, 128},
    {64, 64, 96},   {96, 96, 64},   {64, 128, 96},   {0, 255, 0},     {73, 86, 80}};

IVColor TakeNextColour()
{
    // One counter serves all sets, and each naming advances it, even for a slot named before.
    // After the 17 colours the cycle starts again.
    static size_t next = 0;
    return kColourCycle[next++ % std::size(kColourCycle)];
}

} // namespace

MPolylineSet::MPolylineSet()
    : display(MStroke{.colour = IVColor::Orange})
{
}

void MPolylineSet::AssignName(int slot)
{
    // Slot 0 becomes "Set 1", slot 15 "Set 16" and slot 16 "Selection 1". The 1L makes the
    // argument a long, as %ld demands.
    name = slot < kFirstSelectionSlot ? Sprintf("Set %ld", slot + 1L)
                                      : Sprintf("Selection %ld", slot - kFirstSelectionSlot + 1L);
    display.line.colour = TakeNextColour();
}

void MPolylineSet::Assign(const MPolylineSet& other)
{
    SetLayerCount(other.GetLayerCount());
    for (int i = 0; i < GetLayerCount(); ++i)
        m_layers[i].Assign(other.m_layers[i]);
    m_bounds = other.m_bounds;
}

void MPolylineSet::SetLayerCount(int count)
{
    // The lower limit of 0 keeps a negative count from popping an empty deque. As layers come and
    // go only at the end, references to the remaining ones stay valid.
    while (GetLayerCount() > std::max(count, 0))
        m_layers.pop_back();
    while (GetLayerCount() < count)
        m_layers.emplace_back();
}

bool MPolylineSet::HasPolylines() const
{
    return !std::ranges::all_of(m_layers, &MSetPolyLine2D::IsEmpty);
}

std::optional<int> MPolylineSet::FindMultiPolylineLayer() const
{
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (m_layers[i].GetCount() > 1)
            return i;
    }
    return std::nullopt;
}

void MPolylineSet::ComputeBounds()
{
    m_bounds = {};
    for (const MSetPolyLine2D& layer : m_layers) {
        if (layer.IsEmpty())
            continue;
        const auto [min, max] = layer.GetBounds();
        // The z range starts inverted, with its minimum above its maximum, and becomes a real one
        // only when the layer has a height. A layer at 50000 gives 50000 to 50000.
        Box3i box{{min.x, min.y, Box3i::kHighest}, {max.x, max.y, -Box3i::kHighest}};
        if (layer.GetHeight() != kUnsetHeight)
            box.min.z = box.max.z = layer.GetHeight();
        m_bounds.Add(box);
    }
}

void MPolylineSet::RecomputeBounds()
{
    // The layers go first, because ComputeBounds only reads the bounds they hold.
    for (MSetPolyLine2D& layer : m_layers)
        layer.RecomputeBounds();
    ComputeBounds();
}

MPolylinePoints<double> MPolylineSet::GetPoints(int step) const
{
    MPolylinePoints<double> points;
    for (const MSetPolyLine2D& layer : m_layers) {
        for (const MPolyLine2DRef& polyline : layer.GetPolylines())
            polyline->ToDoublePoints(points, step);
    }
    return points;
}

MPolylinePoints<float> MPolylineSet::GetFloatPoints(int step) const
{
    MPolylinePoints<float> points;
    for (const MSetPolyLine2D& layer : m_layers) {
        for (const MPolyLine2DRef& polyline : layer.GetPolylines())
            polyline->ToFloatPoints(points, step);
    }
    return points;
}

std::optional<MPolylinePoints<double>> MPolylineSet::GetLayerPoints(int layer) const
{
    if (layer < 0 || layer >= GetLayerCount() || m_layers[layer].IsEmpty())
        return std::nullopt;
    MPolylinePoints<double> points;
    for (const MPolyLine2DRef& polyline : m_layers[layer].GetPolylines())
        polyline->ToDoublePoints(points);
    return points;
}

int MPolylineSet::SelectFrom(MPolylineSet& source, int layer, int polyline, float threshold)
{
    // MovePolyline puts a polyline into the layer of the same index without a check, so this set
    // needs at least as many layers as the source.
    SetLayerCount(std::max(GetLayerCount(), source.GetLayerCount()));
    int moved = 0;
    if (layer >= 0 && layer < source.GetLayerCount() && polyline >= 0
        && polyline < source.GetLayer(layer).GetCount()) {
        const MPolyLine2DRef picked = MovePolyline(source, layer, polyline);
        // Both walks start from the picked polyline, which is counted once here. With matches in
        // two layers above and one below, the result is 1 + 2 + 1 = 4.
        moved = 1 + FollowContour(source, picked, layer, 1, threshold);
        moved += FollowContour(source, picked, layer, -1, threshold);
    }
    RecomputeBounds();
    return moved;
}

MPolyLine2DRef MPolylineSet::MovePolyline(MPolylineSet& source, int layer, int polyline)
{
    // The later polylines of the source layer move down by one, so an index found before this call
    // may no longer fit.
    MPolyLine2DRef moved = source.GetLayer(layer).TakePolyline(polyline);
    m_layers[layer].AddPolyline(moved);
    return moved;
}

int MPolylineSet::FollowContour(MPolylineSet& source, MPolyLine2DRef reference, int layer, int step,
                                float threshold)
{
    int moved = 0;
    for (layer += step; layer >= 0 && layer < source.GetLayerCount(); layer += step, ++moved) {
        const auto match = source.GetLayer(layer).FindBestMatch(*reference);
        if (!match || match->distance > threshold)
            break;
        // Each match becomes the reference for the next slice, so the shape may change gradually
        // over many slices by more than the threshold. A slice without a match ends the walk, even
        // if a later one would fit.
        reference = MovePolyline(source, layer, match->index);
    }
    return moved;
}
