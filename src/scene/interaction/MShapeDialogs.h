#pragma once

#include "core/MServiceSlot.h"
#include "core/geometry/Vec.h"

#include <optional>
#include <string>
#include <vector>

// What the info dialogs of the geometric objects show, in millimetres. A `direction` is only shown.

struct MPointValues {
    Vec3f position;
};

struct MLineValues {
    Vec3f start;
    Vec3f end;
    Vec3f direction;
};

struct MCircleValues {
    Vec3f centre;
    Vec3f normal;
    float radius = 0;
};

struct MSphereValues {
    Vec3f centre;
    float radius = 0;
};

struct MPlaneValues {
    Vec3f point;
    Vec3f normal;
};

struct MCylinderValues {
    Vec3f start;
    Vec3f end;
    Vec3f direction;
    float radius = 0;
};

struct MConeValues {
    Vec3f start;
    Vec3f end;
    Vec3f direction;
    float startRadius = 0;
    float endRadius = 0;
};

/// A free-form curve, or one direction of a free-form surface.
struct MSplineValues {
    int order = 0;
    int controlPointCount = 0;
    bool closed = false;
    std::vector<double> knots;
};

/// The modal dialogs behind "Properties". The shell offers them in an MServiceSlot.
class MShapeDialogs {
public:
    virtual ~MShapeDialogs() = default;

    // Each answers the edited values after OK, and nothing after Cancel.
    virtual std::optional<MPointValues> Edit(const MPointValues& values) = 0;
    virtual std::optional<MLineValues> Edit(const MLineValues& values) = 0;
    virtual std::optional<MCircleValues> Edit(const MCircleValues& values) = 0;
    virtual std::optional<MSphereValues> Edit(const MSphereValues& values) = 0;
    virtual std::optional<MPlaneValues> Edit(const MPlaneValues& values) = 0;
    virtual std::optional<MCylinderValues> Edit(const MCylinderValues& values) = 0;
    virtual std::optional<MConeValues> Edit(const MConeValues& values) = 0;

    // These only list; true after OK.
    virtual bool ShowFreeformCurve(const MSplineValues& curve) = 0;
    virtual bool ShowFreeformSurface(const MSplineValues& u, const MSplineValues& v) = 0;
};

/// Runs the dialog for these values. Without a window it counts as cancelled.
template <class Values>
[[nodiscard]] std::optional<Values> EditShape(const Values& values)
{
    MShapeDialogs* dialogs = MServiceSlot<MShapeDialogs>::Get();
    return dialogs ? dialogs->Edit(values) : std::nullopt;
}
