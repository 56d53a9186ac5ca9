/*
 * Checks what the dialogs for fitting a curve or a surface to measured polylines propose, and when
 * they refuse OK. Each test fills slots of one MLayerdBaseGlobal, opens a dialog on it and works
 * its widgets by their labels. The expected numbers follow from a count of points in whole-number
 * division: (count + 8) / 4 control points are proposed and (count + 8) / 2 allowed. Refusals
 * arrive as messages that TakeMessages hands over and clears, so a step has to take its own before
 * the next one is checked.
 */
#include "shell/cad/FitDialogs.h"

#include "controls/support/Widgets.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "support/Sandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr int kUnits = 10000;

/// Open polylines of so many points, one for each layer unless `sameLayer`.
MPolylineSet MakeSet(std::initializer_list<int> pointCounts, bool sameLayer = false)
{
    MPolylineSet set;
    int layer = 0;
    for (const int count : pointCounts) {
        // The points zigzag, so that neighbours never coincide: three points in layer 2 are (0,
        // 2), (1, 3) and (2, 2), times kUnits.
        std::vector<Vec2i> points;
        for (int i = 0; i < count; ++i)
            points.push_back(Vec2i{i, i % 2 + layer} * kUnits);
        MPolyLine2DRef polyline;
        polyline.New().SetPoints(points, layer * kUnits);
        set.SetLayerCount(std::max(set.GetLayerCount(), layer + 1));
        set.GetLayer(layer).AddPolyline(polyline);
        // With `sameLayer` the layer stays 0 and the polylines pile up there, which is the case
        // that the surface dialog turns down.
        if (!sameLayer)
            ++layer;
    }
    set.ComputeBounds();
    return set;
}

// Slots count from 0 but the dialogs' names from 1, so slot 1 is chosen as "Set 2". A failed
// ASSERT leaves this helper, not the test that called it.
void Store(MLayerdBaseGlobal& database, int slot, const MPolylineSet& set)
{
    ASSERT_EQ(database.SetTargetSlot(slot), slot);
    database.StoreSet(set);
    ASSERT_TRUE(database.IsSetUsed(slot));
}

/// Order, control points and closure, and the limits of the first two, as the dialog shows them.
struct Proposal {
    int order;
    int controlPoints;
    bool closed;
    int mostOrder;
    int mostControlPoints;

    bool operator==(const Proposal&) const = default;
};

// GoogleTest finds this through the argument's namespace and uses it to word a failed comparison.
void PrintTo(const Proposal& shown, std::ostream* stream)
{
    *stream << "order " << shown.order << " of at most " << shown.mostOrder << ", " << shown.controlPoints
            << " control points of at most " << shown.mostControlPoints << (shown.closed ? ", closed" : "");
}

Proposal Read(const QWidget& fields)
{
    const auto& order = Find<QSpinBox>(fields, "Order");
    const auto& controlPoints = Find<QSpinBox>(fields, "Number of control points");
    return {order.value(), controlPoints.value(), Find<QCheckBox>(fields, "Closed").isChecked(),
            order.maximum(), controlPoints.maximum()};
}

// QSpinBox clamps to its limits, so a value above the maximum for the chosen set would not arrive
// as given.
void SetValues(const QWidget& fields, int order, int controlPoints)
{
    Find<QSpinBox>(fields, "Order").setValue(order);
    Find<QSpinBox>(fields, "Number of control points").setValue(controlPoints);
}

/// OK, and what it said; true when the dialog closed.
bool PressOK(QDialog& dialog)
{
    // A refusal leaves result() as it was. After an accepted round the caller must set it back to
    // Rejected, or the next refusal would read as success.
    dialog.accept();
    return dialog.result() == QDialog::Accepted;
}

} // namespace

TEST(CurveFitParameters, ProposeFromTheShortestPolylineAndRefuseWhatCannotBeClosed)
{
    MLayerdBaseGlobal database;
    Store(database, 1, MakeSet({9, 5, 7}));
    Store(database, 4, MakeSet({30, 41}));
    Store(database, 6, MakeSet({12, 4}));
    database.SetActiveSet(4);

    CCurveFitParamsDlg dialog(database);
    auto& sets = Find<QComboBox>(dialog, "Polyline set");
    ASSERT_EQ(sets.count(), 3) << "only the sets in use";
    // The list holds slots 1, 4 and 6, so slot 4 stands at index 1.
    EXPECT_EQ(sets.currentIndex(), 1) << "the active set";
    // b = (30 + 8) / 4 = 9; at most (30 + 8) / 2 = 19 control points.
    EXPECT_EQ(Read(dialog), (Proposal{4, 9, true, 5, 19}));
    dialog.show();
    SaveScreenshot(dialog, "dialog/curve fit parameters");
    EXPECT_TRUE(PressOK(dialog));
    EXPECT_EQ(dialog.GetSet(), 4);
    EXPECT_EQ(dialog.GetRequest().n_ctrl, 9);

    // b = 13 / 4 = 3, at most 13 / 2 = 6 control points; closed, three need an order of 2.
    CCurveFitParamsDlg shortest(database);
    Choose(shortest, "Polyline set", "Set 2");
    EXPECT_EQ(database.GetActiveSet(), 1) << "chosen at once";
    EXPECT_EQ(Read(shortest), (Proposal{3, 3, true, 5, 6}));
    // Closed curves of order 3 need 2 * 3 - 1 = 5 control points, and the proposal has 3.
    EXPECT_FALSE(PressOK(shortest));
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("twice the order minus one, if the curves")));
    // The limit from both sides: order 4 needs 7 and gets 6, order 3 needs 5 and gets 5, order 2
    // needs 3 and gets 3.
    for (const auto& [order, controlPoints, accepted] :
         {std::tuple{4, 6, false}, {3, 5, true}, {2, 3, true}}) {
        SetValues(shortest, order, controlPoints);
        EXPECT_EQ(PressOK(shortest), accepted) << order << " with " << controlPoints;
        shortest.setResult(QDialog::Rejected);
    }
    // Drops the refusal of order 4, which would otherwise be counted with the next one.
    TakeMessages();
    Find<QCheckBox>(shortest, "Closed").setChecked(false);
    SetValues(shortest, 4, 3);
    EXPECT_FALSE(PressOK(shortest)) << "open, fewer control points than the order";
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("as many control points as the order")));

    // A polyline of 4 points: refused, and the last proposal stays.
    SetValues(shortest, 3, 5);
    Choose(shortest, "Polyline set", "Set 7");
    EXPECT_EQ(Read(shortest), (Proposal{3, 5, false, 5, 6}));
    EXPECT_THAT(shortest.findChildren<QLabel*>(),
                testing::Contains(testing::Property(
                    &QLabel::text, QString("Not enough measurement points. Impossible to create curve."))));
    EXPECT_FALSE(PressOK(shortest));
    EXPECT_THAT(TakeMessages(),
                ElementsAre("Not enough measurement points. At least 5 points required for each polyline"));
}

TEST(SurfaceFitParameters, ProposeAcrossAndAlongThePolylinesAndRefuseUnsuitableSets)
{
    MLayerdBaseGlobal database;
    Store(database, 0, MakeSet({5, 8, 6}));
    Store(database, 2, MakeSet({20, 20}));
    // Three polylines in one layer; slot 2 above has long polylines, but two layers instead of
    // three.
    Store(database, 3, MakeSet({20, 20, 20}, true));
    database.SetActiveSet(0);

    CSurfaceFitParamsDlg dialog(database);
    const QWidget& across = Find(dialog, "u - parameters");
    const QWidget& along = Find(dialog, "v - parameters (in plane)");
    // Across three polylines b = 11 / 4 = 2; along the shortest, of five points, b = 13 / 4 = 3.
    EXPECT_EQ(Read(across), (Proposal{2, 2, false, 5, 5}));
    EXPECT_EQ(Read(along), (Proposal{3, 3, true, 5, 6}));
    EXPECT_FALSE(PressOK(dialog));
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("twice the order minus one, if the surface")));
    SetValues(along, 3, 5);
    dialog.show();
    SaveScreenshot(dialog, "dialog/surface fit parameters");
    EXPECT_TRUE(PressOK(dialog));
    const NurbsSurfaceData request = dialog.GetRequest();
    EXPECT_EQ(std::tuple(request.order_u, request.n_ctrl_u, request.order_v, request.n_ctrl_v),
              std::tuple(2, 2, 3, 5));
    EXPECT_EQ(request.close_status_v, CloseStatus::Closed);
    EXPECT_EQ(request.close_status_u, CloseStatus::Open);

    for (const auto& [set, refusal] :
         {std::pair{"Set 4", "Set contains more than one contour in some layers."},
          std::pair{"Set 3", "Not enough measurement points."}}) {
        Choose(dialog, "Polyline Set", set);
        EXPECT_THAT(Shown(dialog, "Polyline Set"), set);
        // Polylines of 20 points would allow (20 + 8) / 2 = 14 control points; the limit of 6
        // shows that nothing was proposed anew.
        EXPECT_EQ(Read(along), (Proposal{3, 5, true, 5, 6})) << "the last proposal stays";
        // The dialog was accepted above, and that result would hide a refusal here.
        dialog.setResult(QDialog::Rejected);
        EXPECT_FALSE(PressOK(dialog));
        EXPECT_THAT(TakeMessages(), ElementsAre(refusal));
    }
}
