/*
 * Feeds one file list from two sources: a disk folder picked in the directory tree, or a medium
 * entry picked in the media tree. m_shownEntry tells which one is on show, and the selection
 * getters and the add buttons branch on it. Media are read lazily: a tree item starts with a
 * placeholder child, and expanding or selecting it makes its entry load the children. Tree and
 * list items hold bare pointers to entries, so items that show an entry have to go before the
 * entry does. The adding and dumping itself is left to the callbacks in m_actions.
 */
#include "shell/import/CImportSourcePage.h"

#include "controls/dialogs/MDialog.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/system/Directories.h"
#include "import/media/MMediumItem.h"
#include "import/scsi/MScsiDevice.h"
#include "platform/FileSystem.h"
#include "render/MWaitCursor.h"

#include <QDir>

#include <algorithm>

namespace {

struct FileFilter {
    const char* text;
    const char* pattern;
};

/// A pattern that ends in "*" also takes names without a dot.
constexpr FileFilter kFilters[] = {
    {"Image Files (*.ima)", "*.ima"}, {"Image Files (ima*.*)", "ima*"}, {"CT Files (*.ct)", "*.ct"},
    {"CT Files (ct*.*)", "ct*"},      {"XP Files (*.xp)", "*.xp"},      {"All Files (*.*)", "*"},
};

// A child with this text gives an unread item its expander. It carries no entry, so EntryOf()
// returns null for it and the handlers pass over it.
constexpr char kPlaceholder[] = "Scanning...";
constexpr char kExpanding[] = "Expanding SCSI Item";
/// Where a list or tree item keeps its medium entry; disk files keep their name under Qt::UserRole.
constexpr int kEntryRole = Qt::UserRole + 1;

/// The bytes of the name, which need not be valid text.
std::string FileNameOf(const QListWidgetItem& item)
{
    return item.data(Qt::UserRole).toByteArray().toStdString();
}

// Null for a disk file, since an unset role gives an invalid QVariant. The address is borrowed;
// the item does not own the entry.
MMediumEntry* EntryOf(const QListWidgetItem& item)
{
    return static_cast<MMediumEntry*>(item.data(kEntryRole).value<void*>());
}

MMediumEntry* EntryOf(const QTreeWidgetItem& item)
{
    return static_cast<MMediumEntry*>(item.data(0, kEntryRole).value<void*>());
}

QTreeWidgetItem* MakeMediumItem(MMediumEntry& entry)
{
    auto* item = new QTreeWidgetItem(QStringList(ToQString(entry.GetLabel())));
    item->setData(0, kEntryRole, QVariant::fromValue(static_cast<void*>(&entry)));
    if (entry.IsExpandable())
        item->addChild(new QTreeWidgetItem(QStringList(kPlaceholder)));
    return item;
}

/// A long step on a medium: the monitor shows its text, and input waits.
template <class Step>
auto OnMedium(const char* text, Step step)
{
    const MWaitCursor cursor;
    const MProgressTask task("%s", text);
    return step();
}

} // namespace

CImportSourcePage::CImportSourcePage(MImportSourceActions actions)
    : m_actions(std::move(actions))
{
    for (const FileFilter& filter : kFilters)
        m_filter->addItem(filter.text);
    // Starts on the last filter, which takes every name. No slot is connected yet, so this fills
    // nothing.
    m_filter->setCurrentIndex(m_filter->count() - 1);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_media->setHeaderHidden(true);
    m_media->addTopLevelItem(MakeMediumItem(m_adapters));
    m_media->setMaximumHeight(m_media->fontMetrics().height() * 8);
    QPushButton* automatic = MakeButton("&Add Auto", [this] { AddAuto(); });
    QPushButton* manual = MakeButton("Add Manual", [this] { AddManual(); });
    QPushButton* dump = MakeButton("&Dump", [this] { DumpSelected(); });
    setLayout(
        Column({Row({Column({LabelFor("Source Directory:", m_folders), m_folders,
                             LabelFor("SCSI Media:", m_media), m_media}),
                     Column({LabelFor("Source Files:", m_files), m_files})}),
                Row({LabelFor("&File Filter:", m_filter), m_filter, kStretch, automatic, manual, dump})}));

    const auto enableButtons = [=, this] {
        automatic->setEnabled(m_files->selectionModel()->hasSelection());
        manual->setEnabled(automatic->isEnabled());
        dump->setEnabled(automatic->isEnabled());
    };
    enableButtons();
    connect(m_files, &QListWidget::itemSelectionChanged, this, enableButtons);
    connect(m_files, &QListWidget::itemDoubleClicked, this, [this] { AddAuto(); });
    connect(m_folders, &MCtrlDirTree::PathChanged, this, [this] { FillFileList(); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        // The filter applies to disk files alone; while entries are shown, a new choice waits for
        // the next FillFileList().
        if (!ShowsMediumEntries())
            FillFileList();
    });
    connect(m_media, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ExpandMedium(item); });
    connect(m_media, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { CollapseMedium(item); });
    connect(m_media, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { SelectMedium(item); });
    // Comes after the connections, so that a PathChanged raised here reaches FillFileList().
    m_folders->Fill();
    m_folders->SelectPath(GetConfiguredWorkingDirectory());
}

// The members die before the QWidget base deletes the child widgets. A signal raised by a dying
// widget would otherwise run a lambda that works on members already gone.
CImportSourcePage::~CImportSourcePage()
{
    // The entries go before the widgets that show them.
    for (QObject* part : std::initializer_list<QObject*>{m_media, m_files, m_folders, m_filter})
        part->disconnect(this);
}

std::vector<MPathName> CImportSourcePage::GetSelectedFiles() const
{
    std::vector<MPathName> files;
    // The loop condition also tests the mode, so the result is empty while medium entries are
    // listed.
    for (int row = 0; row < m_files->count() && !ShowsMediumEntries(); ++row) {
        if (m_files->item(row)->isSelected())
            files.emplace_back(m_folders->GetPath().GetDirectory() + FileNameOf(*m_files->item(row)));
    }
    return files;
}

std::vector<MMediumEntry*> CImportSourcePage::GetSelectedEntries() const
{
    std::vector<MMediumEntry*> entries;
    for (int row = 0; row < m_files->count() && ShowsMediumEntries(); ++row) {
        if (m_files->item(row)->isSelected())
            entries.push_back(EntryOf(*m_files->item(row)));
    }
    return entries;
}

void CImportSourcePage::Deselect(const MPathName& file)
{
    for (QListWidgetItem* item : m_files->findItems(ToQString(file.GetFileName()), Qt::MatchExactly))
        item->setSelected(false);
}

void CImportSourcePage::Deselect(const MMediumEntry& entry)
{
    // Disk file items yield null, which never equals the address of entry, so in folder mode this
    // changes nothing.
    for (int row = 0; row < m_files->count(); ++row) {
        if (EntryOf(*m_files->item(row)) == &entry)
            m_files->item(row)->setSelected(false);
    }
}

void CImportSourcePage::FillFileList()
{
    m_shownEntry = nullptr;
    // clear() resets the model, and a reset drops the selection without a signal. Clearing the
    // selection first raises itemSelectionChanged, which greys out the buttons.
    m_files->clearSelection();
    m_files->clear();
    const std::string folder = m_folders->GetPath().GetDirectory();
    const QString pattern = kFilters[m_filter->currentIndex()].pattern;
    for (const std::string& name : ListFolder(folder)) {
        // QDir::match() ignores case: "*.ima" also takes SCAN.IMA, while "ima*" takes ima0001 but
        // not scan.ima.
        if (IsFile(folder + name) && QDir::match(pattern, ToQString(name)))
            (new QListWidgetItem(ToQString(name), m_files))
                ->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
}

void CImportSourcePage::FillEntryList(MMediumEntry& entry)
{
    m_shownEntry = &entry;
    m_files->clearSelection();
    m_files->clear();
    // The images of a set are listed in its place.
    std::vector<MMediumEntry*> shown;
    for (const auto& child : entry.GetChildren()) {
        if (child->Is(MediumFlag::kImageSet)) {
            for (const auto& image : child->GetChildren())
                shown.push_back(image.get());
        } else
            shown.push_back(child.get());
    }
    std::stable_sort(shown.begin(), shown.end(), [](const MMediumEntry* a, const MMediumEntry* b) {
        return a->GetLabel() < b->GetLabel();
    });
    for (MMediumEntry* child : shown) {
        auto* item = new QListWidgetItem(ToQString(child->GetLabel()), m_files);
        item->setData(kEntryRole, QVariant::fromValue(static_cast<void*>(child)));
    }
}

void CImportSourcePage::RefreshEntryList()
{
    if (m_shownEntry)
        FillEntryList(*m_shownEntry);
}

void CImportSourcePage::ExpandMedium(QTreeWidgetItem* item)
{
    MMediumEntry* entry = EntryOf(*item);
    if (!entry)
        return;
    const bool expanded = OnMedium(kExpanding, [&] { return entry->Expand(); });
    // setExpanded() and the removal of children could otherwise call CollapseMedium() or
    // SelectMedium() from inside this method.
    const QSignalBlocker blocker(m_media);
    qDeleteAll(item->takeChildren());
    if (!expanded) {
        // Without a child the item would lose its expander, and the user could not try again.
        item->addChild(new QTreeWidgetItem(QStringList(kPlaceholder)));
        item->setExpanded(false);
        return;
    }
    for (const auto& child : entry->GetChildren()) {
        // The tree takes only entries that can be opened further; the list shows the rest, with
        // image sets replaced by their images.
        if (!child->Is(MediumFlag::kImageSet) && child->IsExpandable())
            item->addChild(MakeMediumItem(*child));
    }
    item->setExpanded(true);
    // Expanding may have renewed the children that the list points to, and currentItemChanged was
    // blocked, so the list is filled again by hand.
    if (m_media->currentItem())
        SelectMedium(m_media->currentItem());
}

void CImportSourcePage::CollapseMedium(QTreeWidgetItem* item)
{
    MMediumEntry* entry = EntryOf(*item);
    if (!entry || entry->GetChildren().empty())
        return;
    const QSignalBlocker blocker(m_media);
    // The item is already collapsed when this signal comes, so a refusal opens it again. The
    // blocker keeps that from running ExpandMedium().
    if (!m_actions.mayDropEntries()) {
        item->setExpanded(true);
        return;
    }
    // The list may show entries that are about to go.
    if (ShowsMediumEntries())
        FillFileList();
    // The tree items go first, because they point to the entries that Collapse() drops.
    qDeleteAll(item->takeChildren());
    if (!entry->Collapse()) {
        item->setExpanded(true);
        return;
    }
    // The placeholder brings back the expander, so the next expansion loads the medium again.
    if (entry->IsExpandable())
        item->addChild(new QTreeWidgetItem(QStringList(kPlaceholder)));
}

void CImportSourcePage::SelectMedium(QTreeWidgetItem* item)
{
    // Qt passes null when no item is current; a placeholder gives null as well.
    MMediumEntry* entry = item ? EntryOf(*item) : nullptr;
    if (!entry)
        return;
    OnMedium(kExpanding, [&] { return entry->Expand(); });
    FillEntryList(*entry);
}

void CImportSourcePage::AddAuto()
{
    if (m_files->selectedItems().empty())
        return;
    if (ShowsMediumEntries())
        m_actions.addMediumEntries();
    else
        m_actions.addDiskFiles();
}

void CImportSourcePage::AddManual()
{
    if (m_files->selectedItems().empty())
        return;
    if (ShowsMediumEntries())
        Errorf("You cannot add unformatted SCSI items !");
    else
        m_actions.addRawFiles();
}

void CImportSourcePage::DumpSelected()
{
    const QList<QListWidgetItem*> selected = m_files->selectedItems();
    if (selected.size() != 1) {
        MessageBoxf({MessageIcon::Information}, selected.empty()
                                                    ? "Please select a volume."
                                                    : "Please select only one volume at a time.");
        return;
    }
    // Disk files cannot be dumped.
    auto* item = dynamic_cast<MMediumItem*>(EntryOf(*selected.front()));
    // A disk file gives a null entry, which dynamic_cast passes on as null; an entry that is not
    // an MMediumItem ends here too.
    if (!item)
        return;
    const MScsiDevice* device = item->GetDevice();
    // Without a device the type is unknown, which passes the next test and leaves the decision to
    // IsMediumPresent().
    const uint8_t type = device ? device->GetPeripheralType() : ScsiPeripheral::kUnknown;
    if (type == ScsiPeripheral::kWriteOnce || type == ScsiPeripheral::kOptical)
        MessageBoxf({MessageIcon::Information}, "Sorry, only tape devices can be dumped.");
    else if (!item->IsMediumPresent())
        MessageBoxf({MessageIcon::Information}, "There is no medium present in the drive !");
    else
        m_actions.dumpVolume(*item);
}
