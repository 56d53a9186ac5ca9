/*
 * Lists the project's STL meshes and runs the buttons that load, remove, save, inspect, colour,
 * move and rotate them. m_tool mirrors the mouse tool in use: StartManipulation hands the selected
 * objects to the document, SelectTool announces a change of tool, and ShowTool takes over a change
 * without announcing it. Saving and inspecting need the triangles, so both borrow the mesh of a
 * hidden model through MMeshLoan.
 */
#include "shell/models/CStlTab.h"

#include "controls/QtValues.h"
#include "core/io/FileFailureNote.h"
#include "core/system/Directories.h"
#include "framework/MFileChooser.h"
#include "platform/FileFailures.h"
#include "project/CPeloryNTDoc.h"
#include "scene/notices/MUpdateMouse.h"
#include "scene/notices/ManipulationNotices.h"
#include "scene/objects/meshes/IVSTLLink.h"
#include "shell/browser/ListSelection.h"
#include "shell/models/CSTLPropertiesDlg.h"
#include "shell/models/MMeshLoan.h"

namespace {

constexpr size_t kLongestName = 25;
// Positions in the button list given to SetContent, counted from 0: Move is the sixth entry, so 5.
// A button inserted before them shifts both.
constexpr int kMoveButton = 5;
constexpr int kRotateButton = 6;
constexpr char kSelectObjects[] = "Please select one or more objects first.";

} // namespace

CStlTab::CStlTab()
    : MMeshTab("STL", "id_STLpage.htm",
               {.noneSelected = "Please select an object first.",
                .severalSelected = "Please select only one object.",
                .deleteWithoutSelection = kSelectObjects,
                .transparencyWhileHidden = "The STL object must be visible to change it's properties."})
{
    // The end of a path says the most.
    m_list->setTextElideMode(Qt::ElideLeft);
    SetContent({m_list}, {{"&Load...", CommandSender(Command::LoadStlFile)},
                          {"&Remove", [this] { OnRemove(); }},
                          {"Save As...", [this] { OnSaveAs(); }},
                          {"&Properties", [this] { OnProperties(); }},
                          {"Color", [this] { OnColor(); }},
                          {"Move", [this] { OnToolButton(MouseToolId::MoveObject); }},
                          {"Rotate", [this] { OnToolButton(MouseToolId::RotateObject); }}});
    GetButton(kMoveButton).setCheckable(true);
    GetButton(kRotateButton).setCheckable(true);
    // A manipulation works on the objects that were selected when it started, so it must not
    // outlive that selection.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { EndManipulation(); });
}

std::vector<IVSTLBased*> CStlTab::GetModels() const
{
    std::vector<IVSTLBased*> models;
    for (const MDynHandle& solid : m_document->GetCadDocument().GetSolids()) {
        // As also accepts classes derived from IVSTLLink; the typeid test keeps just the objects
        // of exactly that class.
        if (auto* mesh = solid.As<IVSTLLink>(); mesh && typeid(*mesh) == typeid(IVSTLLink))
            models.push_back(mesh);
    }
    return models;
}

void CStlTab::AddModelRow(IVSTLBased& model)
{
    MText name;
    name.SetAbbreviatedPath(model.GetName(), kLongestName);
    AddRow(model, ToQString(name), kImageStl);
}

void CStlTab::OnInfoNotice(const MUpdateInfo& notice)
{
    // The tool must end while m_document is still set. The base class clears it on this notice,
    // and SelectTool would then change the buttons without sending MUpdateMouse.
    if (notice.code == NoticeCode::ProjectClosing)
        EndManipulation();
    MMeshTab::OnInfoNotice(notice);
}

void CStlTab::OnOtherNotice(MUpdateBase& notice)
{
    // The change was already announced, so ShowTool is enough; SelectTool would send the notice
    // again.
    if (const auto* mouse = notice.DynCast<MUpdateMouse>())
        ShowTool(mouse->tool);
    else
        MMeshTab::OnOtherNotice(notice);
}

void CStlTab::OnRemove()
{
    // The tool lets go of the objects before they are deleted.
    EndManipulation();
    OnDelete();
}

void CStlTab::OnSaveAs()
{
    if (!CheckSelection(*m_list, kSelectObjects))
        return;
    for (const MRefHandle<IVSTLBased>& model : m_list->GetSelectedObjects<IVSTLBased>()) {
        const std::optional<MChosenFile> chosen =
            ChooseFileToSave({.title = "Save STL file as",
                              .filter = "STL Files (*.stl)|*.stl|All Files (*.*)|*.*||",
                              .defaultExtension = ".stl",
                              .start = GetWorkingDirectory().WithFileName(model->GetName())});
        // Cancel skips this model only; the next selected one still gets its own file dialog.
        if (!chosen)
            continue;
        FileFailures::Forget();
        // Lives for one pass of the loop, so a mesh that was loaded just for saving is freed
        // before the next model's turn.
        const MMeshLoan loan(m_document->GetProject(), *model);
        if (!loan.HasMesh() || !model->SaveSTL(chosen->path))
            Errorf("An error occurred while the STL object was written to '%s'.%s",
                   chosen->path.GetFullPath().c_str(), SaveFailureNote(chosen->path).c_str());
    }
}

void CStlTab::OnProperties()
{
    const MRefHandle<IVSTLBased> model = RequireOneModel();
    if (!model)
        return;
    std::optional<CSTLPropertiesDlg> dialog;
    // The mesh of a hidden object goes again before the panes behind the dialog can draw it.
    if (const MMeshLoan loan(m_document->GetProject(), *model); loan.HasMesh()) {
        // The dialog's constructor reads the stored bounds, so they have to be computed first.
        model->GetMesh().ComputeBounds();
        dialog.emplace(model->GetMesh(), model->GetName());
    }
    // Empty when the mesh could not be loaded.
    if (dialog)
        dialog->DoModal();
}

void CStlTab::OnToolButton(MouseToolId tool)
{
    // While Move is active, Move again leads to Selection, and Rotate leads straight to
    // RotateObject with the same objects. From any other tool the full start is needed, because it
    // hands over the selection.
    if (IsManipulating())
        SelectTool(tool == m_tool ? MouseToolId::Selection : tool);
    else
        StartManipulation(tool);
}

void CStlTab::StartManipulation(MouseToolId tool)
{
    const bool rotates = tool == MouseToolId::RotateObject;
    // A checkable button flips itself when clicked. If the start is refused, ShowTool sets both
    // buttons back to what m_tool says.
    if (!CheckSelection(*m_list, rotates ? "Please select one or more STL objects to Rotate."
                                         : "Please select one or more STL objects to Move."))
        return ShowTool(m_tool);

    MUpdateObjectManipulateInit notice(this, m_document);
    notice.kind = rotates ? ManipulationKind::Rotate : ManipulationKind::Move;
    for (const MRefHandle<IVSTLBased>& model : m_list->GetSelectedObjects<IVSTLBased>())
        notice.objects.Add(model->MakeHandle());
    // The base point is centred on the objects in the notice, so this comes after the loop and
    // before Send.
    notice.CenterBasePoint();
    notice.Send();
    ShowTool(tool);
}

void CStlTab::EndManipulation()
{
    if (IsManipulating())
        SelectTool(MouseToolId::Selection);
}

bool CStlTab::IsManipulating() const
{
    return m_tool == MouseToolId::MoveObject || m_tool == MouseToolId::RotateObject;
}

void CStlTab::SelectTool(MouseToolId tool)
{
    // m_tool changes before the notice goes out, so a reaction to the notice already finds the new
    // tool. Without a project just the buttons change.
    ShowTool(tool);
    if (m_document)
        MUpdateMouse(this, m_document, tool).Send();
}

void CStlTab::ShowTool(MouseToolId tool)
{
    // Both buttons follow m_tool, so at most one is down, and a tool other than these two releases
    // both.
    m_tool = tool;
    GetButton(kMoveButton).setChecked(tool == MouseToolId::MoveObject);
    GetButton(kRotateButton).setChecked(tool == MouseToolId::RotateObject);
}
