#pragma once

#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "shell/support/Workstation.h"

MATCHER_P2(IsNear, expected, tolerance, "")
{
    *result_listener << "is " << arg.x << ", " << arg.y << ", " << arg.z << " instead of " << expected.x
                     << ", " << expected.y << ", " << expected.z;
    return Length(arg - expected) <= tolerance;
}

/// Points are in the millimetres of the planning objects.
class Planning : public Workstation {
protected:
    /// Of 128 x 128 x 20 mm, empty but for what `grey` says.
    void OpenPlainScan(TestScan::GreyFunction grey = {}, const std::string& patient = "Test^Patient");
    /// The automatic curve with its apex at (64, 42.67).
    void AddNarrowCurve();

    [[nodiscard]] QPoint At(ViewKind pane, Vec3f point, int cell = -1)
    {
        return PixelAt(pane, point, &Doc().GetObjectAxis(), cell);
    }
    /// Shows the cross-section of the curve that lies nearest to the point.
    void ShowCrossSectionAt(Vec3f point)
    {
        const IVDentalPolyline& curve = Get<IVDentalPolyline>();
        const float along = curve.GetArcLength(*curve.FindNearestSegment(point.XY()));
        Pane(ViewKind::CrossSections)
            .ScrollToSliceIndex(RoundTo(along / curve.GetCrossSectionDistance()), true);
    }
    /// Left clicks, and a right click on the last.
    void ClickPolyline(ViewKind pane, const std::vector<Vec3f>& points);
    /// Draws the panoramic curve through the points on the axial slice by hand, and reformats along it.
    void DrawCurveThrough(const std::vector<Vec3f>& arch);
    /// Draws a nerve with a click on each point, in the cross-section that lies nearest to it.
    void ClickNerve(const std::vector<Vec3f>& canal);
    /// Draws an implant down from its top in the cross-section there, with the properties that are proposed.
    IVCylImplant& PlaceImplant(Vec3f top);

    template <class T>
    [[nodiscard]] T& Get(size_t index = 0) const
    {
        return *All<T>().at(index);
    }

    [[nodiscard]] QTreeWidget& List(BrowserPage page, int index = 0)
    {
        return Find<QTreeWidget>(Page(page), {}, index);
    }
    void SelectImplants(const std::vector<int>& rows);
    void Automatic(const QString& item);
    static void WillAnswer(Answer answer) { Sandbox::Current().answers.push_back(answer); }
};
