/*
 * Fills a set with cross-sections of a curve, either the whole series or single ones at a point or
 * an implant. Each way links the set to the curve before it adds members, and AddChildren later
 * needs that link to create the neighbours of a lone cross-section.
 */
#include "dental/reslices/IVResliceSetReformat.h"

#include "dental/curve/IVDentalPolyline.h"

M_REGISTER_PERSISTENT(IVResliceSetReformat, "RESSRF", 2, 0, IVResliceSet);

void IVResliceSetReformat::FillAlongCurve(IVDentalPolyline& curve)
{
    DependOn(curve);
    for (const MRefHandle<IVReslice>& crossSection : curve.CreateCrossSections())
        AddMember(crossSection);
    SetName(Sprintf("Reformat on %s", curve.GetName().c_str()));
}

void IVResliceSetReformat::CreateAtPoint(IVDentalPolyline& curve, Vec3f point, int segment)
{
    const auto crossSection = MakeRef<IVReslice>();
    curve.PlaceResliceAtPoint(*crossSection, point, segment);
    AddCrossSection(curve, crossSection);
}

bool IVResliceSetReformat::CreateAtImplant(IVDentalPolyline& curve, IVCylImplant& implant)
{
    const auto crossSection = MakeRef<IVReslice>();
    // The reslice is placed before the set is touched, so a refusal leaves links and name
    // unchanged.
    if (!curve.PlaceResliceAtImplant(*crossSection, implant))
        return false;
    AddCrossSection(curve, crossSection);
    return true;
}

void IVResliceSetReformat::AddCrossSection(IVDentalPolyline& curve, const MRefHandle<IVReslice>& crossSection)
{
    // From the second cross-section on the same curve this does nothing, so calls can be repeated.
    DependOn(curve);
    AddMember(crossSection);
    SetName(Sprintf("Reformat in %s on %s", crossSection->GetName().c_str(), curve.GetName().c_str()));
}

bool IVResliceSetReformat::AddChildren()
{
    const auto* const curve = GetSupplier<IVDentalPolyline>(0);
    // The counted handle keeps the parent alive while AddMember() below unlinks it and links it
    // again.
    const MRefHandle<IVReslice> parent = GetReslice(0);
    if (!curve || !parent || GetMemberCount() != 1)
        return false;
    const IVDentalPolyline::Children children = curve->CreateChildCrossSections(*parent);
    for (const MRefHandle<IVReslice>& child : children.before)
        AddMember(child);
    // The parent is already a member, so this moves it to the end. With a and b before and c
    // after, the order goes from P, a, b to a, b, P and then to a, b, P, c.
    AddMember(parent);
    for (const MRefHandle<IVReslice>& child : children.after)
        AddMember(child);
    return true;
}

bool IVResliceSetReformat::WriteData(MFileStream&) const
{
    return true;
}

bool IVResliceSetReformat::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}
