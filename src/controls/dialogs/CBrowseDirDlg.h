#pragma once

#include "controls/MCtrlDirTree.h"
#include "controls/dialogs/MDialog.h"

#include <QLineEdit>

/// Asks for one line of text.
class CNameDlg : public MDialog {
public:
    explicit CNameDlg(const QString& caption, const std::string& name = {});
    [[nodiscard]] std::string GetName() const { return m_name->text().toStdString(); }

private:
    QLineEdit* m_name;
};

/// Chooses a folder, and may offer to make one.
class CBrowseDirDlg : public MDialog {
public:
    explicit CBrowseDirDlg(const MPathName& initial, bool offerCreate = false);
    [[nodiscard]] const MPathName& GetFolder() const { return m_folder; }

private:
    void TakeSelection();
    void CreateFolder();

    MPathName m_folder;
    QLabel* m_folderText = ValueLabel();
    MCtrlDirTree* m_tree = new MCtrlDirTree;
};
