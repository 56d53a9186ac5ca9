/*
 * Builds the contents of three dialogs about a project: its scan data, its missing files and the
 * images it dropped. Each constructor copies what it is given into labels or list rows once, so
 * the dialogs do not follow later changes. They change nothing in the project; the answer is left
 * to the caller of DoModal.
 */
#include "shell/project/ProjectFileDialogs.h"

#include "controls/MCtrlPathStatic.h"
#include "core/text/PersonName.h"
#include "project/MProject.h"

#include <QListWidget>
#include <QTreeWidget>

namespace {

/// Longer paths keep their last folders, after "/...".
constexpr size_t kLongestShownPath = 60;

} // namespace

CProjectInfoDlg::CProjectInfoDlg(const MProject& project)
    : MDialog("Project Information", {}, QDialogButtonBox::Close)
{
    // The project must already have a scan geometry and an image volume, as both are dereferenced
    // at once.
    const MScanGeometry& geometry = *project.GetScanGeometry();
    const MImageVolume& images = *project.GetImageVolume();
    const auto count = [](int value) { return ValueLabel(QString::number(value)); };
    // Two decimals: a pixel size of 0.4883 reads 0.49.
    const auto fraction = [](float value) { return ValueLabel(QString::number(value, 'f', 2)); };
    MText shownPath;
    // Shortens the text on show only; the project keeps its full path.
    shownPath.SetAbbreviatedPath(project.GetPath().GetFullPath(), kLongestShownPath);
    auto* path = new MCtrlPathStatic;
    path->SetPath(ToQString(shownPath));

    SetContent(Column({
        Group("Slices", Row({Form({{"Width :", count(images.GetWidth())},
                                   {"Height :", count(images.GetRows())},
                                   {"Number of slices :", count(images.GetSliceCount())}}),
                             Form({{"Pixel Size :", fraction(geometry.pixelSize)},
                                   {"Orientation :", ValueLabel(ToQString(geometry.orientation.GetText()))},
                                   {"Gantry Tilt :", fraction(geometry.gantryTilt)}})})),
        Group("Series",
              Form({{"Patient Name :", ValueLabel(ToQString(ShownPersonName(project.GetPatientName())))},
                    {"Institute :", ValueLabel(ToQString(project.GetInstituteName()))}})),
        Group("Project File", Form({{"Path :", path}})),
    }));
}

CRemoveFilesDlg::CRemoveFilesDlg(const MTextArray& fileNames)
    : MDialog("Remove Files From Project ?", "dlg_proj_rem_files.htm",
              QDialogButtonBox::Yes | QDialogButtonBox::No)
{
    // The rows are for reading only. No selection is taken from them, so the answer holds for all
    // the files together.
    auto* list = new QListWidget;
    for (const MText& name : fileNames)
        list->addItem(ToQString(name));
    SetContent(
        Column({"The project file contains references to the following files.\nThese files are however, "
                "removed from your system.\n\nDo you want to open the project file without these files ?",
                LabelFor("Removed Files :", list), list}));
}

CDuplicateImagesDlg::CDuplicateImagesDlg(std::span<const MDroppedImage> images)
    : MDialog("Duplicate Images", "dlg_dupl_images.htm", QDialogButtonBox::Ok)
{
    auto* list = new QTreeWidget;
    // The rows have no children, so the space for expand arrows is not needed.
    list->setRootIsDecorated(false);
    list->setHeaderLabels({"Position", "Filename", "Reason"});
    for (const MDroppedImage& image : images) {
        // Whatever is not SamePosition reads as incompatible, so a further reason would need a
        // text of its own here.
        const char* reason = image.reason == MDroppedImage::Reason::SamePosition ? "Same table position"
                                                                                 : "Incompatible image";
        // The list given as parent owns the row. The position has Qt's default of six decimals, so
        // 12.5 reads 12.500000.
        new QTreeWidgetItem(list,
                            {QString::number(image.slicePosition, 'f'), ToQString(image.fileName), reason});
    }
    // Fits the Filename column to its contents, which works only after the rows are in.
    list->resizeColumnToContents(1);
    SetContent(Column(
        {"The following image files will be removed from the project because they collide with other image "
         "files on the same position\nor for another reason stated in the list.",
         list, "Please go to Project / Organize to select the correct image file for the given positions."}));
}
