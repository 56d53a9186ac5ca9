#pragma once

#include "controls/MCtrlDirTree.h"

#include <QComboBox>

#include <functional>

class MMediumEntry;

/// Browses the disks for files to import.
class CImportSourcePage : public QWidget {
public:
    /// The data role of a list item that shows a medium entry: a pointer to the entry.
    static constexpr int kEntryRole = Qt::UserRole + 1;

    CImportSourcePage(const std::function<void()>& addAuto, const std::function<void()>& addManual,
                      const std::function<void(MMediumEntry& volume)>& dump);

    /// In the order of the list.
    [[nodiscard]] std::vector<MPathName> GetSelectedFiles() const;
    void Deselect(const MPathName& file);

private:
    void FillFileList();
    /// A volume, alone in the selection, that can be dumped.
    void DumpSelected();

    std::function<void(MMediumEntry& volume)> m_dump;

    MCtrlDirTree* m_folders = new MCtrlDirTree;
    QListWidget* m_files = new QListWidget;
    QComboBox* m_filter = new QComboBox;
};
