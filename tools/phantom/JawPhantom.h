#pragma once

#include "core/geometry/Vec.h"

#include <vector>

/// The true geometry of a synthetic lower jaw, in DICOM patient coordinates: millimetres, with x towards
/// the patient's left, y towards the back and z towards the top of the head. It fits into x and y from -64
/// to 64 and z from 0 to 80, and it is off-centre and asymmetric, so that a mirror shows.
class JawPhantom {
public:
    enum class Side { Right = -1, Left = 1 };

    /// A place relative to the middle line of the jaw, seen from above.
    struct ArchPosition {
        /// The distance along that line from the chin; positive on the patient's left.
        double along = 0;
        /// The distance from that line; positive towards cheek and lip.
        double outward = 0;
    };

    // Hounsfield units.
    static constexpr double kAir = -1000;
    static constexpr double kSoftTissue = 40;
    static constexpr double kCorticalBone = 1350;
    static constexpr double kDentine = 1700;
    static constexpr double kEnamel = 2700;
    static constexpr double kMarkerDensity = 3000;
    static constexpr int kBoneThreshold = 226;

    /// The bone between its base and its crest, below the teeth.
    static constexpr double kBaseHeight = 10;
    static constexpr double kCrestHeight = 38;
    static constexpr double kBodyHalfWidth = 6;
    static constexpr double kArchHalfLength = 95;
    /// The middle of the gap that the left first molar has left.
    static constexpr double kGapAlong = 37.9;
    static constexpr double kCanalRadius = 1.5;
    /// A ball in the left cheek, clear of the bone.
    static constexpr Vec3d kMarkerCentre{43, -14, 30};
    static constexpr double kMarkerRadius = 3;

    [[nodiscard]] static Vec3d ArchPoint(ArchPosition position, double z);
    [[nodiscard]] static ArchPosition Locate(Vec2d point);
    /// The centre of a nerve canal, for distances along the arch from 22 (at the chin) to 82.
    [[nodiscard]] static Vec3d CanalPoint(Side side, double distanceAlong);

    /// What stays the same along a vertical line.
    class Column {
    public:
        explicit Column(Vec2d position);
        /// The density without noise. Edges are blurred over `blur` millimetres, as a voxel would.
        [[nodiscard]] double DensityAt(double z, double blur) const;

    private:
        [[nodiscard]] double BlendJaw(double density, double z, double blur) const;
        [[nodiscard]] double BlendTooth(double density, double z, double blur) const;

        Vec2d m_position;
        ArchPosition m_arch;
        double m_skinDistance;
        double m_halfWidth;
        double m_bottom;
        double m_top;
        double m_topSteepness;
        double m_canalOutward;
        double m_canalHeight;
        /// Of the nearest tooth; the width is 0 where there is none.
        double m_toothOffset = 0;
        double m_toothWidth = 0;
    };
};
