/*
 * Builds dental planning objects for tests: a curve that cleans up after itself, an implant and an
 * axis. The reslice sets are made from the curve on demand and stay attached to it, so the
 * references handed out must not outlive the TestCurve.
 */
#include "dental/support/TestPlan.h"

#include "scene/notices/ObjectNotices.h"

TestCurve::TestCurve(std::vector<Vec3f> points)
{
    curve->SetPoints(std::move(points));
}

TestCurve::TestCurve(float imageSize, const IVAxis& axis)
{
    curve->SetNarrowParabola(imageSize, imageSize, axis);
}

TestCurve::~TestCurve()
{
    MUpdateDeleteTreeItem(nullptr, nullptr, curve).Send();
    ReformatSettings::Current() = m_settings;
}

IVResliceSetReformat& TestCurve::Reformat()
{
    curve->Reformat(nullptr, nullptr);
    // The newest dependant is taken to be the set just made, so nothing else may attach itself
    // between these two lines.
    return *curve->GetDependants().back().As<IVResliceSetReformat>();
}

IVResliceSetMultiPanoramic& TestCurve::BuildPanoramas()
{
    MakeRef<IVResliceSetMultiPanoramic>()->Build(*curve);
    return *curve->GetMultiPanoramicSet();
}

MRefHandle<IVCylImplant> MakeImplant(Vec3f p1, Vec3f p2, float angulation)
{
    auto implant = MakeRef<IVCylImplant>();
    implant->SetSpecs(
        {{"Acme", "Taper", 4.2f, 3, 13}, {"Acme", "Post", 4, 5, angulation}, {"Acme", "Cap", 3, 2}});
    implant->SetPoints(p1, p2);
    return implant;
}

IVAxisOrient MakePlanningAxis(float imageHeight)
{
    IVAxisOrient axis;
    axis.SetOrientation("RAB");
    axis.PlacePoint({0, imageHeight, 0}, {});
    return axis;
}
