#pragma once

#include "controls/MCtrlListBoxEx.h"

class QPushButton;

/// The status lines of an import, which the user can save.
class CImportMessagesPage : public QWidget {
public:
    CImportMessagesPage();
    void AddLine(const std::string& line);

private:
    void EnableButtons();
    void Save() const;

    MCtrlListBoxEx* m_lines = new MCtrlListBoxEx;
    QPushButton* m_clear;
    QPushButton* m_save;
};
