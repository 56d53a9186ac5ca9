#pragma once

#include "core/text/MText.h"
#include "scene/parameters/IVParBaseLine.h"
#include "scene/polylines/MSetPolyLine2D.h"

#include <deque>

/// The contours of one mask, or a selection from them: one layer for each physical slice, in 0.0001 mm.
class MPolylineSet {
public:
    /// The slots before this one belong to the masks.
    static constexpr int kFirstSelectionSlot = 16;

    MPolylineSet();

    /// Names the set after its slot, and gives it the next colour of a cycle that all databases share.
    void AssignName(int slot);
    /// Copies the layers and the bounds; name and display stay.
    void Assign(const MPolylineSet& other);

    /// Keeps the first layers, and adds empty ones.
    void SetLayerCount(int count);
    [[nodiscard]] int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
    [[nodiscard]] MSetPolyLine2D& GetLayer(int index) { return m_layers[index]; }
    [[nodiscard]] const MSetPolyLine2D& GetLayer(int index) const { return m_layers[index]; }
    [[nodiscard]] std::deque<MSetPolyLine2D>& GetLayers() { return m_layers; }
    [[nodiscard]] const std::deque<MSetPolyLine2D>& GetLayers() const { return m_layers; }
    [[nodiscard]] bool HasPolylines() const;
    /// The first layer with more than one polyline.
    [[nodiscard]] std::optional<int> FindMultiPolylineLayer() const;

    /// As of the last computation.
    [[nodiscard]] const Box3i& GetBounds() const { return m_bounds; }
    /// From the bounds of the layers that hold polylines.
    void ComputeBounds();
    /// The same after working out theirs again.
    void RecomputeBounds();

    // Every step-th point of each polyline, without the repeated ends, layer after layer.
    [[nodiscard]] MPolylinePoints<double> GetPoints(int step = 1) const;
    [[nodiscard]] MPolylinePoints<float> GetFloatPoints(int step = 1) const;
    /// Nothing for a layer that is missing or empty.
    [[nodiscard]] std::optional<MPolylinePoints<double>> GetLayerPoints(int layer) const;

    /// MOVES a polyline of the source into this set, and follows it up and down through the slices for as
    /// long as the next has a contour within `threshold` (square millimetres) of the one before. Returns how
    /// many moved, which is 0 when there is no such polyline.
    int SelectFrom(MPolylineSet& source, int layer, int polyline, float threshold);

    MText name;
    /// Only its colour is stored.
    IVParBaseLine display;

private:
    MPolyLine2DRef MovePolyline(MPolylineSet& source, int layer, int polyline);
    int FollowContour(MPolylineSet& source, MPolyLine2DRef reference, int layer, int step, float threshold);

    std::deque<MSetPolyLine2D> m_layers;
    Box3i m_bounds;
};
