/*
 * Shapes the cylinder that stands for the crown's room. SetSize changes the radius of the mesh at
 * once but leaves the ends alone; Aim then applies the length by computing a new tip.
 */
#include "dental/implants/MRestorativeSpace.h"

#include "core/object/NameCounters.h"
#include "dental/PlanningColours.h"

M_REGISTER_CLASS(IVParRestorativeSpace, IVParSTLBased);
M_REGISTER_PERSISTENT(MRestorativeSpace, "IVRSPA", 1, 0, IVSTLBased);

MRestorativeSpace::MRestorativeSpace()
    : MImplantPart({"R%lu", NameCounter::Space}, RestorativeSpaceColorActive, RestorativeSpaceColorInactive)
{
    ResetDefaults();
}

// Leaves the active state as it is.
void MRestorativeSpace::ResetDefaults()
{
    SetVisible(true);
    SetSize(kDefaultDiameter, kDefaultLength);
}

void MRestorativeSpace::SetSize(float diameter, float length)
{
    m_diameter = diameter;
    m_length = length;
    Rebuild(kAccuracy);
}

void MRestorativeSpace::Aim(Vec3f base, Vec3f behind)
{
    // With base (0, 0, 10), behind (0, 0, 4) and length 20, the tip is (0, 0, 30): only the
    // direction from `behind` counts, not its distance.
    SetEnds(base, base + m_length * Normalized(base - behind));
}

MRefHandle<IVPar> MRestorativeSpace::CreateDefaultPar() const
{
    return MakeRef<IVParRestorativeSpace>();
}

// Stores nothing beyond the base class data, which ReadData mirrors.
bool MRestorativeSpace::WriteData(MFileStream& stream) const
{
    return IVSTLBased::WriteData(stream);
}

bool MRestorativeSpace::ReadData(MFileStream& stream, MChunkVersion stored)
{
    return IVSTLBased::ReadData(stream, stored);
}
