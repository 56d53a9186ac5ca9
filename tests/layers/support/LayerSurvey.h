#pragma once

#include "core/geometry/Vec.h"
#include "core/io/MPathName.h"

#include <vector>

/// What an independent script finds in a layer file of any format. Lengths are in millimetres.
struct LayerSurvey {
    struct Contour {
        /// Positive when it runs counter-clockwise.
        double area = 0;
        Vec2d centroid;
    };
    struct Layer {
        double z = 0;
        double hatchLength = 0;
        /// By falling area, so holes come last.
        std::vector<Contour> contours;
    };

    explicit LayerSurvey(const MPathName& path);

    std::vector<Layer> layers;
    /// What the script has to say against the file; empty when it is well formed.
    std::string complaint;
};
