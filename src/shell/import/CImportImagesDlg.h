#pragma once

#include "controls/MCtrlPathStatic.h"
#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"
#include "import/media/MDiskDirectory.h"
#include "shell/import/CImportMessagesPage.h"
#include "shell/import/CImportSourcePage.h"
#include "shell/import/MCompressionChoice.h"
#include "shell/import/MDumpParameterDialogs.h"

#include <QCheckBox>
#include <QTabWidget>

/// Collects scanner images into sets, and converts each set into a project.
class CImportImagesDlg : public MDialog {
public:
    CImportImagesDlg();
    ~CImportImagesDlg() override;

    /// Looks for the SCSI devices, then runs the dialog.
    static void Run();

private:
    bool OnCancel() override;
    /// Nothing in the dialog can be worked meanwhile, so no entry goes away while it is in use.
    void RunLongStep(const char* title, const std::function<void()>& step, MMediumEntry& root);
    /// The same, for a step that leaves the target tree as it is.
    void RunWhileBusy(const char* title, const std::function<void()>& step);
    void AddDiskFiles();
    void AddRawFiles();
    void AddMediumEntries();
    /// Shows the image sets below `root` that have a selected image; sets of the other root are dropped.
    void AddEntries(MMediumEntry& root);
    /// Empties the target tree when the user agrees; true when it is empty.
    [[nodiscard]] bool MayDropEntries();
    void RemoveSelected();
    void Rename(QTreeWidgetItem* item);
    void ChooseTarget();
    [[nodiscard]] bool EnsureTargetExists() const;
    void Convert();
    /// Copies the raw medium of a volume into the target directory.
    void Dump(MMediumEntry& entry);
    void EnableButtons();

    MDiskDirectory m_diskFiles;
    MPathName m_target;
    StatusReceiver m_previousReceiver;
    bool m_busy = false;
    MDumpParameterDialogs m_dumpDialogs;

    QTabWidget* m_pages = new QTabWidget;
    CImportSourcePage* m_source =
        new CImportSourcePage({.addDiskFiles = [this] { AddDiskFiles(); },
                               .addMediumEntries = [this] { AddMediumEntries(); },
                               .addRawFiles = [this] { AddRawFiles(); },
                               .mayDropEntries = [this] { return MayDropEntries(); },
                               .dumpVolume = [this](MMediumEntry& volume) { Dump(volume); }});
    CImportMessagesPage* m_messages = new CImportMessagesPage;
    QTreeWidget* m_sets = new QTreeWidget;
    MCtrlPathStatic* m_targetText = new MCtrlPathStatic;
    QCheckBox* m_compress = new QCheckBox("&Compression");
    MCompressionChoice* m_profile = new MCompressionChoice;
    QPushButton* m_remove = MakeButton("&Remove", [this] { RemoveSelected(); });
    QPushButton* m_convert = AddButton("&Convert", [this] { Convert(); });
};
