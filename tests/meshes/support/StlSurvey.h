#pragma once

#include "core/io/MPathName.h"
#include "meshes/files/StlFormat.h"

/// What a binary STL file holds, taken straight from its bytes. Lengths are in millimetres.
struct StlSurvey {
    explicit StlSurvey(const MPathName& path);

    std::vector<MStlFacet> facets;
    /// The count in the header fits the file, and every edge is run once each way, between identical floats.
    bool closed = false;
    /// Negative when the facets face inward.
    double volume = 0;
    Vec3d centroid;
    Box3f bounds;
};
