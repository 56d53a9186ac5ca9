/*
 * Writes CAD objects, a surface mesh or polyline contours to an IGES file that the user chooses.
 * Each export asks for the path first and returns quietly when the user cancels. Whole projects go
 * through the CAD document, selected objects and meshes through a CIgesWriter that is opened,
 * filled and closed, and polylines through a CPolylineIgesExport. Objects that cannot be written
 * are collected by name and reported once the file is finished.
 */
#include "shell/cad/IgesCommands.h"

#include "cad/iges/CIgesWriter.h"
#include "cad/iges/CPolylineIgesExport.h"
#include "controls/Icons.h"
#include "controls/dialogs/MDialog.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/system/Directories.h"
#include "framework/MFileChooser.h"
#include "platform/FileFailures.h"
#include "project/CPeloryNTDoc.h"
#include "scene/objects/meshes/IVSTLBased.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "shell/models/MMeshLoan.h"

#include <QSpinBox>

namespace {

class CIgesFilterDlg : public MDialog {
public:
    CIgesFilterDlg()
        : MDialog("IGES Filter")
    {
        // The lower limit of 1 keeps a step of zero from reaching the polyline database.
        constexpr int kLargestStep = 10;
        m_step->setRange(1, kLargestStep);
        SetContent(Form({{"Filter Value :", m_step}}));
    }

    [[nodiscard]] int GetStep() const { return m_step->value(); }

private:
    QSpinBox* m_step = new QSpinBox;
};

std::optional<MPathName> ChooseIgesFile(MPathName folder, std::string_view proposedName)
{
    // The folder is taken by value, so adding the proposed name does not touch the caller's path.
    folder.SetName(proposedName);
    const auto chosen = ChooseFileToSave({"Export Iges model", "IGES Files (*.igs)|*.igs||", ".igs", folder});
    PumpMessages();
    // Drops failures noted before this export, so that a later failure message does not pick them
    // up.
    FileFailures::Forget();
    return chosen ? std::optional(chosen->path) : std::nullopt;
}

void ReportFailure(const MPathName& path)
{
    Warnf("Exporting IGES file failed%s", SaveFailureNoteNaming(path).c_str());
}

void ReportLeftOut(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list.append("\n").append(name);
    Warnf("These objects cannot be written as IGES, and were left out:%s", list.c_str());
}

} // namespace

void OnExportIges(const CPeloryNTDoc& document)
{
    const MProject& project = document.GetProject();
    const std::optional<MPathName> path =
        ChooseIgesFile(project.GetPath().GetFolder(), project.GetPatientName());
    std::vector<std::string> leftOut;
    // After a cancelled dialog leftOut is still empty, so neither branch speaks. A failed export
    // reports only the failure, not the objects left out.
    if (path && !document.GetCadDocument().ExportAllToIges(*path, leftOut))
        ReportFailure(*path);
    else if (!leftOut.empty())
        ReportLeftOut(leftOut);
}

void ExportObjectsAsIges(std::span<const MRefHandle<IVDependency>> objects)
{
    // The characters behind c_str() need to last only until this full expression ends, which
    // covers the whole call.
    const std::optional<MPathName> path = ChooseIgesFile(
        GetWorkingDirectory(), objects.size() == 1 ? objects[0]->GetName().c_str() : "IgesFile");
    if (!path)
        return;
    const MProgressTask task("Exporting to IGES file");
    CIgesWriter writer;
    if (!writer.Open(*path)) {
        Errorf("Could not open the IGES file '%s'.%s", path->GetFullPath().c_str(),
               SaveFailureNote(*path).c_str());
        return;
    }
    std::vector<std::string> leftOut;
    for (const MRefHandle<IVDependency>& object : objects) {
        // An object that cannot be written does not stop the export of the others.
        if (!writer.WriteObject(object))
            leftOut.push_back(object->GetName());
    }
    // Closing can fail too, so success is known only after it, and the names left out are reported
    // only for a finished file.
    if (!writer.Close())
        ReportFailure(*path);
    else if (!leftOut.empty())
        ReportLeftOut(leftOut);
}

void ExportModelAsIges(CPeloryNTDoc& document, IVSTLBased& model)
{
    const std::optional<MPathName> path = ChooseIgesFile(GetWorkingDirectory(), model.GetName());
    if (!path)
        return;
    CIgesWriter writer;
    if (!writer.Open(*path)) {
        Warnf("Could not open IGES file.%s", SaveFailureNoteNaming(*path).c_str());
        return;
    }
    const MProgressTask task("IGES Export of Surface");
    // The loan must stay in scope while the mesh is in use.
    const MMeshLoan loan(document.GetProject(), model);
    // The order matters: GetMesh is called only when the loan has a mesh, and Close only after the
    // elements were written. A failure at any of the three steps gives the same warning.
    if (!(loan.HasMesh() && ExportMeshAsIgesElements(model.GetMesh(), writer) && writer.Close()))
        ReportFailure(*path);
}

void ExportPolylinesAsIges(const CPeloryNTDoc& document, std::span<const int> sets)
{
    const auto file =
        ChooseFileToSave({"Export as IGES file", "IGES Files (*.igs)|*.igs|All Files (*.*)|*.*||", ".igs"});
    CIgesFilterDlg filter;
    // The filter dialog is shown only after a file was chosen, as || skips DoModal otherwise.
    if (!file || !filter.DoModal())
        return;

    MLayerdBaseGlobal& database = *document.GetCadDocument().GetPolylineDatabase();
    const MImageVolume& images = *document.GetProject().GetImageVolume();
    // The position just past the last row serves as the image height for mirroring y. With a
    // height of 200, a point at y = 30 goes to 170.
    const float height = images.GetPixelPosition(images.GetRows());
    const bool mirrored = !IsRightHandedOrientation(document.GetPolylineAxis().GetOrientation());

    // Needed here as well, because this export does not go through ChooseIgesFile.
    FileFailures::Forget();
    CPolylineIgesExport exporter;
    for (const int set : sets) {
        const MWaitCursor wait;
        // The points are read from the active set, so each set is activated before its turn.
        database.SetActiveSet(set);
        MPolylinePoints<float> polylines = database.GetActiveSetFloatPoints(filter.GetStep());
        for (Vec3f& point : polylines.points)
            point.y = mirrored ? height - point.y : point.y;
        // The points of all polylines lie in one array, and the counts cut it up. With counts 3
        // and 2, first(3) takes points 0 to 2, and first(2) of the rest takes points 3 and 4. The
        // counts must not add up to more than the array holds.
        std::span<const Vec3f> rest = polylines.points;
        for (const int count : polylines.counts) {
            exporter.WriteContour(rest.first(count));
            rest = rest.subspan(count);
        }
    }
    if (exporter.WriteFile(file->path))
        Informf("IGES file successfully exported.");
    else
        ReportFailure(file->path);
}
