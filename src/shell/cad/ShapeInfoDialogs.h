/*
 * Implements the scene's dialog interface and offers it through a service slot. The base and the
 * overrides are private, so the dialogs are reached as MShapeDialogs and not through this class.
 */
#pragma once

#include "scene/interaction/MShapeDialogs.h"

/// While it lives, the scene's objects have their Properties dialogs.
class ShapeInfoDialogs : private MShapeDialogs {
    std::optional<MPointValues> Edit(const MPointValues& values) override;
    std::optional<MLineValues> Edit(const MLineValues& values) override;
    std::optional<MCircleValues> Edit(const MCircleValues& values) override;
    std::optional<MSphereValues> Edit(const MSphereValues& values) override;
    std::optional<MPlaneValues> Edit(const MPlaneValues& values) override;
    std::optional<MCylinderValues> Edit(const MCylinderValues& values) override;
    std::optional<MConeValues> Edit(const MConeValues& values) override;
    bool ShowFreeformCurve(const MSplineValues& curve) override;
    bool ShowFreeformSurface(const MSplineValues& u, const MSplineValues& v) override;

    // `this` can be passed as the private base here because the conversion happens inside the
    // class.
    MServiceSlot<MShapeDialogs> m_provided{this};
};
