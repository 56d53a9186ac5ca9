#pragma once

#include "core/IVColor.h"
#include "scene/parameters/IVPar.h"

/// The colours of shaded faces. Each side has a ramp from dark (seen edge-on) to bright (facing the viewer);
/// the bright colour carries the transparency.
struct MFaceStyle {
    /// The first pixel of every span takes the edge colour.
    static constexpr int32_t kEdges = 2;
    /// Back faces are drawn, not culled.
    static constexpr int32_t kTwoSided = 4;

    IVColor edge;
    IVColor frontDark;
    IVColor frontBright;
    IVColor backDark;
    IVColor backBright;
    /// Other bits are carried along unchanged.
    int32_t flags = 1;

    bool operator==(const MFaceStyle&) const = default;
};

/// How triangles are drawn.
class IVParTriangle : public virtual IVPar {
    M_DECLARE_PERSISTENT(IVParTriangle)

    MFaceStyle faces;
};
