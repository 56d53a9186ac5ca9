#pragma once

class MGreyTable;
class MImageVolume;
class MMaskVolume;
class MPolylineSet;
class MSetPolyLine2D;
struct MSliceLayer;

// The borders of a mask as closed polylines. The mask decides which pixels are inside, and their display
// levels decide where between two pixels the border runs. Pixel (x, y) of the volume lies at (x, y) times the
// pixel size, and a layer at the position of its slice. Each of the two makes one pass of the progress task.

/// Gives the set one layer for each physical slice.
void ExtractMaskContours(MPolylineSet& set, const MImageVolume& images, const MMaskVolume& masks, int mask,
                         const MGreyTable& greyTable);
/// Replaces the polylines of one slice. A set with too few layers gets more; its bounds stay.
void UpdateMaskContours(MPolylineSet& set, const MImageVolume& images, const MMaskVolume& masks, int mask,
                        int logicalSlice, const MGreyTable& greyTable);

/// One polyline for each contour, in their order and at their height.
void AppendContourLoops(MSetPolyLine2D& layer, const MSliceLayer& contours);
void ReplaceContourLoops(MSetPolyLine2D& layer, const MSliceLayer& contours);
