#pragma once

/// What an MUpdateInfo says. p0, p1, ... are its parameter slots; they hold integers unless stated.
enum class NoticeCode {
    None = 0,
    /// p0: 1 = store it in the project; p1, p2: lower and upper grey value.
    GreyWindowChanged = 3,
    /// Sub-code: ThresholdStep. p0, p1: lower and upper grey value; on Cancel p2: 1 = it had been
    /// thresholded.
    MaskThresholds = 4,
    /// Sub-code: MaskChange. p0: the mask volume's body; p1: the mask's index, but for Created 1 asks for a
    /// new mask with its default thresholds and 0 reports one that an operation has filled.
    MaskTableChanged = 7,
    /// The project is about to be closed or reorganised: let go of it.
    ProjectClosing = 8,
    /// p0: the mask volume's body, whose table holds the new settings.
    RegionGrowSettings = 9,
    /// p0: the mask volume's body; p1, p2, p3 (float): column, row and logical slice; p4: the view's
    /// orientation.
    RegionGrowSeed = 10,
    /// Sub-code: BrushChange bits. p0: 1 circle, 0 square; p1, p2: width and height; p3: height follows
    /// width; p4: 0 draw, 1 erase, 2 threshold; p5: the mask.
    BrushChanged = 11,
    /// A tool has edited mask planes. Only sub-code 0 marks the document modified.
    DataModified = 12,
    /// Sub-code: ObjectRole. p0: the scene object; p1: its display parameter, or null.
    ObjectAdded = 13,
    /// Sub-code: ProfileDialogStep.
    ProfileDialog = 14,
    ToggleDrawErase = 15,
    /// Sub-code: ObjectChange. p0: the object.
    ObjectChanged = 16,
    /// p0: the object.
    ObjectDeleted = 18,
    /// p0: the image-slice object; p1: the other object.
    ImageLinked = 19,
    /// Sub-code: the OverlayBit.
    OverlayToggled = 20,
    /// Sub-code: DisplayModeChange bits. p0: shading mode; p1: mask display mode.
    DisplayModes2D = 21,
    /// Sub-code: GantryTiltStep. p0 (float): the tilt in degrees.
    GantryTilt = 22,
    /// p0: the view's rotation data.
    ViewRotated = 23,
    /// p0 (data): the new orientation code.
    OrientationChanged = 24,
    /// p0: the mask volume's body, whose table holds the new settings.
    CavityFillSettings = 25,
    /// The parameters of RegionGrowSeed.
    CavityFillSeed = 26,
    /// p0: 1 = a 3D view is active; p1: transparency; p2: depth shading; p3 (data): a new background colour.
    DisplayOptions3D = 27,
    /// p0, p1: the lowest and highest grey value of the data set.
    ProjectDataRange = 29,
    /// p0: 1 left, 2 right, 3 top, 4 bottom, 5 front, 6 back.
    StandardView = 30,
    /// p0: the body of the project's CAD object index.
    ProjectOpened = 31,
    /// p0: the object; p1: 1 visible, 0 hidden.
    ObjectVisibility = 32,
    /// p0, p1: the lowest and highest grey value that the loaded images can show.
    GreyRangeChanged = 33,
};

enum class ThresholdStep { Preview = 0, Apply = 1, Cancel = 2 };

enum class MaskChange {
    Created = 1,
    ThresholdsEdited = 2,
    SelectionChanged = 3,
    DisplayChanged = 4,
    MadeCurrent = 5,
    Deleted = 6,
    Cleared = 8,
};

enum class BrushChange { Shape = 1, Mode = 2, Both = 3 };

enum class ObjectRole { Ordinary = 0, FixturePart = 4 };

enum class ProfileDialogStep { Show = 0, Closed = 2 };

enum class ObjectChange {
    Any = 0,
    /// Of a panoramic curve. p1: the point's index.
    CurvePointMoved = 1,
    /// p1 (data): the MTransform that was applied to its points.
    CurveMoved = 2,
    CurveReshaped = 3,
};

enum class OverlayBit { TablePosition = 1, Orientation = 2, SliceIndicators = 4 };

enum class DisplayModeChange { Shading = 1, Masks = 2, Both = 3 };

enum class GantryTiltStep { ShowDialog = 0, Preview = 1, Accept = 2 };
