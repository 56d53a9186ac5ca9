#pragma once

#include "printing/device/MPageMargins.h"

#include <QGroupBox>

#include <functional>

class MCtrlNumEdit;
class QComboBox;

// The controls that several print dialogs have.

inline constexpr char kPrintHelpPage[] = "dlg_kvt_printsetup.htm";

/// Shows the print resolution factor, and sets it when the user chooses.
[[nodiscard]] QComboBox* MakeResolutionCombo(std::function<void()> onChange);

/// The four margins and their units. Choosing other units converts the numbers.
class MMarginFields : public QGroupBox {
public:
    explicit MMarginFields(const MPageMargins& margins);

    [[nodiscard]] MPageMargins GetMargins() const;
    /// From then on, Enter in a field calls the function instead of closing the dialog. So does leaving a
    /// field that was changed.
    void SetCommitHandler(std::function<void()> onCommit) { m_onCommit = std::move(onCommit); }

private:
    void keyPressEvent(QKeyEvent* event) override;
    void ChangeUnits(MarginUnits units);

    /// Left, right, top, bottom.
    std::array<MCtrlNumEdit*, 4> m_fields{};
    MarginUnits m_units;
    std::function<void()> m_onCommit;
};
