/*
 * Lists the open project's CAD objects by name and visibility, and turns what the user does to
 * them into notices. OnInfoNotice takes the document and its object index when a project opens and
 * drops both when it closes, and FillList rebuilds the rows from that index. Each row carries its
 * object, which the edit and selection handlers get back as an IVDependency. Deleting and hiding
 * are only requested here: a notice goes out, and the list is refilled when that notice comes back
 * in through OnUpdateNotice.
 */
#include "shell/cad/CObjectsTab.h"

#include "controls/QtValues.h"
#include "core/feedback/Messages.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCurveBased.h"
#include "scene/objects/meshes/IVSTLBased.h"
#include "shell/browser/ListSelection.h"
#include "shell/cad/IgesCommands.h"
#include "shell/frame/Menus.h"

namespace {

// The order must match the columns added in the constructor and the cells added in FillList,
// because OnListItemChanged compares the changed column with kVisible.
enum Column { kName, kVisible };
constexpr int kCheckColumnWidth = 24;
/// The sub-code of a deletion that others follow.
constexpr int kMoreToCome = 1;

/// Also the second colour of a solid, which shows its inside.
template <class Object>
bool ChooseColourOf(Object* object, CProjectTab::CustomColours& custom)
{
    // A null object, from a cast that did not fit, opens no dialog and counts as nothing chosen,
    // so OnColor can go on to the next class.
    const auto chosen =
        object ? CProjectTab::ChooseColor(ToQColor(object->GetColour()), custom) : std::nullopt;
    if (!chosen)
        return false;
    object->SetColour(ToIVColor(*chosen, object->GetColour()));
    // Decided at compile time, so the other classes need not have a SetBackColour.
    if constexpr (std::is_same_v<Object, IVSTLBased>)
        object->SetBackColour(object->GetColour());
    return true;
}

} // namespace

CObjectsTab::CObjectsTab()
    : CProjectTab("Objects", "id_objectspage.htm")
{
    m_list->AddTextColumn("Objects", 0, true);
    m_list->AddCheckColumn("V", kCheckColumnWidth, kImageHidden, kImageVisible);
    SetContent({m_list}, {{"Create...", [this] { OnCreate(); }},
                          {"&Delete", [this] { OnDelete(); }},
                          {"Color", [this] { OnColor(); }},
                          {"Properties", [this] { OnProperties(); }},
                          {"IGES export", [this] { OnIgesExport(); }}});
    connect(m_list, &MCtrlList::Changed, this, &CObjectsTab::OnListItemChanged);
}

void CObjectsTab::OnUpdateNotice(MUpdateBase& notice)
{
    // Notices that are not an MUpdateInfo end here.
    if (const auto* info = notice.DynCast<MUpdateInfo>())
        OnInfoNotice(*info);
}

void CObjectsTab::OnInfoNotice(const MUpdateInfo& notice)
{
    // Opening and closing both go on to the refill, so closing a project also takes its rows away.
    // A deletion marked kMoreToCome returns early and leaves the refill to the last one of the
    // batch.
    if (notice.code == NoticeCode::ProjectOpened) {
        m_document = notice.GetTarget();
        m_index = notice.GetParamObject<CCadDocument>(0);
    } else if (notice.code == NoticeCode::ProjectClosing) {
        m_document = nullptr;
        m_index = {};
    } else if (notice.code != NoticeCode::ObjectAdded && notice.code != NoticeCode::ObjectVisibility
               && (notice.code != NoticeCode::ObjectDeleted || notice.subCode == kMoreToCome)) {
        return;
    }
    FillList();
}

void CObjectsTab::FillList()
{
    // The result of the cast is used unchecked, so the lists of the index must hold nothing but
    // IVDependency objects.
    const auto addRows = [this](const MPickList& objects) {
        for (const MDynHandle& handle : objects) {
            auto* object = handle.As<IVDependency>();
            MCtrlListRow& row = m_list->AddRow(object);
            row.AddCell(ToQString(object->GetName()));
            row.AddCheckCell(object->IsVisible());
        }
    };
    m_list->Refill([&] {
        if (!m_index)
            return;
        using enum PickKind;
        for (const PickKind kind : {Point, Line, Plane, Circle, Cylinder, Cone, Sphere})
            addRows(m_index->GetList(kind));
        addRows(m_index->GetFreeformCurves());
        addRows(m_index->GetFreeformSurfaces());
    });
}

MUpdateInfo CObjectsTab::MakeNotice(NoticeCode code, MRefObject* object) const
{
    return MUpdateInfo(this, m_document, code).SetParamObject(0, object);
}

void CObjectsTab::OnListItemChanged(const MCtrlListChange& change)
{
    auto* object = change.data.object.As<IVDependency>();
    // The object's own visibility is not touched here; the wanted state travels as parameter 1 of
    // the notice. A new name, by contrast, is set first and then announced.
    if (change.column == kVisible) {
        MakeNotice(NoticeCode::ObjectVisibility, object).SetParamInt(1, change.cell.checked).Send();
    } else {
        object->SetName(change.cell.text.toStdString());
        MakeNotice(NoticeCode::ObjectChanged, object).Send();
    }
}

void CObjectsTab::OnCreate()
{
    MBitmapMenu("Create Objects", GetShapeMenus(), this).exec(QCursor::pos());
}

void CObjectsTab::OnDelete()
{
    const auto objects = m_list->GetSelectedObjects<IVDependency>();
    if (objects.empty())
        Warnf("Please select one or more objects first.");
    // With three objects selected the sub-codes are 1, 1 and 0, so the list is refilled once
    // instead of three times. With none selected the loop does nothing after the warning.
    for (const MRefHandle<IVDependency>& object : objects)
        MakeNotice(NoticeCode::ObjectDeleted, object.Get())
            .SetSubCode(object == objects.back() ? 0 : kMoreToCome)
            .Send();
}

MRefHandle<IVDependency> CObjectsTab::GetOnlySelected() const
{
    return RequireOne<IVDependency>(*m_list, "Please select an object first.",
                                    "Please select only one object.");
}

void CObjectsTab::OnColor()
{
    const MRefHandle<IVDependency> object = GetOnlySelected();
    if (ChooseColourOf(object.As<IVSTLBased>(), m_customColours)
        || ChooseColourOf(object.As<IVCurveBased>(), m_customColours)
        || ChooseColourOf(object.As<IVPoint>(), m_customColours))
        MakeNotice(NoticeCode::ObjectChanged, object.Get()).Send();
}

void CObjectsTab::OnProperties()
{
    // The handle is tested first because it is empty unless exactly one object is selected. A
    // false answer from EditProperties sends no notice.
    if (const MRefHandle<IVDependency> object = GetOnlySelected(); object && object->EditProperties())
        MakeNotice(NoticeCode::ObjectChanged, object.Get()).Send();
}

void CObjectsTab::OnIgesExport()
{
    if (const auto objects = m_list->GetSelectedObjects<IVDependency>(); objects.empty())
        Warnf("Please select on or more objects first.");
    else
        ExportObjectsAsIges(objects);
}
