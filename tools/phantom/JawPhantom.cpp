/*
 * Computes the density of a synthetic jaw at a point from distance formulas, with no stored
 * volume. Locate turns x and y into a place along and across the curved middle line, and ArchPoint
 * goes back. A Column does that once and keeps what does not depend on z; DensityAt then lays soft
 * tissue, jaw, tooth and marker over air, so a later layer replaces an earlier one where they
 * overlap.
 */
#include "phantom/JawPhantom.h"

#include <span>

// Shapes are signed distances: negative inside, in millimetres near the surface.

namespace {

// The middle line is a circular front with two straight ends.
constexpr Vec2d kFrontCentre{2, -19};
constexpr double kFrontRadius = 22;
constexpr double kFrontAngle = 70 * kRadiansPerDegree;
// The arc ends 22 * 1.2217 = 26.9 mm from the chin, where the straight ends begin.
constexpr double kFrontLength = kFrontRadius * kFrontAngle;

constexpr double kCortexThickness = 1.8;
constexpr double kEdgeRounding = 3;
constexpr double kCanalWall = 0.5;
constexpr double kCanalFrom = 21;
constexpr double kCanalTo = 83;
constexpr double kMarrow = 70;
constexpr double kTrabecula = 620;

// From the chin outwards. The first five add up to 32.3, so the middle of the sixth is at 32.3 +
// 5.6 = 37.9. That has to stay within 1 mm of kGapAlong, or the gap closes.
constexpr double kToothWidths[] = {5.4, 5.9, 6.9, 7.0, 7.1, 11.2, 10.7};
constexpr double kRootTip = 25;
constexpr double kCrownMiddle = 43.5;
constexpr double kCrownHalfHeight = 4.8;

/// A value at a distance along the arch.
struct Knot {
    double along;
    double value;
};

constexpr Knot kTopLine[] = {{56, JawPhantom::kCrestHeight}, {71, 68}, {80, 58}, {90, 73}};
constexpr Knot kBottomLine[] = {{68, JawPhantom::kBaseHeight}, {110, 34}};
constexpr Knot kHalfWidths[] = {{55, JawPhantom::kBodyHalfWidth}, {72, 3.4}, {84, 3.4}, {92, 4.6}};
constexpr Knot kCanalHeights[] = {{21, 22}, {32, 18.5}, {48, 18.5}, {92, 46}};
constexpr Knot kCanalOffsets[] = {{19, 8}, {31, 0}, {72, 0}, {86, -6}};

// Knots must ascend and there must be at least one. The value stays level before the first and
// after the last. The eased t is flat at both knots, so pieces join without a kink: kTopLine at
// 63.5 has t = 0.5 and gives 53.
double Interpolate(std::span<const Knot> knots, double along)
{
    for (size_t i = 1; i < knots.size(); ++i) {
        if (along < knots[i].along) {
            const double t =
                std::max(along - knots[i - 1].along, 0.0) / (knots[i].along - knots[i - 1].along);
            return std::lerp(knots[i - 1].value, knots[i].value, t * t * (3 - 2 * t));
        }
    }
    return knots.back().value;
}

// Half of each at distance 0, all `inside` from -blur / 2 and all `outside` from blur / 2. `blur`
// must be above zero.
double Blend(double outside, double inside, double distance, double blur)
{
    return outside + (inside - outside) * std::clamp(0.5 - distance / blur, 0.0, 1.0);
}

/// The intersection of three half spaces, with its edges rounded off.
double RoundedCorner(Vec3d distances, double radius)
{
    // Shrinking by the radius and growing again keeps the flat faces and rounds the edges. With
    // radius 3, {0, -10, -10} still gives 0, but the sharp edge {0, 0, -10} gives 4.24 - 3 = 1.24,
    // which is outside.
    const Vec3d grown = distances + Vec3d{radius, radius, radius};
    const Vec3d outside{std::max(grown.x, 0.0), std::max(grown.y, 0.0), std::max(grown.z, 0.0)};
    return Length(outside) + std::min(std::max({grown.x, grown.y, grown.z}), 0.0) - radius;
}

double EllipseDistance(Vec2d offset, Vec2d radii)
{
    return (Length(Vec2d{offset.x / radii.x, offset.y / radii.y}) - 1) * std::min(radii.x, radii.y);
}

/// A warped sponge with pores of about a millimetre.
double SpongyDensity(Vec3d point)
{
    const Vec3d p =
        point * 3.1 + Vec3d{std::sin(point.z * 0.9), std::sin(point.x * 0.7), std::sin(point.y * 1.1)} * 1.6;
    const double wave =
        std::sin(p.x) * std::cos(p.y) + std::sin(p.y) * std::cos(p.z) + std::sin(p.z) * std::cos(p.x);
    // This blur is in units of the wave, not millimetres: pure marrow up to -0.25, pure trabecula
    // from 0.95.
    return Blend(kMarrow, kTrabecula, 0.35 - wave, 1.2);
}

} // namespace

Vec3d JawPhantom::ArchPoint(ArchPosition position, double z)
{
    const double distance = std::abs(position.along);
    const double angle = std::min(distance, kFrontLength) / kFrontRadius;
    const Vec2d outward{std::sin(angle), -std::cos(angle)};
    const Vec2d ahead{-outward.y, outward.x};
    const Vec2d offset =
        outward * (kFrontRadius + position.outward) + ahead * std::max(distance - kFrontLength, 0.0);
    return {kFrontCentre.x + (position.along < 0 ? -offset.x : offset.x), kFrontCentre.y + offset.y, z};
}

JawPhantom::ArchPosition JawPhantom::Locate(Vec2d point)
{
    const Vec2d offset{std::abs(point.x - kFrontCentre.x), point.y - kFrontCentre.y};
    const double angle = std::min(std::atan2(offset.x, -offset.y), kFrontAngle);
    const Vec2d outward{std::sin(angle), -std::cos(angle)};
    // On the arc `outward` points along the offset, so the cross product is 0. Past it the angle
    // is held at 70 degrees and the product is the length along the straight end.
    const double distance = angle * kFrontRadius + Cross(outward, offset);
    return {std::copysign(distance, point.x - kFrontCentre.x), Dot(outward, offset) - kFrontRadius};
}

Vec3d JawPhantom::CanalPoint(Side side, double distanceAlong)
{
    return ArchPoint({static_cast<int>(side) * distanceAlong, Interpolate(kCanalOffsets, distanceAlong)},
                     Interpolate(kCanalHeights, distanceAlong));
}

JawPhantom::Column::Column(Vec2d position)
    : m_position(position)
    , m_arch(Locate(position))
{
    const double head = EllipseDistance(position - Vec2d{2, 6}, {57, 62});
    const double airway = EllipseDistance(position - Vec2d{2, 34}, {11, 6});
    // The maximum intersects shapes and a negated distance cuts one out: the head without the
    // airway, ending flat at y = 61.
    m_skinDistance = std::max({head, -airway, position.y - 61});

    const double along = std::abs(m_arch.along);
    m_halfWidth = Interpolate(kHalfWidths, along);
    m_bottom = Interpolate(kBottomLine, along);
    m_top = Interpolate(kTopLine, along);
    // Dividing a height above the sloping top by this gives the distance at right angles to it: at
    // a slope of 1, 1.41 mm above is 1 mm away.
    m_topSteepness = std::hypot(1, Interpolate(kTopLine, along + 0.5) - Interpolate(kTopLine, along - 0.5));
    m_canalOutward = Interpolate(kCanalOffsets, along);
    m_canalHeight = Interpolate(kCanalHeights, along);

    double start = 0;
    for (const double width : kToothWidths) {
        const double middle = start + width / 2;
        const bool missing = m_arch.along > 0 && std::abs(middle - kGapAlong) < 1;
        if (std::abs(along - middle) <= width / 2 && !missing) {
            m_toothOffset = along - middle;
            m_toothWidth = width;
        }
        start += width;
    }
}

double JawPhantom::Column::DensityAt(double z, double blur) const
{
    double density = Blend(kAir, kSoftTissue, m_skinDistance, blur);
    // Skipping the rest loses no tooth: the deepest crown reaches 1.2 + 0.34 * 11.2 = 5.0 mm to
    // either side, within the half width of 6 there. The jaw comes first, so that roots replace
    // bone.
    if (std::abs(m_arch.outward) < m_halfWidth + blur)
        density = BlendTooth(BlendJaw(density, z, blur), z, blur);
    if (std::abs(m_position.x - kMarkerCentre.x) < kMarkerRadius + blur) {
        const double marker = Length(Vec3d{m_position.x, m_position.y, z} - kMarkerCentre) - kMarkerRadius;
        density = Blend(density, kMarkerDensity, marker, blur);
    }
    return density;
}

double JawPhantom::Column::BlendJaw(double density, double z, double blur) const
{
    const double along = std::abs(m_arch.along);
    const double vertical = std::max(m_bottom - z, (z - m_top) / m_topSteepness);
    const double surface = RoundedCorner(
        {std::abs(m_arch.outward) - m_halfWidth, vertical, along - kArchHalfLength}, kEdgeRounding);
    if (surface > blur)
        return density;

    double bone = Blend(kCorticalBone, SpongyDensity({m_position.x, m_position.y, z}),
                        surface + kCortexThickness, blur);
    // Zero between the ends of the canal. Beyond them it adds to the distance, which closes the
    // canal with a round cap.
    const double beyondEnds = std::max({kCanalFrom - along, along - kCanalTo, 0.0});
    const double canal =
        Length(Vec3d{m_arch.outward - m_canalOutward, z - m_canalHeight, beyondEnds}) - kCanalRadius;
    // The wall is laid out to 2 mm from the centre, then soft tissue replaces its inner 1.5 mm.
    bone = Blend(Blend(bone, kCorticalBone * 0.7, canal - kCanalWall, blur), kSoftTissue, canal, blur);
    return Blend(density, bone, surface, blur);
}

double JawPhantom::Column::BlendTooth(double density, double z, double blur) const
{
    if (m_toothWidth == 0 || z < kRootTip - blur)
        return density;

    const double halfWidth = m_toothWidth / 2 - 0.15;
    const double halfDepth = 1.2 + 0.34 * m_toothWidth;
    // A molar has two roots, and cusps.
    const bool molar = m_toothWidth > 10;
    // Folding the offset at the middle of the tooth gives two mirrored roots, 2.3 mm to either
    // side.
    const double rootOffset = molar ? std::abs(m_toothOffset) - 2.3 : m_toothOffset;
    // From 0.6 mm at the tip to 2.4 mm at the crest. The clamp also keeps the square root from a
    // negative number below the tip.
    const double rootRadius =
        0.6 + 1.8 * std::sqrt(std::clamp((z - kRootTip) / (kCrestHeight - kRootTip), 0.0, 1.0));
    const double fromRootAxis = std::hypot(rootOffset, m_arch.outward * 0.8);
    const double root = std::max({fromRootAxis - rootRadius, kRootTip - z, z - kCrownMiddle});

    // Two crossing furrows lower the top by up to 0.7 + 0.9 = 1.6 mm in the centre and leave the
    // corners standing as cusps.
    const double groove = molar ? 0.7 * std::exp(-m_toothOffset * m_toothOffset)
                                      + 0.9 * std::exp(-m_arch.outward * m_arch.outward / 2)
                                : 0;
    const double vertical = std::max(kCrownMiddle - z, z + groove - kCrownMiddle) - kCrownHalfHeight;
    const double crown =
        RoundedCorner({std::abs(m_toothOffset) - halfWidth, std::abs(m_arch.outward) - halfDepth, vertical},
                      halfDepth * 0.7);
    const double pulp = std::max({fromRootAxis - rootRadius * 0.28, kRootTip + 2 - z, z - kCrownMiddle});

    density = Blend(density, kEnamel, crown, blur);
    // The minimum joins the root to the crown's core, 1.1 mm below its surface. Enamel must be
    // laid first, so that a shell of it remains.
    density = Blend(density, kDentine, std::min(root, crown + 1.1), blur);
    return Blend(density, kSoftTissue + 60, pulp, blur);
}
