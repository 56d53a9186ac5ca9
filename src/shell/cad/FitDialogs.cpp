/*
 * Asks for the polyline set to fit on and, for free-form shapes, for the spline order, control
 * points and closure. Choosing a set in the curve or surface dialog activates it in the database,
 * reads the point count of each polyline, and lets MSplineFields propose limits and values from
 * these. A set with too little data leaves a remark and makes OnOK refuse. The caller reads GetSet
 * and GetRequest after the dialog has been accepted.
 */
#include "shell/cad/FitDialogs.h"

#include "core/feedback/Messages.h"
#include "scene/polylines/MLayerdBaseGlobal.h"

namespace {

constexpr int kLeastOrder = 2;
constexpr int kHighestOrder = 5;
constexpr int kLeastPoints = 5;
constexpr int kLeastSections = 3;

// Taking the minimum of an empty range is undefined, so no polylines count as 0 points, which is
// below kLeastPoints and makes the set unusable.
int GetShortest(const std::vector<int>& counts)
{
    return counts.empty() ? 0 : std::ranges::min(counts);
}

} // namespace

MSplineFields::MSplineFields(bool closed)
{
    constexpr int kMostControlPoints = 100;
    // Propose later replaces both maxima; the minima stay.
    m_order->setRange(kLeastOrder, kHighestOrder);
    m_controlPoints->setRange(kLeastOrder, kMostControlPoints);
    m_closed->setChecked(closed);
}

QLayout* MSplineFields::MakeLayout() const
{
    return Column({Form({{"Order:", m_order}, {"Number of control points:", m_controlPoints}}), m_closed});
}

void MSplineFields::Propose(int pointCount)
{
    constexpr int kCubic = 4;
    constexpr int kMostProposed = 40;
    // For 20 points this is 28 / 2 = 14: at most 14 control points and order 5, with order
    // clamp(7, 2, 4) = 4 and clamp(7, 4, 40) = 7 control points proposed. For 5 points it is 6,
    // and both proposals are 3.
    const int most = (pointCount + 8) / 2;
    m_order->setMaximum(std::min(most, kHighestOrder));
    m_controlPoints->setMaximum(most);
    // The maxima come before the values, because a spin box clips a value to its range. The order
    // comes before the control points, because GetOrder() reads it back as their lower bound.
    m_order->setValue(std::clamp(most / 2, kLeastOrder, kCubic));
    m_controlPoints->setValue(std::clamp(most / 2, GetOrder(), kMostProposed));
}

bool MSplineFields::Check(const char* subject) const
{
    // A closed curve of order 4 needs 2 * 4 - 1 = 7 control points, an open one only 4.
    if (m_closed->isChecked() && GetControlPoints() < 2 * GetOrder() - 1)
        Warnf("The number of control points should at least be twice the order minus one, if the %s should "
              "be closed\nPlease lower the order or raise the number of control points",
              subject);
    else if (GetControlPoints() < GetOrder())
        Warnf("There must be at least as many control points as the order.");
    else
        return true;
    return RefuseField(m_controlPoints);
}

MPolylineSetDlg::MPolylineSetDlg(const QString& title, const char* helpPage, MLayerdBaseGlobal& database)
    : MDialog(title, helpPage)
    , m_database(database)
{
    // Each entry carries its slot number, because unused slots are skipped: with slots 0 and 2 in
    // use, the second entry stands for slot 2.
    for (int slot = 0; slot < database.GetSetCount(); ++slot) {
        if (database.IsSetUsed(slot))
            m_sets->AddString(ToQString(database.GetSetName(slot)), slot,
                              ToQColor(database.GetSetColor(slot)));
    }
    // findData answers -1 when the active set is not listed; the first entry is chosen then.
    m_sets->setCurrentIndex(std::max(0, m_sets->findData(database.GetActiveSet())));
}

std::vector<int> MPolylineSetDlg::ActivateSet()
{
    // GetActiveSetPoints takes no set number, so the set must be made active first.
    m_database.SetActiveSet(GetSet());
    return m_database.GetActiveSetPoints().counts;
}

CSelectPolylineSetDlg::CSelectPolylineSetDlg(MLayerdBaseGlobal& database)
    : MPolylineSetDlg("Select Polyline-set", "dlg_object_fit_par.htm", database)
{
    SetContent(Form({{"Polyline Set:", m_sets}}));
}

CCurveFitParamsDlg::CCurveFitParamsDlg(MLayerdBaseGlobal& database)
    : MPolylineSetDlg("Curve Fit Parameters", "dlg_curve_fit_par.htm", database)
{
    m_remarks->setWordWrap(true);
    SetContent(Column({Form({{"Polyline set:", m_sets}}), m_remarks, m_fields.MakeLayout()}));
    // The signal comes only from a choice by the user, so the constructor calls OnSetChange itself
    // for the set shown at the start.
    connect(m_sets, &QComboBox::activated, this, [this] { OnSetChange(); });
    OnSetChange();
}

void CCurveFitParamsDlg::OnSetChange()
{
    // All curves of the set share one order and number of control points, so the shortest polyline
    // decides.
    const int shortest = GetShortest(ActivateSet());
    m_usable = shortest >= kLeastPoints;
    m_remarks->setText(m_usable ? "Set OK." : "Not enough measurement points. Impossible to create curve.");
    if (m_usable)
        m_fields.Propose(shortest);
}

bool CCurveFitParamsDlg::OnOK()
{
    // The number in the text repeats kLeastPoints and must change with it.
    if (!m_usable)
        Warnf("Not enough measurement points. At least 5 points required for each polyline");
    return m_usable && m_fields.Check("curves");
}

NurbsCurveData CCurveFitParamsDlg::GetRequest() const
{
    return {.close_status = m_fields.GetCloseStatus(),
            .order = m_fields.GetOrder(),
            .n_ctrl = m_fields.GetControlPoints()};
}

CSurfaceFitParamsDlg::CSurfaceFitParamsDlg(MLayerdBaseGlobal& database)
    : MPolylineSetDlg("Surface Fit Parameters", "dlg_surface_fit_par.htm", database)
{
    m_remarks->setWordWrap(true);
    SetContent(Column({Form({{"Polyline Set:", m_sets}}), m_remarks,
                       Row({Group("u - parameters", m_across.MakeLayout()),
                            Group("v - parameters (in plane)", m_along.MakeLayout())})}));
    connect(m_sets, &QComboBox::activated, this, [this] { OnSetChange(); });
    OnSetChange();
}

void CSurfaceFitParamsDlg::OnSetChange()
{
    const std::vector<int> counts = ActivateSet();
    m_obstacle = nullptr;
    // Tested first: with no more than one contour in a layer, the number of polylines below is
    // also the number of sections.
    if (m_database.FindMultiPolylineLayer())
        m_obstacle = "Set contains more than one contour in some layers.";
    else if (GetShortest(counts) < kLeastPoints || counts.size() < kLeastSections)
        m_obstacle = "Not enough measurement points.";

    // The QString operand is what makes the + join text; two plain character pointers cannot be
    // added.
    m_remarks->setText(m_obstacle ? m_obstacle + QString(" Impossible to create surface") : "Set OK.");
    if (!m_obstacle) {
        // Across the sections there is one point per polyline, so their number sets the limits for
        // u. Within a section the shortest polyline sets them for v.
        m_across.Propose(static_cast<int>(counts.size()));
        m_along.Propose(GetShortest(counts));
    }
}

bool CSurfaceFitParamsDlg::OnOK()
{
    if (m_obstacle)
        Warnf("%s", m_obstacle);
    // The && stops at the first refusal, so the user gets one warning at a time.
    return !m_obstacle && m_along.Check("surface") && m_across.Check("surface");
}

NurbsSurfaceData CSurfaceFitParamsDlg::GetRequest() const
{
    return {.close_status_u = m_across.GetCloseStatus(),
            .close_status_v = m_along.GetCloseStatus(),
            .order_u = m_across.GetOrder(),
            .n_ctrl_u = m_across.GetControlPoints(),
            .order_v = m_along.GetOrder(),
            .n_ctrl_v = m_along.GetControlPoints()};
}
