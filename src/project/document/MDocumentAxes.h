#pragma once

#include "scene/base/IVAxisOrient.h"

class MImageVolume;

/// How each kind of coordinates is placed in the document, whose own frame is "RBP" in millimetres. All of
/// them put the centre of the volume on the same point.
struct MDocumentAxes {
    MDocumentAxes() = default;
    explicit MDocumentAxes(const MImageVolume& volume);

    /// Voxels: column, volume row and logical slice. Also that of profiles.
    IVAxisOrient image;
    /// Millimetres, always right-handed; z is the slice position.
    IVAxisOrient object;
    /// Millimetres along the volume's own axes, from its first voxel. That of labels.
    IVAxisOrient view;
    /// Units of 0.0001 mm along the volume's own axes; z is the slice position.
    IVAxisOrient polyline;
};
