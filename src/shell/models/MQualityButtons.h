/*
 * Links the radio buttons to the presets by number: a button's id is the numeric value of its
 * preset.
 */
#pragma once

#include "segmentation/model/MModelQuality.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

inline constexpr QualityPreset kQualityPresets[] = {QualityPreset::Low, QualityPreset::Medium,
                                                    QualityPreset::High};

/// The radio buttons that choose a quality preset.
class MQualityButtons : public QButtonGroup {
public:
    /// Call once.
    [[nodiscard]] QLayout* MakeLayout(QualityPreset chosen)
    {
        auto* row = new QHBoxLayout;
        for (const char* text : {"&Low", "&Medium", "&High"}) {
            auto* choice = new QRadioButton(text);
            // count() is read before the widget is added, so the ids are 0, 1 and 2, and
            // QualityPreset must number Low, Medium and High the same way.
            addButton(choice, row->count());
            row->addWidget(choice);
        }
        SetQuality(chosen);
        return row;
    }

    // Valid only after MakeLayout: without buttons checkedId() is -1 and button() returns null.
    [[nodiscard]] QualityPreset GetQuality() const { return static_cast<QualityPreset>(checkedId()); }
    void SetQuality(QualityPreset quality) { button(static_cast<int>(quality))->setChecked(true); }
};
