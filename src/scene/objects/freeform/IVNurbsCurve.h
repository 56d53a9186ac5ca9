#pragma once

#include "fitting/freeform/NurbsCurveData.h"
#include "scene/objects/curves/IVCurveBased.h"

class IVParNurbsCurve : public IVParCurveBased {
    M_DECLARE_CLASS(IVParNurbsCurve)

    IVParNurbsCurve() { line.colour = IVColor::White; }
};

/// A free-form curve.
class IVNurbsCurve : public IVCurveBased {
    M_DECLARE_PERSISTENT(IVNurbsCurve)

    IVNurbsCurve();

    /// Leaves the samples; setting the axis makes them anew.
    void SetCurve(NurbsCurveData curve);
    [[nodiscard]] const NurbsCurveData& GetCurve() const { return m_curve; }

    /// Only ever adds samples, and only for a tolerance that is finer than any before.
    void Resample(float tolerance) override;
    [[nodiscard]] std::optional<Vec3d> Evaluate(double parameter) const override
    {
        return m_curve.Evaluate(parameter);
    }
    [[nodiscard]] std::optional<MCurveDerivatives> EvaluateD1(double parameter) const override;
    [[nodiscard]] std::optional<MCurveDerivatives> EvaluateD2(double parameter) const override;
    [[nodiscard]] std::vector<double> InitialBreaks() const override;

    /// Only shows the definition, and so is always false.
    bool EditProperties() override;
    void CopyFrom(const MDynBase& source) override;
    [[nodiscard]] Box3f GetBox3D() const override;
    /// A curve that has suppliers stays where it is.
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParNurbsCurve>(); }

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override { return GetShapeCursor(event); }
    bool OnCommand(PopupCommand command, IVPar*, IVEngine& engine) override
    {
        return OnShapeCommand(command, engine);
    }

private:
    NurbsCurveData m_curve;
    float m_resampleTolerance = kLargestFloat;
};
