/*
 * Keeps a list of meshes in step with the project and carries out the edits made in it. Subclasses
 * supply the models and their rows through GetModels and AddModelRow; FillList rebuilds the whole
 * list from them after each relevant notice or edit. An edit in a cell passes OnListItemChanging,
 * which may refuse it, and then OnListItemChanged, which applies it to the model. m_document is
 * set while a project is open and is null otherwise.
 */
#include "shell/models/MMeshTab.h"

#include "controls/QtValues.h"
#include "project/CPeloryNTDoc.h"
#include "project/ObjectKinds.h"
#include "shell/browser/ListSelection.h"
#include "shell/models/ModelNotices.h"
#include "shell/models/Transparency.h"

MMeshTab::MMeshTab(const QString& title, const char* helpPage, const Wording& wording)
    : CProjectTab(title, helpPage)
    , m_wording(wording)
{
    m_list->AddTextColumn("Name", 110);
    m_list->AddCheckColumn("Visible", 25, kImageHidden, kImageVisible);
    m_list->AddCheckColumn("Transparency", 45).sort = ListSort::Value;
    // The two callbacks differ in time: mayChange is asked before a change and can veto it, while
    // Changed reports one that was made.
    m_list->mayChange = [this](const MCtrlListChange& change) { return OnListItemChanging(change); };
    connect(m_list, &MCtrlList::Changed, this,
            [this](const MCtrlListChange& change) { OnListItemChanged(change); });
}

bool MMeshTab::IsShown(const IVSTLBased& model)
{
    // Two sources of truth: IsModelShown decides for what IsModel accepts, and the object's own
    // visible flag decides for the rest.
    return IsModel(model) ? IsModelShown(model) : model.IsVisible();
}

void MMeshTab::SetShown(IVSTLBased& model, bool shown)
{
    if (IsModel(model))
        return RequestModelShown(this, m_document, model, shown);
    // A nerve makes its own mesh, so there is nothing to load or free.
    model.SetVisible(shown);
    MUpdateInfo(this, m_document, NoticeCode::ObjectChanged).SetParamObject(0, &model).Send();
}

MCtrlListRow& MMeshTab::AddRow(IVSTLBased& model, const QString& name, BrowserImage image)
{
    const int level = GetTransparencyLevel(model);
    // The cells must be added in the order of ColumnIndex, since the change handlers tell them
    // apart by column number.
    MCtrlListRow& row = m_list->AddRow(&model);
    row.AddCell(name, image).colour = ToQColor(model.GetColour());
    row.AddCheckCell(IsShown(model));
    // Level 2, for example, shows "Medium" with the image kImageOpaque + 2, so the images must
    // follow the order of kTransparencyLevels.
    row.AddCell(kTransparencyLevels[level].name, kImageOpaque + level);
    return row;
}

void MMeshTab::FillList()
{
    m_list->Refill([this] {
        // Without a project no rows are added, and GetModels, which may use m_document, is not
        // called.
        if (!m_document)
            return;
        for (IVSTLBased* model : GetModels())
            AddModelRow(*model);
    });
}

void MMeshTab::OnInfoNotice(const MUpdateInfo& notice)
{
    switch (notice.code) {
    case NoticeCode::ProjectOpened:
        // Null if the target is of another class; the list then stays without rows, as if no
        // project were open.
        m_document = dynamic_cast<CPeloryNTDoc*>(notice.GetTarget());
        return FillList();
    case NoticeCode::ProjectClosing:
        m_document = nullptr;
        return FillList();
    case NoticeCode::ObjectAdded:
    case NoticeCode::ObjectChanged:
    case NoticeCode::ObjectDeleted:
        // Notices about other kinds of objects leave the list alone.
        if (notice.GetParamObject<IVSTLBased>(0))
            FillList();
        return;
    default:
        return;
    }
}

void MMeshTab::OnOtherNotice(MUpdateBase& notice)
{
    if (notice.IsKindOf<MUpdateSTLBased>() || notice.IsKindOf<MUpdateDeleteTreeItem>())
        FillList();
}

bool MMeshTab::OnListItemChanging(const MCtrlListChange& change) const
{
    // Only the transparency of a hidden mesh is refused; its name and visibility can still be
    // changed.
    if (change.column != kTransparencyColumn || IsShown(*change.data.object.As<IVSTLBased>()))
        return true;
    Informf("%s", m_wording.transparencyWhileHidden);
    return false;
}

void MMeshTab::OnListItemChanged(const MCtrlListChange& change)
{
    IVSTLBased& model = *change.data.object.As<IVSTLBased>();
    if (change.column == kVisibleColumn) {
        SetShown(model, change.cell.checked);
    } else {
        if (change.column == kNameColumn)
            model.SetName(change.cell.text.toStdString());
        else
            StepTransparency(model);
        AnnounceModelChange(this, m_document, model);
    }
    // The rows are read back from the models, so a mesh that could not be loaded loses its tick
    // again.
    FillList();
}

void MMeshTab::OnDelete()
{
    const std::vector<MRefHandle<IVSTLBased>> models = m_list->GetSelectedObjects<IVSTLBased>();
    if (models.empty())
        Informf("%s", m_wording.deleteWithoutSelection);
    // The handles were collected before the first notice, so they keep each model alive and the
    // loop intact even if the list is refilled meanwhile.
    for (const MRefHandle<IVSTLBased>& model : models)
        MUpdateInfo(this, m_document, NoticeCode::ObjectDeleted).SetParamObject(0, model.Get()).Send();
    FillList();
}

void MMeshTab::OnColor()
{
    const MRefHandle<IVSTLBased> model = RequireOneModel();
    if (!model)
        return;
    if (const std::optional<QColor> chosen = ChooseColor(ToQColor(model->GetColour()), m_customColours)) {
        model->SetColour(ToIVColor(*chosen, model->GetColour()));
        AnnounceModelChange(this, m_document, *model);
        FillList();
    }
}

MRefHandle<IVSTLBased> MMeshTab::RequireOneModel() const
{
    return RequireOne<IVSTLBased>(*m_list, m_wording.noneSelected, m_wording.severalSelected);
}
