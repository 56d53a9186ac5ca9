/*
 * Gives an abutment its dimensions and works out where its tip lies. SetSpec rebuilds the mesh
 * between the present ends, so a new diameter shows at once, while a new length or angulation
 * counts only when PlaceAlong or PlaceAngled next computes the tip and hands it to SetEnds.
 */
#include "dental/implants/MAbutment.h"

#include "core/object/NameCounters.h"
#include "dental/PlanningColours.h"

M_REGISTER_CLASS(IVParAbutment, IVParSTLBased);
M_REGISTER_PERSISTENT(MAbutment, "IVABUT", 1, 0, IVSTLBased);

namespace {

constexpr float kDefaultDiameter = 3.75f;
/// Shorter than the library's default entry.
constexpr float kDefaultLength = 3;

} // namespace

MAbutment::MAbutment()
    : MImplantPart({"A%lu", NameCounter::Abutment}, AbutmentColorActive, AbutmentColorInactive)
{
    ResetDefaults();
}

void MAbutment::ResetDefaults()
{
    m_turnAngle = 0;
    SetActive(true);
    SetVisible(true);
    SetSpec({m_spec.GetBrand(), m_spec.GetType(), kDefaultDiameter, kDefaultLength, 0});
}

// Takes over neither the ends nor the name, so the copy stays where it is until it is placed.
void MAbutment::CopyValuesFrom(const MAbutment& other)
{
    m_turnAngle = other.m_turnAngle;
    SetActive(other.IsActive());
    SetVisible(other.IsVisible());
    SetSpec(other.m_spec);
}

void MAbutment::SetSpec(const CAbutmentSpec& spec)
{
    m_spec = spec;
    Rebuild(kAccuracy);
}

void MAbutment::PlaceAlong(Vec3f p1, Vec3f p2)
{
    // p1 - p2 points out of the fixture, so the post continues its line beyond p1.
    SetEnds(p1, p1 + m_spec.GetLength() * Normalized(p1 - p2));
}

void MAbutment::PlaceAngled(Vec3f p1, float implantTurnAngle, MTiltAngles tilt, float directionSign)
{
    // The frame's axis runs from p1 into the fixture, hence the subtraction below. With no tilt,
    // both turn angles 0, sign +1, length 5 and angulation 30, towardsFixture is (0, 0.5, 0.87)
    // and the tip lies at p1 + (0, -2.5, -4.33).
    const MTiltAngles::Frame frame = tilt.GetFrame(implantTurnAngle, directionSign);
    const double angulation = m_spec.GetAngulation() * kRadiansPerDegree;
    const double turn = m_turnAngle * kRadiansPerDegree;
    const Vec3d side = std::cos(turn) * frame.buccoLingual + std::sin(turn) * frame.mesioDistal;
    const Vec3d towardsFixture = std::cos(angulation) * frame.axis + std::sin(angulation) * side;
    SetEnds(p1, p1 - m_spec.GetLength() * towardsFixture.As<float>());
}

bool MAbutment::WriteData(MFileStream& stream) const
{
    // Adds no field of this class, and ReadData expects none; the two must change together.
    return IVSTLBased::WriteData(stream);
}

bool MAbutment::ReadData(MFileStream& stream, MChunkVersion stored)
{
    return IVSTLBased::ReadData(stream, stored);
}
