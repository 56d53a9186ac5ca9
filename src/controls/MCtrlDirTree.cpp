#include "controls/MCtrlDirTree.h"

#include "controls/Icons.h"
#include "controls/QtValues.h"

#include <QDir>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>

#include <optional>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr QDir::SortFlags kByName = QDir::Name | QDir::IgnoreCase;

QString PathOf(const QTreeWidgetItem& item)
{
    return item.data(0, kPathRole).toString();
}

bool IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem& folder)
{
    for (; item; item = item->parent()) {
        if (item == &folder)
            return true;
    }
    return false;
}

/// Before the first child whose name comes later in the tree's order, or at the end.
int PlaceFor(const QTreeWidgetItem& parent, const QString& name)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        if (QString::compare(parent.child(i)->text(0), name, Qt::CaseInsensitive) > 0)
            return i;
    }
    return parent.childCount();
}

/// At `place`, or where the name belongs among the children when no place is given.
QTreeWidgetItem* AddFolder(QTreeWidgetItem& parent, const QString& name, std::optional<int> place = {})
{
    static const QIcon folderIcon = LoadIcon("folder");
    auto* item = new QTreeWidgetItem({name});
    parent.insertChild(place.value_or(PlaceFor(parent, name)), item);
    item->setData(0, kPathRole, QDir(PathOf(parent)).filePath(name));
    item->setIcon(0, folderIcon);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

/// Hidden folders are listed only on the way to a path that is asked for.
QTreeWidgetItem* FindOrAddChild(QTreeWidgetItem& parent, const QString& name)
{
    for (int i = 0; i < parent.childCount(); ++i) {
        if (parent.child(i)->text(0) == name)
            return parent.child(i);
    }
    return QFileInfo(QDir(PathOf(parent)), name).isDir() ? AddFolder(parent, name) : nullptr;
}

} // namespace

MCtrlFileList::MCtrlFileList()
{
    setSelectionMode(ExtendedSelection);
    setUniformItemSizes(true);
}

void MCtrlFileList::SetFilter(const std::string& extensionPattern)
{
    m_filter = extensionPattern;
    ShowFolder(m_folder);
}

void MCtrlFileList::ShowFolder(const MPathName& folder)
{
    m_folder = folder;
    clear();
    if (folder.IsEmpty())
        return;
    const QIcon fileIcon = LoadIcon("file");
    // A link shows the mark of one, as it stands for a file elsewhere.
    const QIcon linkIcon = LoadIcon("file-link");
    const bool wildcard = m_filter.find_first_of("*?") != std::string::npos;
    for (const QFileInfo& file : QDir(ToQString(folder.GetDirectory())).entryInfoList(QDir::Files, kByName)) {
        const MPathName path(file.fileName().toStdString());
        if (wildcard ? path.MatchExtension(m_filter) : path.HasExtension(m_filter))
            new QListWidgetItem(file.isSymLink() ? linkIcon : fileIcon, file.fileName(), this);
    }
}

MPathName MCtrlFileList::GetItemPath(int row) const
{
    return item(row) ? MPathName(m_folder.GetDirectory() + item(row)->text().toStdString()) : MPathName();
}

MPathArray MCtrlFileList::GetSelectedPaths() const
{
    MPathArray paths;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->isSelected())
            paths.Add(GetItemPath(row));
    }
    return paths;
}

MCtrlDirTree::MCtrlDirTree()
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ReadChildren(*item); });
    connect(this, &QTreeWidget::currentItemChanged, this, &MCtrlDirTree::OnCurrentChanged);
    Fill();
}

void MCtrlDirTree::Fill()
{
    clear();
    AddFolder(*invisibleRootItem(), "/")->setExpanded(true);
}

void MCtrlDirTree::ReadChildren(QTreeWidgetItem& item)
{
    // Read again at every opening: since the last one a series may have been copied, a disc mounted or a
    // folder removed. The folders that are still there keep their items, and so what is open below them.
    // A current folder that has gone gives way to this one, which must not be read again meanwhile.
    if (m_reading)
        return;
    const QScopedValueRollback reading(m_reading, true);
    item.setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const QStringList names = QDir(PathOf(item)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, kByName);
    // Sets, as a folder may hold thousands of series.
    const QSet<QString> present(names.begin(), names.end());
    QSet<QString> listed;
    for (int i = item.childCount() - 1; i >= 0; --i) {
        // A hidden folder on the way to a chosen path is not listed, but stays while it exists.
        QTreeWidgetItem* child = item.child(i);
        if (present.contains(child->text(0)) || QFileInfo(PathOf(*child)).isDir()) {
            listed.insert(child->text(0));
            continue;
        }
        if (IsWithin(currentItem(), *child))
            setCurrentItem(&item);
        delete item.takeChild(i);
    }
    // The names come sorted: at the first reading they go one after the other.
    const bool first = item.childCount() == 0;
    for (const QString& name : names) {
        if (!listed.contains(name))
            AddFolder(item, name, first ? std::optional(item.childCount()) : std::nullopt);
    }
}

bool MCtrlDirTree::SelectPath(const MPathName& folder)
{
    if (folder.IsEmpty())
        return false;
    const MWaitCursor wait;
    const QString path = QDir::cleanPath(QDir(ToQString(folder.GetDirectory())).absolutePath());
    QTreeWidgetItem* item = topLevelItem(0);
    for (const QString& name : path.split('/', Qt::SkipEmptyParts)) {
        ReadChildren(*item);
        QTreeWidgetItem* child = FindOrAddChild(*item, name);
        if (!child)
            break;
        item->setExpanded(true);
        item = child;
    }
    if (item->parent() || path == "/")
        setCurrentItem(item);
    item->setExpanded(true);
    return PathOf(*item) == path;
}

void MCtrlDirTree::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    scrollToItem(currentItem(), PositionAtCenter);
    // Scrolling to a deep folder also moves the tree sideways, which cuts every name at the left.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

void MCtrlDirTree::OnCurrentChanged(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // A folder that was empty when it was opened can only be opened again once it shows that it has some.
    ReadChildren(*item);
    m_path = MPathName::Directory(PathOf(*item).toStdString());
    if (m_fileList)
        m_fileList->ShowFolder(m_path);
    emit PathChanged();
}
