#pragma once

#include "core/geometry/Vec.h"
#include "imaging/files/MImageInfo.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

class MImageBuffer16;
class MImageReader;

/// Where one CT image lies in the patient's frame, as its file says. Its series decides from these how
/// it is stacked: whether it leans, which way, and where each slice lies.
struct ImagePlane {
    /// The directions of its stored rows and columns.
    Vec3d right;
    Vec3d down;
    /// The patient axis along which the slices follow each other.
    int sliceAxis = 2;
    /// The centre of its first pixel (Image Position), in millimetres, when the file gives it.
    std::optional<Vec3d> corner;
    /// The position by which the reader sorts the image when its corner does not place it: a location
    /// along the table, in millimetres.
    double location = 0;
    /// The corner places the image, rather than the location.
    bool isPlacedByCorner = false;
    /// The gantry tilt tag, in degrees.
    std::optional<double> tiltTag;
    /// A plane across the table, which only the plane decides, leaves the tilt to the tag.
    bool isTagKeptAcross = false;
    /// A CT image, whose slices a tilted gantry may shear; an MR image's never are.
    bool hasGantry = true;
};

/// How the images of a series are stacked. The tilt correction moves whole rows, so it takes out a
/// shear between the slices down the columns only.
struct PlaneLean {
    /// Why such a series cannot be stacked, as a phrase about it ('its ...'); empty when it can.
    std::string refusal;
    /// The slices are sheared along their stored rows, as a tilted gantry's images are when they are stored
    /// turned by 90 degrees: the stored rows are to be read as columns (`ReadTransposed`), after which the
    /// shear runs down them.
    bool isTransposed = false;
    /// The angle of the shear in degrees, of the images as they are read: positive when their lower rows
    /// lie further along the slice axis; 0 when the slices are not sheared.
    double tilt = 0;
    /// The unit direction in which the slices follow each other, when their corners tell it: the table
    /// positions are measured along it.
    std::optional<Vec3d> along;
    /// The images lie at one place and their plane leans along their rows and their columns at once, which
    /// only a reformat gives: they are read as stored, untilted, along their normal.
    bool isReformat = false;
    /// The corner of the first image, where the images lie at one place: each is placed as if its corner were
    /// this one, so that corners that differ within the plane give one table position.
    std::optional<Vec3d> oneCorner;
};

/// From the plane alone, as a series whose slices lie `depth` millimetres apart from first to last,
/// with pixels of `pixelSize` millimetres; `sliceAxis` is the patient axis along which they follow.
[[nodiscard]] PlaneLean LeanOfPlane(Vec3d right, Vec3d down, int sliceAxis, double depth, double pixelSize);

/// How a series of images whose planes are given is stacked; `image` is one of them as stored, which gives
/// the pixel size. Where the corners lie apart along the normal, the step between them decides: the slices
/// are sheared by its share along the image's columns (or rows) against its share along the normal, as the
/// steps of a tilted gantry along the table are, and those of a reformatted stack along its own normal are
/// not; a step that leans further from the normal than 45 degrees is refused. Corners that differ only
/// within the plane place the images at one place. Otherwise the plane decides, as it leans against the
/// table, and the sign of its tilt is that of a location rising along the slice axis. Either way a shear or
/// a depth less than a tenth of a pixel over the whole stack is rounding in the directions or the corners,
/// and none; a stack of one slice (or of slices at one place) counts as deep as the image is wide, and
/// one whose plane leans both ways is a reformat (`isReformat`). Images that their corners place, all at
/// one place while their locations differ, are refused: they cannot be told apart.
[[nodiscard]] PlaneLean LeanOfSeries(std::span<const ImagePlane> planes, const MImageInfo& image);

/// The table position of an image so stacked, in millimetres. Of an image that its corner places: along
/// the step of the corners where they tell it, otherwise along the table when the stack is tilted and along
/// the normal when it is not. Of any other image: its location.
[[nodiscard]] double PositionInSeries(const ImagePlane& plane, const PlaneLean& lean);

/// Gives the images of one series, which share width, height and pixel size, the lean of their series,
/// and says in the import's message list when a tilt tag disagrees with its tilt. Readers without planes
/// are left as they are. The refusal of `LeanOfSeries`, empty when the series can be stacked.
[[nodiscard]] std::string StackSeries(std::span<MImageReader* const> readers);

/// Says in the import's message list when a tilt tag disagrees with the plane's tilt, in size or in sign.
/// The two share one sign: the tag's is what a series without a plane is corrected by.
void ReportTiltTag(const std::optional<double>& tag, double planeTilt);

/// Fills `image` through `readStored`, which reads the image as stored, with its rows as columns. False
/// when that fails.
[[nodiscard]] bool ReadTransposed(MImageBuffer16& image,
                                  const std::function<bool(MImageBuffer16& stored)>& readStored);
