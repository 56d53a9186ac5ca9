/*
 * Keeps the parts of a planned implant consistent: the fixture mesh, the abutment on p1 and the
 * restorative space beyond the abutment. Changes to the points, the fixture or the specification
 * end in SetPoints, which rebuilds the mesh and then places the attachments. Whatever that
 * placement depends on, such as the turn angles and the attachment sizes, therefore has to be set
 * before it. ApplyActive and ApplyVisible change the state silently, while SetActive and
 * SetVisible also send a notice.
 */
#include "dental/implants/IVCylImplant.h"

#include "core/geometry/Angles.h"
#include "core/notices/MUpdateInfo.h"
#include "core/object/NameCounters.h"
#include "dental/PlanningColours.h"
#include "dental/implants/ConeMesh.h"

M_REGISTER_CLASS(IVParCylImplant, IVParSTLBased);
M_REGISTER_PERSISTENT(IVCylImplant, "IVCYL", 1, 6, IVSTLBased);

namespace {

/// Of the top radius.
constexpr float kChordTolerance = 0.025f;
constexpr int kTeethPerQuadrant = 7;

/// The tens of a tooth position are its quadrant, and the units count from the middle of the arch.
int GetArchPosition(int toothPosition)
{
    const int quadrant = toothPosition / 10;
    const int tooth = toothPosition % 10;
    if (quadrant < 1 || quadrant > 4 || tooth < 1 || tooth > kTeethPerQuadrant)
        return 0;
    const bool onTheRight = quadrant == 1 || quadrant == 4;
    return onTheRight ? kTeethPerQuadrant + 1 - tooth : kTeethPerQuadrant + tooth;
}

} // namespace

IVCylImplant::IVCylImplant()
{
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
    ProposeName({"%lu", NameCounter::Implant});
    SetColour(ImplantColorActive);
    SetBackColour(ImplantColorActive);
}

void IVCylImplant::SetPoints(Vec3f p1, Vec3f p2)
{
    m_p1 = p1;
    m_p2 = p2;
    BuildMesh();
    UpdateAttachments();
}

void IVCylImplant::MoveTo(Vec3f p1)
{
    SetPoints(p1, m_p2 + (p1 - m_p1));
}

std::optional<Vec3f> IVCylImplant::GetAxisDirection() const
{
    return m_p1 == m_p2 ? std::nullopt : std::optional(Normalized(m_p2 - m_p1));
}

Vec3f IVCylImplant::GetEndPoint() const
{
    // p2 lends only its direction: with p1 at z 0, p2 at z -20 and a length of 10 the end lies at
    // z -10.
    return m_p1 + m_fixture.GetLength() * Normalized(m_p2 - m_p1);
}

void IVCylImplant::SetTurnAngle(float turnAngle)
{
    m_turnAngle = turnAngle;
    UpdateAttachments();
}

std::optional<MTiltAngles> IVCylImplant::ComputeAngles() const
{
    if (!m_turnAngle || m_fixture.GetLength() == 0)
        return std::nullopt;
    return MTiltAngles::Of(m_p2 - m_p1, *m_turnAngle);
}

void IVCylImplant::SetOrientation(float turnAngle, MTiltAngles tilt)
{
    // The direction sign is read from the old points, before SetPoints replaces them. Afterwards
    // p2 lies exactly one fixture length from p1, whatever its distance was.
    const Vec3f axis = tilt.GetFrame(turnAngle, GetDirectionSign()).axis.As<float>();
    SetPoints(m_p1, m_p1 + m_fixture.GetLength() * axis);
}

void IVCylImplant::SetFixture(const CFixtureSpec& fixture)
{
    m_fixture = fixture;
    // The same points again, for the mesh and the attachments to follow the new sizes.
    SetPoints(m_p1, m_p2);
}

MImplantSpecs IVCylImplant::GetSpecs() const
{
    return {m_fixture, m_abutment.GetSpec(), m_restorativeSpace.GetSpec()};
}

void IVCylImplant::SetSpecs(const MImplantSpecs& specs)
{
    m_abutment.SetSpec(specs.abutment);
    m_restorativeSpace.SetSpec(specs.goldCylinder);
    // Last, because it rebuilds and places everything, and the attachments must have their new
    // sizes by then.
    SetFixture(specs.fixture);
}

void IVCylImplant::ResetDefaults()
{
    m_storedValue = kDefaultStoredValue;
    m_abutment.ResetDefaults();
    m_restorativeSpace.ResetDefaults();
    ApplyActive(true);
    ApplyVisible(true);
    UpdateAttachments();
}

void IVCylImplant::ResetAbutment()
{
    m_abutment.ResetDefaults();
    Reattach();
}

void IVCylImplant::ResetRestorativeSpace()
{
    m_restorativeSpace.ResetDefaults();
    Reattach();
}

void IVCylImplant::UpdateAttachments()
{
    if (const auto tilt = ComputeAngles())
        m_abutment.PlaceAngled(m_p1, *m_turnAngle, *tilt, GetDirectionSign());
    else
        m_abutment.PlaceAlong(m_p1, m_p2);
    // The space is aimed from the abutment's tip and base, so the abutment has to be in place
    // first.
    m_restorativeSpace.Aim(m_abutment.GetTip(), m_abutment.GetBase());
}

void IVCylImplant::Reattach()
{
    m_abutment.CopyAxisFrom(*this);
    m_restorativeSpace.CopyAxisFrom(*this);
    UpdateAttachments();
}

void IVCylImplant::BuildMesh()
{
    const float topRadius = m_fixture.GetTopDiameter() / 2;
    // The tolerance grows with the implant: a top diameter of 4 gives a radius of 2 and a
    // tolerance of 0.05.
    BuildConeMesh(GetMesh(), {m_p1, topRadius}, {GetEndPoint(), m_fixture.GetBottomDiameter() / 2},
                  topRadius * kChordTolerance);
    SyncMemberAxes();
}

void IVCylImplant::Rebuild(float)
{
    BuildMesh();
    Reattach();
}

void IVCylImplant::CopySpecFrom(const IVCylImplant& other)
{
    m_storedValue = other.m_storedValue;
    m_abutment.CopyValuesFrom(other.m_abutment);
    m_restorativeSpace.CopyValuesFrom(other.m_restorativeSpace);
    ApplyActive(other.m_active);
    ApplyVisible(other.IsVisible());
    SetFixture(other.m_fixture);
}

// Copies the fields only. The mesh and the attachments stay where they were until a call such as
// SetPoints rebuilds them.
void IVCylImplant::CopyPlacementFrom(const IVCylImplant& other)
{
    m_p1 = other.m_p1;
    m_p2 = other.m_p2;
    m_turnAngle = other.m_turnAngle;
    SetAxis(other.GetAxis());
}

void IVCylImplant::MirrorFrom(const IVCylImplant& other, float x)
{
    // The copied points are mirrored only at the end, by 2 * x - p.x: with the plane at 50, an x
    // of 30 becomes 70. Both turn angles change sign before that, since SetPoints places the
    // attachments with them.
    CopyPlacementFrom(other);
    CopySpecFrom(other);
    if (m_turnAngle)
        m_turnAngle = -*m_turnAngle;
    m_abutment.SetTurnAngle(0 - m_abutment.GetTurnAngle());
    SetPoints({2 * x - m_p1.x, m_p1.y, m_p1.z}, {2 * x - m_p2.x, m_p2.y, m_p2.z});
}

void IVCylImplant::ApplyTransform(const MTransform& transform)
{
    // An implant with suppliers ignores the transform.
    if (!GetSuppliers().empty())
        return;
    const Mat3f& linear = transform.GetLinear();
    if (m_turnAngle && linear != Mat3f{}) {
        // The turn angle goes through the transform as a heading in the axial plane and is read
        // back as an angle, so that the cross-section turns with the implant.
        const Vec2f heading = AngleToDirection2D(*m_turnAngle);
        const Vec3f turned = transform.ApplyToDirection({heading.x, heading.y, 0});
        m_turnAngle = VectorAngleToY({turned.x, turned.y, 0});
    }
    // The abutment turns about z, so only a mirror of the axial plane changes its sense.
    if (Cross(linear[0].XY(), linear[1].XY()) < 0)
        m_abutment.SetTurnAngle(0 - m_abutment.GetTurnAngle());
    SetPoints(transform.Apply(m_p1), transform.Apply(m_p2));
}

Box3f IVCylImplant::GetBox3D() const
{
    Box3f box = IVSTLBased::GetBox3D();
    box.Add(m_abutment.GetBox3D());
    box.Add(m_restorativeSpace.GetBox3D());
    return box;
}

float IVCylImplant::GetSortKey(SortKey key) const
{
    return key == SortKey::TopPointX ? m_p1.x : static_cast<float>(GetArchPosition(m_toothPosition));
}

void IVCylImplant::SetActive(bool active)
{
    ApplyActive(active);
    MUpdateInfo(NoticeCode::ObjectChanged).SetParamObject(0, this).Send();
}

void IVCylImplant::SetVisible(bool visible)
{
    ApplyVisible(visible);
    MUpdateInfo(NoticeCode::ObjectChanged).SetParamObject(0, this).Send();
}

void IVCylImplant::ApplyActive(bool active)
{
    // Only the front colour shows the state; the back colour stays as the constructor set it.
    m_active = active;
    SetColour(active ? ImplantColorActive : ImplantColorInactive);
    m_abutment.SetActive(active);
    m_restorativeSpace.SetActive(active);
}

void IVCylImplant::ApplyVisible(bool visible)
{
    // The base class is named on purpose: the implant's own SetVisible calls this method and would
    // recurse without end.
    IVObject::SetVisible(visible);
    m_abutment.SetVisible(visible);
    m_restorativeSpace.SetVisible(visible);
}
