#pragma once

#include "dental/MPlanningDialogs.h"

/// The planning dialogs, answered by a script. What has no answer is cancelled.
struct ScriptedPlanningDialogs : MPlanningDialogs {
    std::optional<MImplantSpecs> specs;
    /// Previewed one after the other before the answer is given.
    std::vector<MPlacementValues> previews;
    std::optional<MPlacementValues> placement;
    std::optional<MRestorativeSpaceValues> space;
    std::optional<MTubeValues> tube;

    std::optional<MImplantSpecs> EditImplantSpecs(const MImplantSpecs&) override { return specs; }
    std::optional<MPlacementValues> EditPlacement(const MPlacementValues&,
                                                  const PlacementPreview& preview) override
    {
        for (const MPlacementValues& values : previews)
            preview(values);
        return placement;
    }
    std::optional<MRestorativeSpaceValues> EditRestorativeSpace(const MRestorativeSpaceValues&) override
    {
        return space;
    }
    std::optional<MTubeValues> EditTube(const MTubeValues&) override { return tube; }

    MServiceSlot<MPlanningDialogs> offered{this};
};
