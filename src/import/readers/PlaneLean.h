#pragma once

#include "core/geometry/Vec.h"

#include <functional>
#include <optional>
#include <string>

class MImageBuffer16;

/// How a CT image plane leans across the table, from the directions of its rows and columns in the patient's
/// frame. The tilt correction moves whole rows, so it takes out a lean down the columns only.
struct PlaneLean {
    /// Why such an image cannot be stacked, as a phrase about it ('its ...'); empty when it can.
    std::string refusal;
    /// The plane leans along its rows, as a tilted gantry's images do when they are stored turned by 90
    /// degrees: its stored rows are to be read as columns (`ReadTransposed`), after which it leans down them.
    bool isTransposed = false;
    /// The angle between the plane and the plane across the table, in degrees, of the image as it is read:
    /// positive when its lower rows lie further along the slice axis; 0 when it does not lean.
    double tilt = 0;
};

/// `sliceAxis` is the patient axis along which the slices follow each other.
[[nodiscard]] PlaneLean LeanOfPlane(Vec3d right, Vec3d down, int sliceAxis);

/// Says in the import's message list when a tilt tag disagrees with the plane's tilt, in size or in sign.
/// The two share one sign: the tag's is what a series without a plane is corrected by.
void ReportTiltTag(const std::optional<double>& tag, double planeTilt);

/// Fills `image` through `readStored`, which reads the image as stored, with its rows as columns. False
/// when that fails.
[[nodiscard]] bool ReadTransposed(MImageBuffer16& image,
                                  const std::function<bool(MImageBuffer16& stored)>& readStored);
