#pragma once

#include "core/io/MPathName.h"

#include <QListWidget>
#include <QTreeWidget>

/// The files of one folder whose extension fits a filter.
class MCtrlFileList : public QListWidget {
public:
    MCtrlFileList();

    /// ".*" shows every file, and ".3dd" those with that extension in any case.
    void SetFilter(const std::string& extensionPattern);
    void ShowFolder(const MPathName& folder);
    [[nodiscard]] MPathName GetItemPath(int row) const;
    /// In row order.
    [[nodiscard]] MPathArray GetSelectedPaths() const;

private:
    MPathName m_folder;
    std::string m_filter = ".*";
};

/// The folders of the machine, from "/" down. A level is read whenever it is opened or chosen, so that
/// folders that have come or gone since show as they are.
class MCtrlDirTree : public QTreeWidget {
    Q_OBJECT

public:
    MCtrlDirTree();

    /// Starts again from the root.
    void Fill();
    /// The list then shows the selected folder.
    void SetFileList(MCtrlFileList* list) { m_fileList = list; }
    /// Selects the folder or, with the result false, its deepest ancestor that exists.
    bool SelectPath(const MPathName& folder);
    [[nodiscard]] const MPathName& GetPath() const { return m_path; }

signals:
    void PathChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ReadChildren(QTreeWidgetItem& item);
    void OnCurrentChanged(QTreeWidgetItem* item);

    MPathName m_path;
    MCtrlFileList* m_fileList = nullptr;
    bool m_reading = false;
};
