#pragma once

#include "core/IVColor.h"
#include "core/MServiceSlot.h"
#include "dental/implants/MTiltAngles.h"
#include "dental/library/MImplantSpecs.h"

#include <functional>
#include <optional>

// What the dialogs of the planning objects edit, in millimetres and degrees.

struct MPlacementValues {
    /// Of the implant's cross-section; it is only shown.
    float turnAngle = 0;
    MTiltAngles tilt;
    float abutmentTurnAngle = 0;

    bool operator==(const MPlacementValues&) const = default;
};

struct MRestorativeSpaceValues {
    float diameter = 0;
    float length = 0;
};

struct MTubeValues {
    static constexpr float kLeastRadius = 0.1f;
    static constexpr float kLargestRadius = 10;

    /// Chooses the caption and the help page.
    bool isNerve = false;
    std::string label;
    float radius = 0;
    IVColor colour;
};

/// The modal dialogs that implants and nerves open themselves. The shell offers them in an MServiceSlot. Each
/// answers the edited values after OK, and nothing after Cancel.
class MPlanningDialogs {
public:
    using PlacementPreview = std::function<void(const MPlacementValues&)>;

    virtual ~MPlanningDialogs() = default;

    virtual std::optional<MImplantSpecs> EditImplantSpecs(const MImplantSpecs& current) = 0;
    /// `preview` shows values in the views. Given `initial` it puts the implant back exactly, which is Reset.
    /// The caller applies the answer, and undoes the previews after Cancel.
    virtual std::optional<MPlacementValues> EditPlacement(const MPlacementValues& initial,
                                                          const PlacementPreview& preview) = 0;
    virtual std::optional<MRestorativeSpaceValues>
    EditRestorativeSpace(const MRestorativeSpaceValues& current) = 0;
    virtual std::optional<MTubeValues> EditTube(const MTubeValues& current) = 0;
};
