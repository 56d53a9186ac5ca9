#pragma once

#include "cad/iges/MIgesSectionFile.h"
#include "core/geometry/Vec.h"

#include <span>

/// Collects closed contours, in millimetres, and writes them as an IGES file of linear paths.
class CPolylineIgesExport {
public:
    /// The first point is repeated at the end. Fewer than two points are no contour.
    void WriteContour(std::span<const Vec3f> points);
    /// After a failure an earlier file of that name is as it was.
    [[nodiscard]] bool WriteFile(const MPathName& path);

private:
    static constexpr int kParameterColumns = 63;

    MIgesSectionFile m_directory{'D'};
    MIgesSectionFile m_parameters{'P', kParameterColumns};
};
