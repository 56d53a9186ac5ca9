#include "shell/import/CImportSourcePage.h"

#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"
#include "core/system/Directories.h"
#include "import/media/MMediumItem.h"
#include "import/scsi/MScsiDevice.h"
#include "platform/FileSystem.h"

#include <QDir>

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

/// The bytes of the name, which need not be valid text.
std::string FileNameOf(const QListWidgetItem& item)
{
    return item.data(Qt::UserRole).toByteArray().toStdString();
}

} // namespace

CImportSourcePage::CImportSourcePage(const std::function<void()>& addAuto,
                                     const std::function<void()>& addManual,
                                     const std::function<void(MMediumEntry& volume)>& dump)
    : m_dump(dump)
{
    for (const FileFilter& filter : kFilters)
        m_filter->addItem(filter.text);
    m_filter->setCurrentIndex(m_filter->count() - 1);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPushButton* automatic = MakeButton("&Add Auto", addAuto);
    QPushButton* manual = MakeButton("Add Manual", addManual);
    QPushButton* dumpButton = MakeButton("&Dump", [this] { DumpSelected(); });
    setLayout(Column({Row({Column({LabelFor("Source Directory:", m_folders), m_folders}),
                           Column({LabelFor("Source Files:", m_files), m_files})}),
                      Row({LabelFor("&File Filter:", m_filter), m_filter, kStretch, automatic, manual, dumpButton})}));

    const auto enableButtons = [=, this] {
        automatic->setEnabled(m_files->selectionModel()->hasSelection());
        manual->setEnabled(automatic->isEnabled());
        dumpButton->setEnabled(automatic->isEnabled());
    };
    enableButtons();
    connect(m_files, &QListWidget::itemSelectionChanged, this, enableButtons);
    connect(m_files, &QListWidget::itemDoubleClicked, this, addAuto);
    connect(m_folders, &MCtrlDirTree::PathChanged, this, [this] { FillFileList(); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { FillFileList(); });
    m_folders->Fill();
    m_folders->SelectPath(GetConfiguredWorkingDirectory());
}

std::vector<MPathName> CImportSourcePage::GetSelectedFiles() const
{
    std::vector<MPathName> files;
    for (int row = 0; row < m_files->count(); ++row) {
        if (m_files->item(row)->isSelected())
            files.emplace_back(m_folders->GetPath().GetDirectory() + FileNameOf(*m_files->item(row)));
    }
    return files;
}

void CImportSourcePage::Deselect(const MPathName& file)
{
    for (QListWidgetItem* item : m_files->findItems(ToQString(file.GetFileName()), Qt::MatchExactly))
        item->setSelected(false);
}

void CImportSourcePage::FillFileList()
{
    m_files->clearSelection();
    m_files->clear();
    const std::string folder = m_folders->GetPath().GetDirectory();
    const QString pattern = kFilters[m_filter->currentIndex()].pattern;
    for (const std::string& name : ListFolder(folder)) {
        if (IsFile(folder + name) && QDir::match(pattern, ToQString(name)))
            (new QListWidgetItem(ToQString(name), m_files))
                ->setData(Qt::UserRole, QByteArray::fromStdString(name));
    }
}

void CImportSourcePage::DumpSelected()
{
    const QList<QListWidgetItem*> selected = m_files->selectedItems();
    if (selected.size() != 1) {
        MessageBoxf({MessageIcon::Information},
                    selected.empty() ? "Please select a volume." : "Please select only one volume at a time.");
        return;
    }
    // Disk files cannot be dumped.
    auto* item = static_cast<MMediumItem*>(selected.front()->data(kEntryRole).value<void*>());
    if (!item)
        return;
    const MScsiDevice* device = item->GetDevice();
    const uint8_t type = device ? device->GetPeripheralType() : ScsiPeripheral::kUnknown;
    if (type == ScsiPeripheral::kWriteOnce || type == ScsiPeripheral::kOptical)
        MessageBoxf({MessageIcon::Information}, "Sorry, only tape devices can be dumped.");
    else if (!item->IsMediumPresent())
        MessageBoxf({MessageIcon::Information}, "There is no medium present in the drive !");
    else
        m_dump(*item);
}
