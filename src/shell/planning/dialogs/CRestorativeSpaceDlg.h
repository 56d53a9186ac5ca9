/*
 * Asks for a diameter and a length in millimetres, starting from the given values, and returns
 * both through GetValues.
 */
#pragma once

#include "dental/MPlanningDialogs.h"
#include "shell/planning/dialogs/Fields.h"

class CRestorativeSpaceDlg : public MDialog {
public:
    explicit CRestorativeSpaceDlg(MRestorativeSpaceValues values)
        : MDialog("Restorative Space Properties")
        , m_diameter(MakeDecimalField(values.diameter))
        , m_length(MakeDecimalField(values.length))
    {
        SetContent(Form({{"&Diameter :", WithUnit(m_diameter)}, {"&Length :", WithUnit(m_length)}}));
    }

    [[nodiscard]] MRestorativeSpaceValues GetValues() const
    {
        /* The diameter has to come first, as the values are matched by position. */
        return {m_diameter->GetFloat(), m_length->GetFloat()};
    }

private:
    bool OnOK() override
    {
        /* A length of 0 is refused and 0.01 is accepted. */
        return Require(m_length->GetFloat() > 0, m_length, "Please specify a length larger than 0.");
    }

    MCtrlNumEdit* m_diameter;
    MCtrlNumEdit* m_length;
};
