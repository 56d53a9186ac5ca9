#pragma once

#include "dental/MPlanningDialogs.h"
#include "shell/planning/dialogs/Fields.h"

/// Tilts an implant within and out of its cross-section, and turns its abutment.
class CImplantPlacementDlg : public MDialog {
public:
    CImplantPlacementDlg(const MPlacementValues& initial, MPlanningDialogs::PlacementPreview preview);
    [[nodiscard]] MPlacementValues GetValues() const;

private:
    /// A field with a step button at either side.
    struct Angle {
        explicit Angle(float angle);
        /// While the text is the initial one this is exact, so that OK alone does not move the implant.
        [[nodiscard]] float Get() const;
        [[nodiscard]] QWidget* MakeGroup(const QString& title, const QString& less,
                                         const QString& more) const;

        float initial;
        MCtrlNumEdit* field;
        QString initialText;
    };

    void OnReset();

    float m_turnAngle;
    Angle m_buccoLingual;
    Angle m_mesioDistal;
    Angle m_abutment;
    MPlanningDialogs::PlacementPreview m_preview;
};
