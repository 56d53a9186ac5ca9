#pragma once

#include "controls/MCtrlImageCombo.h"
#include "controls/dialogs/MDialog.h"
#include "fitting/freeform/NurbsCurveData.h"
#include "fitting/freeform/NurbsSurfaceData.h"

#include <QCheckBox>
#include <QSpinBox>

class MLayerdBaseGlobal;

/// The order, the control points and the closure of a curve, or of one direction of a surface.
class MSplineFields {
public:
    explicit MSplineFields(bool closed);

    [[nodiscard]] QLayout* MakeLayout() const;
    /// Sets the limits and proposes values for a fit through so many points.
    void Propose(int pointCount);
    /// Warns when the values do not go together; `subject` is "curves" or "surface".
    [[nodiscard]] bool Check(const char* subject) const;

    [[nodiscard]] int GetOrder() const { return m_order->value(); }
    [[nodiscard]] int GetControlPoints() const { return m_controlPoints->value(); }
    [[nodiscard]] CloseStatus GetCloseStatus() const
    {
        return m_closed->isChecked() ? CloseStatus::Closed : CloseStatus::Open;
    }

private:
    QSpinBox* m_order = new QSpinBox;
    QSpinBox* m_controlPoints = new QSpinBox;
    QCheckBox* m_closed = new QCheckBox("Closed");
};

/// What the dialogs share that choose a polyline set for a fit.
class MPolylineSetDlg : public MDialog {
public:
    [[nodiscard]] int GetSet() const { return m_sets->GetSelectedValue().value_or(0); }

protected:
    MPolylineSetDlg(const QString& title, const char* helpPage, MLayerdBaseGlobal& database);
    /// Makes the chosen set the active one, and answers how many points each of its polylines has.
    std::vector<int> ActivateSet();

    MLayerdBaseGlobal& m_database;
    MCtrlImageCombo* m_sets = new MCtrlImageCombo;
};

class CSelectPolylineSetDlg : public MPolylineSetDlg {
public:
    explicit CSelectPolylineSetDlg(MLayerdBaseGlobal& database);
};

class CCurveFitParamsDlg : public MPolylineSetDlg {
public:
    explicit CCurveFitParamsDlg(MLayerdBaseGlobal& database);
    [[nodiscard]] NurbsCurveData GetRequest() const;

private:
    void OnSetChange();
    bool OnOK() override;

    QLabel* m_remarks = ValueLabel();
    MSplineFields m_fields{true};
    bool m_usable = false;
};

class CSurfaceFitParamsDlg : public MPolylineSetDlg {
public:
    explicit CSurfaceFitParamsDlg(MLayerdBaseGlobal& database);
    [[nodiscard]] NurbsSurfaceData GetRequest() const;

private:
    void OnSetChange();
    bool OnOK() override;

    QLabel* m_remarks = ValueLabel();
    MSplineFields m_across{false};
    MSplineFields m_along{true};
    /// Why the set allows no surface; null when it does.
    const char* m_obstacle = nullptr;
};
