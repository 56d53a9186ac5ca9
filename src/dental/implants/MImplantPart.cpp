/*
 * Keeps the two ends and the colour of a part and rebuilds its mesh when the ends change.
 */
#include "dental/implants/MImplantPart.h"

#include "dental/implants/ConeMesh.h"

// Builds no mesh, because GetRadius is pure virtual until the derived class is constructed; the
// derived constructor has to do that.
MImplantPart::MImplantPart(NumberedName name, IVColor activeColour, IVColor inactiveColour)
    : m_activeColour(activeColour)
    , m_inactiveColour(inactiveColour)
{
    SetKindMask(DrawPass::None);
    ProposeName(name);
    SetActive(true);
}

void MImplantPart::SetActive(bool active)
{
    m_active = active;
    SetColour(active ? m_activeColour : m_inactiveColour);
}

void MImplantPart::SetEnds(Vec3f base, Vec3f tip)
{
    m_base = base;
    m_tip = tip;
    Rebuild(kAccuracy);
}

void MImplantPart::Rebuild(float accuracy)
{
    // Equal radii at both ends turn the cone into a cylinder.
    BuildConeMesh(GetMesh(), {m_tip, GetRadius()}, {m_base, GetRadius()}, accuracy);
    SyncMemberAxes();
}

void MImplantPart::ApplyTransform(const MTransform& transform)
{
    // A part that has suppliers ignores the transform.
    if (GetSuppliers().empty())
        SetEnds(transform.Apply(m_base), transform.Apply(m_tip));
}
