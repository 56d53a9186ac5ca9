#pragma once

#include "controls/MCtrlDirTree.h"
#include "import/media/MScsiAdapterEntry.h"

#include <QComboBox>

#include <functional>

/// What the Source page asks of its dialog.
struct MImportSourceActions {
    /// Add Auto on disk files.
    std::function<void()> addDiskFiles;
    /// Add Auto on medium entries.
    std::function<void()> addMediumEntries;
    /// Add Manual.
    std::function<void()> addRawFiles;
    /// Before the entries of a medium go: false keeps them.
    std::function<bool()> mayDropEntries;
    /// Dump, on a volume that can be dumped.
    std::function<void(MMediumEntry& volume)> dumpVolume;
};

/// Browses the disks and the SCSI media for images to import. The file list shows either the files of a
/// disk folder or the entries of a medium.
class CImportSourcePage : public QWidget {
public:
    explicit CImportSourcePage(MImportSourceActions actions);
    ~CImportSourcePage() override;

    /// Disk files in the order of the list.
    [[nodiscard]] std::vector<MPathName> GetSelectedFiles() const;
    /// Medium entries in the order of the list.
    [[nodiscard]] std::vector<MMediumEntry*> GetSelectedEntries() const;
    void Deselect(const MPathName& file);
    void Deselect(const MMediumEntry& entry);
    [[nodiscard]] MScsiAdapterEntry& GetAdapterEntry() { return m_adapters; }
    /// Lists the shown entry's children again, after they have been regrouped.
    void RefreshEntryList();

private:
    void FillFileList();
    void FillEntryList(MMediumEntry& entry);
    void ExpandMedium(QTreeWidgetItem* item);
    void CollapseMedium(QTreeWidgetItem* item);
    void SelectMedium(QTreeWidgetItem* item);
    void AddAuto();
    void AddManual();
    /// A volume, alone in the selection, that can be dumped.
    void DumpSelected();
    [[nodiscard]] bool ShowsMediumEntries() const { return m_shownEntry != nullptr; }

    MImportSourceActions m_actions;
    MScsiAdapterEntry m_adapters;
    /// The entry whose children the list shows; null while it shows a disk folder.
    MMediumEntry* m_shownEntry = nullptr;

    MCtrlDirTree* m_folders = new MCtrlDirTree;
    QTreeWidget* m_media = new QTreeWidget;
    QListWidget* m_files = new QListWidget;
    QComboBox* m_filter = new QComboBox;
};
