/*
 * Ties the three buttons to ConversionMode by casting between button ids and enum values, so the
 * order of the texts has to match the enum.
 */
#pragma once

#include "controls/Layouts.h"
#include "import/readers/MImageReader.h"

#include <QButtonGroup>
#include <QRadioButton>

/// The radio buttons of the three ways to pack an image.
class MCompressionChoice : public QWidget {
public:
    MCompressionChoice()
    {
        setLayout(Row({}));
        layout()->setContentsMargins({});
        for (const char* text : {"CT", "MR", "Minimal"}) {
            auto* button = new QRadioButton(text);
            // The size of the group before the insertion gives the ids 0, 1 and 2.
            m_buttons->addButton(button, static_cast<int>(m_buttons->buttons().size()));
            layout()->addWidget(button);
        }
        SetMode(ConversionMode::Ct);
    }

    [[nodiscard]] ConversionMode GetMode() const
    {
        return static_cast<ConversionMode>(m_buttons->checkedId());
    }
    void SetMode(ConversionMode mode)
    {
        // Modes above Minimal have no button of their own and are shown as Minimal.
        m_buttons->button(static_cast<int>(std::min(mode, ConversionMode::Minimal)))->setChecked(true);
    }

private:
    QButtonGroup* m_buttons = new QButtonGroup(this);
};
