/*
 * Lets the user pick the image files of a project from a folder tree, a list and thumbnails.
 * m_organizer holds the entries, and rows and thumbnails refer to them by index. ScanFolder()
 * renews the entries, then RefreshList() rebuilds the rows, status text, thumbnails and buttons in
 * that order. Check marks go through SetInProject(), which passes them to the organizer. OnOK()
 * applies the changes to a copy and writes it back to the project only if that succeeds.
 */
#include "shell/import/COrganizeImagesDlg.h"

#include "core/feedback/Messages.h"
#include "core/text/PersonName.h"
#include "project/MProject.h"
#include "render/MWaitCursor.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>

namespace {

constexpr QSize kInitialSize{1040, 720};
constexpr int kPositionColumn = 2;
constexpr int kMostGridRows = 4;
constexpr int kMrWhite = 500;

struct ColumnInfo {
    const char* title;
    int width;
    ListSort sort;
};

constexpr ColumnInfo kColumns[] = {
    {"Nr", 45, ListSort::Integer},          {"Project", 60, ListSort::CheckState},
    {"Position", 80, ListSort::Decimal},    {"Width", 55, ListSort::Integer},
    {"Height", 60, ListSort::Integer},      {"Orientation", 85, ListSort::Text},
    {"Gantry Tilt", 85, ListSort::Decimal}, {"Pixel Size", 75, ListSort::Decimal},
    {"Patient", 110, ListSort::Text},       {"Filename", 0, ListSort::Text},
};

QString TwoDecimals(float number)
{
    return QString::number(number, 'f', 2);
}

QRadioButton* MakeChoice(const QString& text, std::function<void()> onChosen)
{
    auto* button = new QRadioButton(text);
    QObject::connect(button, &QRadioButton::clicked, button, std::move(onChosen));
    return button;
}

} // namespace

COrganizeImagesDlg::COrganizeImagesDlg(MProject& project)
    : MDialog("Organize Images", "dlg_images.htm")
    , m_project(project)
    , m_organizer(project)
    , m_isNewProject(project.GetImageFiles().empty())
    , m_confirmed(m_isNewProject)
{
    GetButtons().button(QDialogButtonBox::Ok)->setText("Apply");
    // Nothing to apply yet; SetInProject() turns the button on with the first change.
    GetButtons().button(QDialogButtonBox::Ok)->setEnabled(false);
    // Enter then cancels instead of applying.
    GetButtons().button(QDialogButtonBox::Cancel)->setDefault(true);
    SetUpList();
    auto* preview = new QCheckBox("&Preview");
    // Set before the connections below, so these first marks start no scan.
    for (QCheckBox* option : {m_onlyCompatible, m_showProject, preview})
        option->setChecked(true);
    QWidget* previewArea = MakePreviewArea();
    QHBoxLayout* files =
        Row({Column({LabelFor("&Directory:", m_folders), m_folders}),
             Column({m_status, m_list,
                     Row({m_onlyCompatible, m_showProject, preview, kStretch, m_add, m_remove})})});
    files->setStretch(0, 1);
    files->setStretch(1, 4);
    QVBoxLayout* content = Column({files, previewArea});
    content->setStretch(0, 1);
    content->setStretch(1, 1);
    SetContent(content);
    resize(kInitialSize);

    connect(preview, &QCheckBox::toggled, previewArea, &QWidget::setVisible);
    connect(m_onlyCompatible, &QCheckBox::toggled, this, [this] { Guarded([this] { ScanFolder(); }); });
    connect(m_showProject, &QCheckBox::toggled, this, [this] { Guarded([this] { RefreshList(); }); });
    m_folders->Fill();
    // PathChanged is connected only after this, so the folder is scanned once, by the last line.
    m_folders->SelectPath(project.GetPath().GetFolder());
    connect(m_folders, &MCtrlDirTree::PathChanged, this, [this] { Guarded([this] { ScanFolder(); }); });
    ScanFolder();
}

void COrganizeImagesDlg::Guarded(MCommandBody step)
{
    // A slot of the toolkit, through which no exception may pass.
    RunCommand("Organize Images", step);
}

COrganizeImagesDlg::~COrganizeImagesDlg()
{
    // The base class deletes the child widgets after the members are gone, so their late signals
    // must not reach slots that use m_organizer.
    m_list->disconnect(this);
    m_folders->disconnect(this);
}

void COrganizeImagesDlg::SetUpList()
{
    for (const ColumnInfo& column : kColumns)
        m_list->AddColumn(column.title, column.width,
                          {.sort = column.sort, .checkable = column.sort == ListSort::CheckState});
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The name of a file of another folder ends its path, so a long one loses its middle.
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->SortByColumn(kPositionColumn, true);
    // A Yes is kept in m_confirmed, so SetInProject() does not put the question again for the same
    // change.
    m_list->mayChange = [this](const MCtrlListChange&) { return ConfirmChange(); };
    connect(m_list, &MCtrlList::Changed, this, [this](const MCtrlListChange& change) {
        // A batch sends several changes; acting on the last alone avoids rebuilding the list while
        // the others are still to come.
        if (change.isLast)
            Guarded([&] {
                SetInProject(change.batch.empty() ? std::vector{change.data} : change.batch,
                             change.cell.checked);
            });
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { EnableButtons(); });
    // Queued, so that the rows are already sorted when the thumbnails take over their order.
    connect(
        m_list->header(), &QHeaderView::sectionClicked, this,
        [this] { Guarded([this] { ShowThumbnails(); }); }, Qt::QueuedConnection);

    QScrollBar* pictures = m_thumbnails->verticalScrollBar();
    // The bar of the list then counts rows, and its value goes to the picture bar unscaled.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, pictures, &QScrollBar::setValue);
    // actionTriggered comes from the user's actions and not from setValue(), so the two bars do
    // not chase each other. At that moment sliderPosition() is already new while value() is still
    // old.
    connect(pictures, &QScrollBar::actionTriggered, m_list,
            [this, pictures] { m_list->verticalScrollBar()->setValue(pictures->sliderPosition()); });
}

QWidget* COrganizeImagesDlg::MakePreviewArea()
{
    QVBoxLayout* grids = Column({});
    // Offers 2x1, 4x2, 6x3 and 8x4. Clicking the last one as it is made sets the starting grid.
    for (int rows = 1; rows <= kMostGridRows; ++rows) {
        QRadioButton* choice = MakeChoice(ToQString(Sprintf("%dx%d", 2 * rows, rows)),
                                          [this, rows] { m_thumbnails->SetRows(rows); });
        grids->addWidget(choice);
        if (rows == kMostGridRows)
            choice->click();
    }
    QLabel* maximum = ValueLabel();
    const auto makeContrast = [&](const char* text, int white) {
        return MakeChoice(text, [=, this] {
            m_thumbnails->SetWhite(white);
            maximum->setNum(white);
        });
    };
    QRadioButton* ct = makeContrast("CT", kMaxGreyValue);
    ct->click();
    QGroupBox* contrast =
        Group("&Contrast", Column({Row({ct, makeContrast("MR", kMrWhite)}),
                                   Form({{"Minimum:", ValueLabel("0")}, {"Maximum:", maximum}})}));

    QHBoxLayout* row = Row({m_thumbnails, Column({Group("&Grid", grids), contrast, kStretch})});
    row->setStretch(0, 1);
    row->setContentsMargins({});
    auto* area = new QWidget;
    area->setLayout(row);
    return area;
}

void COrganizeImagesDlg::ScanFolder()
{
    const MWaitCursor cursor;
    m_list->clearSelection();
    // Rows hold indexes into the entries, so they may be out of date from here until RefreshList()
    // has run.
    m_organizer.ScanFolder(m_folders->GetPath(), m_onlyCompatible->isChecked());
    RefreshList();
}

void COrganizeImagesDlg::RefreshList()
{
    const std::vector<MImageFileEntry>& entries = m_organizer.GetEntries();
    m_list->Refill([&] {
        // The index counts hidden entries too: if the second of three is in the project and
        // hidden, the rows are numbered 1 and 3.
        for (int index = 0; index < std::ssize(entries); ++index) {
            if (m_showProject->isChecked() || !entries[index].inProject)
                AddRow(index);
        }
        // Precedes ShowThumbnails(), which takes over the row order.
        m_list->Resort();
    });
    m_list->setEnabled(!entries.empty());
    ShowStatus();
    ShowThumbnails();
    EnableButtons();
}

void COrganizeImagesDlg::AddRow(int index)
{
    const MImageFileEntry& entry = m_organizer.GetEntries()[index];
    const MImageInfo& info = entry.info;
    // A file in the folder of the project is listed by name, others by full path, so equal names
    // stay apart.
    const bool isBesideProject = entry.path.Compare(m_project.GetPath(), MPathName::kDirectory);
    MCtrlListRow& row = m_list->AddRow(index);
    row.AddCell(QString::number(index + 1));
    row.AddCheckCell(entry.inProject);
    // Eight texts for the eight columns after Nr and Project, in the order of kColumns.
    for (const QString& text :
         {TwoDecimals(info.slicePosition), QString::number(info.width), QString::number(info.height),
          ToQString(info.orientation), TwoDecimals(info.gantryTilt), TwoDecimals(info.pixelSize),
          ToQString(ShownPersonName(info.patientName)),
          ToQString(isBesideProject ? entry.path.GetFileName() : entry.path.GetFullPath())})
        row.AddCell(text);
}

void COrganizeImagesDlg::ShowStatus()
{
    constexpr size_t kLongestFolder = 45;
    const std::vector<MImageFileEntry>& entries = m_organizer.GetEntries();
    // 12 entries of which 5 belong to the project give "5 image files in project. 7 compatible
    // image files in ..." with the filter on.
    const size_t own =
        std::count_if(entries.begin(), entries.end(), std::mem_fn(&MImageFileEntry::BelongsToProject));
    const size_t others = entries.size() - own;
    MText folder;
    folder.SetAbbreviatedPath(m_folders->GetPath().GetFullPath(), kLongestFolder, true);
    const bool filtered = m_onlyCompatible->isChecked();

    std::string text =
        own > 0 ? Sprintf("%lu image files in project. ", own) : "No image files in project ! ";
    if (others > 0)
        text += Sprintf(filtered ? "%lu compatible image files in %s." : "%lu image files in %s.", others,
                        folder.c_str());
    else
        text += Sprintf(filtered ? "No more compatible image files in %s !" : "No image files in %s !",
                        folder.c_str());
    m_status->setText(ToQString(text));
}

void COrganizeImagesDlg::ShowThumbnails()
{
    std::vector<MThumbnailGrid::Thumbnail> thumbnails;
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        const int index = m_list->GetRow(row)->GetData().number;
        thumbnails.push_back({index, m_organizer.GetEntries()[index]});
    }
    m_thumbnails->SetThumbnails(std::move(thumbnails));
}

void COrganizeImagesDlg::EnableButtons()
{
    m_add->setEnabled(m_list->selectionModel()->hasSelection());
    m_remove->setEnabled(m_add->isEnabled());
}

bool COrganizeImagesDlg::ConfirmChange()
{
    // One Yes holds for as long as the dialog is open, and a new project starts with it. After a
    // No the next change asks again.
    m_confirmed = m_confirmed
                  || MessageBoxf({MessageIcon::Question, MessageButtons::YesNo, 1},
                                 "This change will remove all the existing segmentations and objects from "
                                 "the project.\nAre you sure you want to continue ?")
                         == Answer::Yes;
    return m_confirmed;
}

void COrganizeImagesDlg::SetInProject(const std::vector<MCtrlListData>& rows, bool inProject)
{
    for (const MCtrlListData& row : rows) {
        const MImageFileEntry& entry = m_organizer.GetEntries()[row.number];
        // A row that is already in the wanted state neither asks nor enables Apply.
        if (entry.inProject == inProject)
            continue;
        if (inProject && !m_organizer.IsCompatible(entry.info)) {
            Informf("The image file %s cannot be added to the project.\nIt is not compatible with the images "
                    "already in the project.",
                    entry.path.GetFileName().c_str());
            continue;
        }
        // Only the first change can end here: once confirmed, later rows are not asked about.
        if (!ConfirmChange())
            break;
        // Later rows are still looked up by number, so neither call may renumber the entries.
        if (inProject)
            m_organizer.AddToProject(row.number);
        else
            m_organizer.RemoveFromProject(row.number);
        GetButtons().button(QDialogButtonBox::Ok)->setEnabled(true);
    }
    // Runs even if nothing was changed, so that check marks show the state in the organizer again.
    RefreshList();
}

bool COrganizeImagesDlg::OnOK()
{
    const std::vector<MImageFileEntry>& entries = m_organizer.GetEntries();
    // Only a project that had no images when the dialog opened may be applied without one.
    if (!m_isNewProject
        && std::none_of(entries.begin(), entries.end(), std::mem_fn(&MImageFileEntry::inProject))) {
        Warnf("A project needs at least one image file.");
        return false;
    }
    // A copy takes the changes, so that after a failure they can be applied again.
    const MWaitCursor cursor;
    MProject changed;
    changed.CopyImageSettingsFrom(m_project, true);
    if (!m_organizer.Apply(changed)) {
        changed.GetLedger().DiscardUnsavedFiles();
        return false;
    }
    m_project.CopyImageSettingsFrom(changed, true);
    // Has to come before changed goes out of scope, as the ledger of the copied images is part of
    // it.
    m_project.GetLedger().TakeCopiedImagesFrom(changed.GetLedger());
    return true;
}
