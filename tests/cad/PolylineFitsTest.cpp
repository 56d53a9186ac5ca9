/*
 * Checks the lines and curves that CCadDocument fits to a stored polyline set, and the reasons it
 * gives when a fit makes nothing. Store scales small hand-written polylines to database units and
 * puts them into one slot, and each test then asks for a fit of that slot. The expected values
 * follow from the layer numbers and from the way Row lays out its points.
 */
#include "cad/CCadDocument.h"
#include "fitting/freeform/NurbsCurveData.h"
#include "fitting/freeform/NurbsSurfaceData.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

#include <gmock/gmock.h>

using testing::UnorderedElementsAre;

namespace {

// Database units to a millimetre: a coordinate of 5 is stored as 50000, and layer 2 lies at a
// height of 20000, which the fits return as 2.
constexpr int kUnits = 10000;

/// An index whose database holds one set, in slot 2, of these polylines in millimetres, one to a layer.
class PolylineFits : public testing::Test {
protected:
    void Store(const std::vector<std::vector<Vec2i>>& polylines)
    {
        MDynHandle database;
        ASSERT_TRUE(database.CreateByName("MLayerdBaseGlobal"));
        ASSERT_TRUE(m_index.Add(database));
        MPolylineSet set;
        set.SetLayerCount(static_cast<int>(polylines.size()));
        for (int layer = 0; layer < std::ssize(polylines); ++layer) {
            std::vector<Vec2i> points = polylines[layer];
            for (Vec2i& point : points)
                point = point * kUnits;
            MPolyLine2DRef polyline;
            polyline.New().SetPoints(points, layer * kUnits);
            set.GetLayer(layer).AddPolyline(polyline);
        }
        set.ComputeBounds();
        // StoreSet is given no slot, so the target has to be chosen first.
        ASSERT_EQ(m_index.GetPolylineDatabase()->SetTargetSlot(kSlot), kSlot);
        m_index.GetPolylineDatabase()->StoreSet(set);
    }

    static constexpr int kSlot = 2;
    CCadDocument m_index;
};

/// Five points along y = 5 + x / 2 in one layer.
std::vector<Vec2i> Row(int column)
{
    // Row(20) runs from (20, 15) to (28, 19). An even column keeps x / 2 exact, and with it the
    // points on one line.
    std::vector<Vec2i> points;
    for (int x = column; x < column + 10; x += 2)
        points.push_back({x, 5 + x / 2});
    return points;
}

} // namespace

TEST_F(PolylineFits, ALineReachesAsFarAsTheCornersOfItsSet)
{
    // Pairs on either side of y = x around (0, 0) and (4, 4): the fitted line is y = x, and the corners of
    // the box reach beyond the points along it.
    Store({{{1, -1}, {5, 3}, {2, 2}, {3, 5}, {-1, 1}}});
    // The box runs from (-1, -1) to (5, 5), while the points themselves, projected onto y = x,
    // reach only from (0, 0) to (4, 4).
    const MRefHandle<IVObject> fitted = m_index.FitLine(kSlot);
    ASSERT_TRUE(fitted);
    const auto& line = dynamic_cast<const IVLine&>(*fitted);
    const auto near = [](Vec3f expected) {
        return testing::Truly([=](Vec3f point) { return Length(point - expected) < 1e-3f; });
    };
    // A fitted line may run either way, so the order of its ends is left open.
    EXPECT_THAT((std::vector{line.GetStart(), line.GetEnd()}),
                UnorderedElementsAre(near({-1, -1, 0}), near({5, 5, 0})));
    EXPECT_TRUE(line.IsDefined());
}

TEST_F(PolylineFits, CurvesComeOnePerPolylineOrNotAtAll)
{
    const NurbsCurveData request{.close_status = CloseStatus::Open, .order = 3, .n_ctrl = 4};
    Store({Row(0), Row(20), Row(40)});
    const std::vector<MRefHandle<IVObject>> curves = m_index.FitCurves(request, kSlot);
    ASSERT_EQ(curves.size(), 3U);
    for (int i = 0; i < 3; ++i) {
        const auto& curve = dynamic_cast<const IVNurbsCurve&>(*curves[i]);
        const Vec3d first = *curve.Evaluate(curve.GetCurve().u_min);
        // The rows start 20 mm apart, so a tolerance of 0.5 still tells them from each other. The
        // height is the layer's number, as Store puts one polyline into each layer.
        EXPECT_NEAR(first.x, 20 * i, 0.5) << "in the order of the polylines";
        EXPECT_NEAR(first.z, i, 1e-3);
    }

    // Three points cannot carry four control points, and the others do not go alone.
    std::vector<Vec2i> tooShort = Row(20);
    tooShort.resize(3);
    Store({Row(0), tooShort, Row(40)});
    EXPECT_THAT(m_index.FitCurves(request, kSlot), testing::IsEmpty());
}

TEST_F(PolylineFits, AFitThatMakesNothingSaysWhy)
{
    const NurbsCurveData curve{.close_status = CloseStatus::Open, .order = 3, .n_ctrl = 4};
    NurbsSurfaceData surface;
    surface.order_u = surface.order_v = 3;
    // Here u counts across the polylines and v along them. Two polylines are too few for 3 control
    // points, and a row cut to three points is too few for 4.
    surface.n_ctrl_u = 3;
    surface.n_ctrl_v = 4;
    surface.close_status_u = CloseStatus::Open;
    std::vector<Vec2i> shortRow = Row(20);
    shortRow.resize(3);
    const struct {
        std::vector<std::vector<Vec2i>> polylines;
        // Tells whether the fit made anything, so that single objects and lists of curves can be
        // checked alike.
        std::function<bool(const CCadDocument&, std::string*)> fits;
        const char* reason;
    } kCases[] = {
        {{{{1, 1}, {4, 2}, {2, 6}}},
         [](const auto& index, auto* why) { return bool(index.FitSphere(kSlot, why)); },
         "A sphere needs at least 4 points, and the polyline set holds 3."},
        {{{{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}},
         [](const auto& index, auto* why) { return bool(index.FitLine(kSlot, why)); },
         "The 7 points of the polyline set do not determine a line"},
        {{Row(0)},
         [](const auto& index, auto* why) { return bool(index.FitCircle(kSlot, 3, why)); },
         "The polyline set has no polyline in the slice that the view shows."},
        {{Row(0), shortRow},
         [&](const auto& index, auto* why) { return !index.FitCurves(curve, kSlot, why).empty(); },
         "Polyline 2 of the set could not be fitted. 3 points cannot carry 4 control points."},
        {{Row(0), Row(20)},
         [&](const auto& index, auto* why) { return bool(index.FitSurface(surface, kSlot, why)); },
         "Across the 2 polylines: 2 points cannot carry 3 control points."},
        {{Row(0), shortRow, Row(40)},
         [&](const auto& index, auto* why) { return bool(index.FitSurface(surface, kSlot, why)); },
         "Along polyline 2: 3 points cannot carry 4 control points."},
    };
    // Each case stores its own polylines before it asks. In the second, eight equal points are
    // reported as 7; in the third, the only polyline lies in layer 0 while the circle is asked for
    // in slice 3. In the fourth, one short polyline is enough to leave the whole list empty, and
    // the reason counts polylines from 1.
    for (const auto& [polylines, fits, reason] : kCases) {
        SCOPED_TRACE(reason);
        Store(polylines);
        std::string why;
        EXPECT_FALSE(fits(m_index, &why));
        // Only the beginning is compared, so a reason may go on with further details.
        EXPECT_THAT(why, testing::StartsWith(reason));
    }
    std::string why;
    // A new document has been given no polyline database at all, and it still has to answer with a
    // reason.
    EXPECT_FALSE(CCadDocument().FitLine(kSlot, &why));
    EXPECT_EQ(why, "The polyline set holds no points.");
}
