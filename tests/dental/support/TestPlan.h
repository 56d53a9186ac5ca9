#pragma once

#include "dental/ReformatSettings.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "scene/base/IVAxisOrient.h"

/// A panoramic curve that takes its reslice sets with it when it goes, and puts back the reformat settings.
class TestCurve {
public:
    explicit TestCurve(std::vector<Vec3f> points = {});
    /// The narrow automatic curve of a square image.
    explicit TestCurve(float imageSize, const IVAxis& axis = IVAxis());
    TestCurve(const TestCurve&) = delete;
    TestCurve& operator=(const TestCurve&) = delete;
    ~TestCurve();

    IVDentalPolyline& operator*() const { return *curve; }
    IVDentalPolyline* operator->() const { return curve.Get(); }

    /// The set that Reformat() has made.
    IVResliceSetReformat& Reformat();
    IVResliceSetMultiPanoramic& BuildPanoramas();

    MRefHandle<IVDentalPolyline> curve = MakeRef<IVDentalPolyline>();

private:
    ReformatSettings m_settings = ReformatSettings::Current();
};

/// Tapered from 4.2 to 3 mm and 13 mm long, with a 5 mm abutment.
[[nodiscard]] MRefHandle<IVCylImplant> MakeImplant(Vec3f p1, Vec3f p2, float angulation = 0);

/// The axis of the planning objects in a scene whose image starts at the origin: millimetres, with y along
/// the rows of the image files.
[[nodiscard]] IVAxisOrient MakePlanningAxis(float imageHeight);
