/*
 * Fills the browser page with the models of the open document and handles its buttons. GetModels
 * gathers surfaces and nerve tubes under their common base class, and AddModelRow turns one of
 * them into a row. Renaming is allowed row by row, through OnBeginLabelEdit.
 */
#include "shell/models/C3DTab.h"

#include "controls/QtValues.h"
#include "core/feedback/Messages.h"
#include "dental/nerves/IVTube.h"
#include "project/CPeloryNTDoc.h"
#include "scene/objects/meshes/IVSrf.h"
#include "shell/cad/IgesCommands.h"

C3DTab::C3DTab()
    : MMeshTab("3D", "id_3dpage.htm",
               {.noneSelected = "Please select a 3D first.",
                .severalSelected = "Please select only one 3D.",
                .deleteWithoutSelection = "Please select one or more 3Ds first.",
                .transparencyWhileHidden = "The 3D model must be visible to change it's properties."})
{
    m_list->GetColumn(kNameColumn).editable = true;
    m_list->AddTextColumn("Quality", 35);
    // The column is editable as a whole; this callback decides for the single row when an edit is
    // about to start.
    m_list->mayEdit = [](const MCtrlListData& row, int) { return OnBeginLabelEdit(row); };
    SetContent({m_list}, {{"New", CommandSender(Command::Calculate3D)},
                          {"Delete", [this] { OnDelete(); }},
                          {"&Color", [this] { OnColor(); }},
                          {"IGES export", [this] { OnIgesExport(); }}});
}

void C3DTab::OnIgesExport()
{
    // Without exactly one selected model there is nothing to export, and the click ends here.
    if (const auto model = RequireOneModel())
        ExportModelAsIges(*m_document, *model);
}

std::vector<IVSTLBased*> C3DTab::GetModels() const
{
    const CCadDocument& index = m_document->GetCadDocument();
    std::vector<IVSTLBased*> models;
    for (const MDynHandle& model : index.GetModels())
        models.push_back(model.As<IVSrf>());
    for (const MDynHandle& solid : index.GetSolids())
        models.push_back(solid.As<IVTube>());
    // A handle whose object is not of the type asked for leaves a null pointer, which callers must
    // not get to see. The order stays: surfaces first, then tubes.
    std::erase(models, nullptr);
    return models;
}

void C3DTab::AddModelRow(IVSTLBased& model)
{
    // Only an IVSrf knows its quality. For a nerve tube the cast gives null and the column reads
    // "Unknown".
    const auto* surface = model.DynCast<IVSrf>();
    AddRow(model, ToQString(model.GetName()), kImageModel)
        .AddCell(surface ? ToQString(surface->GetQualityName()) : "Unknown");
}

bool C3DTab::OnBeginLabelEdit(const MCtrlListData& row)
{
    // Relies on each row carrying the model that AddModelRow gave it. False stops the edit before
    // it begins.
    const bool isShown = IsShown(*row.object.As<IVSTLBased>());
    if (!isShown)
        Informf("The 3D model must be loaded to change it's properties.");
    return isShown;
}
