#pragma once

#include "scene/interaction/MShapeDialogs.h"

/// Offers the dialogs of the shapes while it lives, and cancels every one. Tests override those they answer.
struct SilentShapeDialogs : MShapeDialogs {
    std::optional<MPointValues> Edit(const MPointValues&) override { return {}; }
    std::optional<MLineValues> Edit(const MLineValues&) override { return {}; }
    std::optional<MCircleValues> Edit(const MCircleValues&) override { return {}; }
    std::optional<MSphereValues> Edit(const MSphereValues&) override { return {}; }
    std::optional<MPlaneValues> Edit(const MPlaneValues&) override { return {}; }
    std::optional<MCylinderValues> Edit(const MCylinderValues&) override { return {}; }
    std::optional<MConeValues> Edit(const MConeValues&) override { return {}; }
    bool ShowFreeformCurve(const MSplineValues&) override { return false; }
    bool ShowFreeformSurface(const MSplineValues&, const MSplineValues&) override { return false; }

    MServiceSlot<MShapeDialogs> provided{this};
};
