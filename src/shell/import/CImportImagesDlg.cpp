/*
 * Gathers images from disk files, raw files or a medium into trees of entries, lists the image
 * sets that have a selected image, and converts these into the target directory. The source page
 * calls back into the Add methods, which collect their input first and then work through
 * RunLongStep; this disables the dialog's widgets and afterwards rebuilds the list with
 * AddEntries. The rows refer to entries they do not own, so the list must be rebuilt when entries
 * go. Convert works off the rows one by one, then empties the disk tree.
 */
#include "shell/import/CImportImagesDlg.h"

#include "controls/dialogs/CBrowseDirDlg.h"
#include "core/feedback/CommandGuard.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/io/FileFailureNote.h"
#include "core/system/Directories.h"
#include "import/media/MMediumVolume.h"
#include "platform/FileFailures.h"
#include "render/MWaitCursor.h"
#include "shell/import/CManualConversionDlg.h"
#include "shell/import/CPhilipsOptionsDlg.h"

#include <algorithm>

namespace {

constexpr QSize kInitialSize{920, 520};

// A row for an entry of the tree. It holds a reference and owns nothing, so the entry must not be
// used through the row once it is deleted.
struct EntryItem : QTreeWidgetItem {
    explicit EntryItem(MMediumEntry& shown)
        : QTreeWidgetItem(QStringList(ToQString(shown.GetLabel())))
        , entry(shown)
    {
    }

    MMediumEntry& entry;
};

MMediumEntry& EntryOf(QTreeWidgetItem* item)
{
    // The cast holds because AddEntries, the one place that fills m_sets, puts only EntryItem rows
    // into it.
    return static_cast<EntryItem*>(item)->entry;
}

// Compares addresses and reads nothing from the entry sought, which may have been deleted already.
bool Contains(const MMediumEntry& root, const MMediumEntry& entry)
{
    return &root == &entry
           || std::any_of(root.GetChildren().begin(), root.GetChildren().end(),
                          [&](const auto& child) { return Contains(*child, entry); });
}

} // namespace

CImportImagesDlg::CImportImagesDlg()
    : MDialog("Import Images", "dlg_mod_import.htm", QDialogButtonBox::Close)
    , m_target(GetConfiguredWorkingDirectory())
{
    m_pages->addTab(m_source, "Source");
    m_pages->addTab(m_messages, "Messages");
    m_sets->setHeaderHidden(true);
    m_compress->setChecked(true);
    m_targetText->SetPath(ToQString(m_target.GetFullPath()));
    QHBoxLayout* target = Row({m_targetText, MakeButton("...", [this] { ChooseTarget(); })});
    target->setStretch(0, 1);
    QHBoxLayout* content = Row(
        {m_pages, Column({LabelFor("Target Project:", m_sets), m_sets, Row({kStretch, m_remove}),
                          Group("Target Directory", target), Group({}, Column({m_compress, m_profile}))})});
    // The column on the right keeps the width of a usual target path; the pages take what is left.
    content->setStretch(0, 1);
    SetContent(content);
    resize(kInitialSize.expandedTo(sizeHint()));

    connect(m_compress, &QCheckBox::toggled, m_profile, &QWidget::setEnabled);
    connect(m_sets, &QTreeWidget::itemSelectionChanged, this, [this] { EnableButtons(); });
    connect(m_sets, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { Rename(item); });
    EnableButtons();
    m_previousReceiver = SetStatusWindow([this](const std::string& line) {
        m_pages->setCurrentWidget(m_messages);
        m_messages->AddLine(line);
    });
}

CImportImagesDlg::~CImportImagesDlg()
{
    // The receiver set in the constructor uses this object, so it must be replaced before the
    // object goes.
    SetStatusWindow(std::move(m_previousReceiver));
    // The tree is deleted by the base class, after the members here are gone; its last signals
    // must not reach EnableButtons or Rename.
    m_sets->disconnect(this);
}

bool CImportImagesDlg::OnCancel()
{
    if (m_busy)
        return false;
    return m_sets->topLevelItemCount() == 0
           || MessageBoxf({MessageIcon::Question, MessageButtons::YesNo, 1},
                          "There are still some items in the conversion list.\nAre you sure you want to "
                          "close the dialog box ?")
                  == Answer::Yes;
}

void CImportImagesDlg::Run()
{
    // Declared outside the block, so that the wait cursor and the progress task end before the
    // dialog is run, while the dialog itself lives on.
    std::unique_ptr<CImportImagesDlg> dialog;
    {
        const MWaitCursor cursor;
        const MProgressTask task("Scanning for SCSI devices");
        dialog = std::make_unique<CImportImagesDlg>();
    }
    dialog->DoModal();
}

void CImportImagesDlg::RunLongStep(const char* title, const std::function<void()>& step, MMediumEntry& root)
{
    RunWhileBusy(title, step);
    // Rebuilt after the step, which may have created or deleted entries. This also sets the
    // buttons by the list again, after RunWhileBusy has enabled everything.
    AddEntries(root);
}

void CImportImagesDlg::RunWhileBusy(const char* title, const std::function<void()>& step)
{
    const MWaitCursor cursor;
    // Not the dialog itself: a question that it owns would be disabled with it.
    const QList<QWidget*> parts = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto setBusy = [&](bool busy) {
        // OnCancel and EnableButtons read this flag, since events still arrive during the step.
        m_busy = busy;
        for (QWidget* part : parts)
            part->setEnabled(!busy);
    };
    // Disabled before the task starts, since the window is painted, and its events handled, from the task's
    // first report on.
    setBusy(true);
    RunCommand(title, [&] {
        const MProgressTask task("%s", title);
        step();
    });
    setBusy(false);
}

void CImportImagesDlg::AddDiskFiles()
{
    const std::vector<MPathName> files = m_source->GetSelectedFiles();
    // Asked at the first Philips file, and again at the next one when that question is cancelled.
    std::optional<MPhilipsReader::Medium> philipsMedium;
    // Gives false only for a Philips file whose medium is still unknown. With three such files, a
    // cancel at the first and an answer at the second, the third brings no question.
    const auto setPhilipsMedium = [&](MImageReader& reader) {
        auto* philips = dynamic_cast<MPhilipsReader*>(&reader);
        if (!philips)
            return true;
        if (!philipsMedium)
            philipsMedium = CPhilipsOptionsDlg::Ask();
        if (philipsMedium)
            philips->SetOriginalMedium(*philipsMedium);
        return philipsMedium.has_value();
    };
    RunLongStep(
        "Splitting images",
        [&] {
            {
                const MProgressPass pass(0, static_cast<double>(files.size()));
                for (const MPathName& file : files) {
                    // Files that were not taken stay selected in the source page. The loop runs
                    // over its own list, so deselecting does not disturb it.
                    if (m_diskFiles.AddFile(file, setPhilipsMedium))
                        m_source->Deselect(file);
                    pass.Step();
                }
            }
            m_diskFiles.CreateImageSets();
        },
        m_diskFiles);
}

void CImportImagesDlg::AddRawFiles()
{
    std::vector<MPathName> files = m_source->GetSelectedFiles();
    std::optional<MRawReader> layout = CManualConversionDlg::RunForFiles(files);
    if (!layout)
        return;
    // Convert reads the mode from these two controls, so the mode of the raw layout is preset
    // here; with the box unticked it would use Plain instead.
    m_compress->setChecked(true);
    m_profile->SetMode(layout->GetSettings().mode);
    RunLongStep(
        "Splitting images",
        [&] {
            for (const MPathName& file : files) {
                if (!m_diskFiles.AddRawFile(file, *layout)) {
                    // The files before it stay.
                    StatusPrintf("\"%s\" cannot be opened.", file.GetFullPath().c_str());
                    break;
                }
                // Moves the layout on by one slice for the next file: from 10 with a distance of
                // 2.5, the first three files get 10, 12.5 and 15.
                layout->GetSettings().image.slicePosition += layout->GetSettings().sliceDistance;
            }
            m_diskFiles.CreateImageSets();
        },
        m_diskFiles);
}

void CImportImagesDlg::AddMediumEntries()
{
    const std::vector<MMediumEntry*> entries = m_source->GetSelectedEntries();
    MMediumEntry& root = m_source->GetAdapterEntry();
    const auto createSets = [&] {
        for (MMediumEntry* entry : entries) {
            // Grouping drops what is no image, and another selected entry may have been among it.
            if (!Contains(root, *entry))
                continue;
            // A file is grouped with its siblings, in the directory that holds them.
            const bool isFile = entry->Is(MediumFlag::kFile);
            auto* item = dynamic_cast<MMediumItem*>(isFile ? entry->GetParent() : entry);
            if (isFile)
                entry->SetSelected(true);
            if (item)
                item->CreateImageSets();
            // A file is marked before the grouping, any other entry only after it, when its new
            // sets exist.
            if (!isFile)
                entry->SetSelected(true);
            m_source->Deselect(*entry);
        }
    };
    RunLongStep("Creating image sets", createSets, root);
    m_source->RefreshEntryList();
}

void CImportImagesDlg::AddEntries(MMediumEntry& root)
{
    m_sets->clear();
    const std::function<void(MMediumEntry&)> visit = [&](MMediumEntry& entry) {
        if (entry.Is(MediumFlag::kImageSet) && entry.IsAnySelected()) {
            auto* item = new EntryItem(entry);
            // Only set rows can be edited; image rows keep the default flags. Set before the row
            // joins the tree, the flags send no itemChanged, which would call Rename.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            for (const auto& image : entry.GetChildren()) {
                if (image->IsAnySelected())
                    item->addChild(new EntryItem(*image));
            }
            m_sets->addTopLevelItem(item);
        }
        for (const auto& child : entry.GetChildren())
            visit(*child);
    };
    visit(root);
    EnableButtons();
}

bool CImportImagesDlg::MayDropEntries()
{
    if (m_sets->topLevelItemCount() == 0)
        return true;
    if (MessageBoxf({MessageIcon::Warning, MessageButtons::YesNo, 1},
                    "You have already specified some files to convert. This operation will clear that "
                    "list.\nAre you sure you want to continue ?")
        != Answer::Yes)
        return false;
    m_sets->clear();
    EnableButtons();
    return true;
}

void CImportImagesDlg::RemoveSelected()
{
    for (QTreeWidgetItem* item : m_sets->selectedItems()) {
        // The mark is cleared in the entry as well, or the next AddEntries would list it again.
        EntryOf(item).SetSelected(false);
        QTreeWidgetItem* set = item->parent();
        // The last image takes its set with it: of two images the first goes alone, and the second
        // removes the set row, which deletes its child row.
        delete (set && set->childCount() == 1 ? set : item);
    }
    EnableButtons();
}

void CImportImagesDlg::Rename(QTreeWidgetItem* item)
{
    if (auto* set = dynamic_cast<MMediumItem*>(&EntryOf(item)))
        set->Rename(item->text(0).toStdString());
}

void CImportImagesDlg::ChooseTarget()
{
    if (CBrowseDirDlg browser(m_target, true); browser.DoModal())
        m_target = browser.GetFolder();
    m_targetText->SetPath(ToQString(m_target.GetFullPath()));
}

bool CImportImagesDlg::EnsureTargetExists() const
{
    if (m_target.Exists())
        return true;
    const std::string folder = m_target.GetFullPath();
    if (MessageBoxf(kAskYesNo, "The target directory %s does not exist.\nCreate the target directory ?",
                    folder.c_str())
        != Answer::Yes)
        return false;
    // Older failures are forgotten, so that the note below speaks of this attempt.
    FileFailures::Forget();
    if (m_target.CreateDirectories())
        return true;
    Errorf("The target directory %s could not be created.%s", folder.c_str(),
           SaveFailureNote(m_target).c_str());
    return false;
}

void CImportImagesDlg::Convert()
{
    if (m_sets->topLevelItemCount() == 0 || !EnsureTargetExists())
        return;
    const ConversionMode mode = m_compress->isChecked() ? m_profile->GetMode() : ConversionMode::Plain;
    const MConversionReport report;
    RunLongStep(
        "Converting images",
        [&] {
            // Takes the first row until none is left; since each is deleted after its turn, three
            // sets make three rounds.
            while (QTreeWidgetItem* item = m_sets->topLevelItem(0)) {
                if (auto* set = dynamic_cast<MMediumItem*>(&EntryOf(item)))
                    set->Convert(m_target, mode, nullptr);
                delete item;
                m_sets->repaint();
            }
            // Done only now, when no row refers to these entries any more. AddEntries then finds
            // an empty tree and leaves the list empty.
            m_diskFiles.DeleteChildren();
        },
        m_diskFiles);
    if (const std::string incomplete = report.Describe(); !incomplete.empty())
        Warnf("%s", incomplete.c_str());
}

void CImportImagesDlg::EnableButtons()
{
    // Deleting rows during a conversion can change the selection and lead here, so m_busy keeps
    // the button disabled.
    m_remove->setEnabled(!m_busy && !m_sets->selectedItems().empty());
    m_convert->setEnabled(m_sets->topLevelItemCount() > 0);
}

void CImportImagesDlg::Dump(MMediumEntry& entry)
{
    // Anything but a volume is ignored before the question about the target comes up.
    auto* volume = dynamic_cast<MMediumVolume*>(&entry);
    if (!volume || !EnsureTargetExists())
        return;
    RunWhileBusy("Dumping data", [&] { volume->Dump(m_target); });
}
