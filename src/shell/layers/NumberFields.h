#pragma once

#include "controls/Layouts.h"
#include "controls/MCtrlNumEdit.h"
#include "layers/jobs/MLyfConversion.h"

// The numeric fields of the conversion wizard.

inline void ShowFraction(MCtrlNumEdit* field, float value)
{
    field->SetFloat(value, 4);
}

[[nodiscard]] inline MFormRow FieldRow(const char* label, MCtrlNumEdit* field, const char* unit = "mm")
{
    // Whole numbers get the width of fractions, so that the fields of a form line up.
    ShowFraction(field, 0);
    field->setMinimumWidth(field->sizeHint().width());
    return {label, Row({field, unit, kStretch})};
}

/// The first and the last slice position of either parameter record, with Reset.
class MSliceRangeFields {
public:
    [[nodiscard]] QLayout* MakeLayout(const char* firstLabel, const char* lastLabel)
    {
        return Row({Form({FieldRow(firstLabel, m_first), FieldRow(lastLabel, m_last)}),
                    MakeButton("Reset", [this] { ShowRange(m_limits); })});
    }

    void Load(const auto& params)
    {
        m_limits = {params.resetFirstSlice, params.resetLastSlice};
        ShowRange({params.firstSlice, params.lastSlice});
    }

    /// False, with a warning, for a range that the volumes do not have.
    [[nodiscard]] bool Store(auto& params) const
    {
        params.firstSlice = m_first->GetFloat();
        params.lastSlice = m_last->GetFloat();
        return ValidateSliceRange(params.firstSlice, params.lastSlice, m_limits.first, m_limits.second);
    }

private:
    void ShowRange(std::pair<float, float> range)
    {
        ShowFraction(m_first, range.first);
        ShowFraction(m_last, range.second);
    }

    MCtrlNumEdit* m_first = new MCtrlNumEdit;
    MCtrlNumEdit* m_last = new MCtrlNumEdit;
    std::pair<float, float> m_limits;
};
