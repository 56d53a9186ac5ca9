#pragma once

#include "contours/model/MContourSet.h"

/// The tolerances of the contour filter, in millimetres.
struct CSliceEngineParams {
    /// A point this near to the one before it goes.
    float contractionLength = 0.02F;
    /// A point this near to the line through those before it goes.
    float outOfLineDistance = 0.04F;
    /// An edge up to this long shrinks to a point when an offset of 1 mm would turn it round.
    float shortEdgeLength = 1;
};

/// Smooths classified contours by dropping and merging points. Holes come first afterwards, and contours
/// without a kind are gone. One that would come to cross itself stays as it was. Every contour must have
/// points, and its winding must be up to date.
void FilterLayerContours(MContourSet& contours, const CSliceEngineParams& params);

// The steps, in their order. Each takes a closed ring and leaves at least three points; lengths are in units
// of 0.0001 mm.

/// Drops the points of straight runs and the tips of spikes.
void FilterStraightPoints(std::vector<Vec2i>& ring);
void FilterClosePoints(std::vector<Vec2i>& ring, int32_t tolerance);
void SimplifyContourForward(std::vector<Vec2i>& ring, int32_t tolerance);
/// The pass that follows the forward one, against the ring's direction.
void SimplifyContourBothWays(std::vector<Vec2i>& ring, int32_t tolerance);
/// This one alone may leave fewer points.
void FilterDuplicatePoints(std::vector<Vec2i>& ring);
/// A positive offset lies to the left of the edges.
void FilterShortEdges(std::vector<Vec2i>& ring, int32_t longestEdge, int32_t offset);

enum class OrientationClass { Crossing = 0, CounterClockwise = 1, Clockwise = 2 };

/// A ring without area counts as crossing itself.
[[nodiscard]] OrientationClass ContourOrientationClass(std::vector<Vec2i> ring);
