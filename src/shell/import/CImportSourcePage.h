#pragma once

#include "controls/MCtrlDirTree.h"

#include <QComboBox>

#include <functional>

/// Browses the disks for files to import.
class CImportSourcePage : public QWidget {
public:
    CImportSourcePage(const std::function<void()>& addAuto, const std::function<void()>& addManual);

    /// In the order of the list.
    [[nodiscard]] std::vector<MPathName> GetSelectedFiles() const;
    void Deselect(const MPathName& file);

private:
    void FillFileList();

    MCtrlDirTree* m_folders = new MCtrlDirTree;
    QListWidget* m_files = new QListWidget;
    QComboBox* m_filter = new QComboBox;
};
