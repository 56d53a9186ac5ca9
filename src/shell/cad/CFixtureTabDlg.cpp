/*
 * Shows one numbered fixture as a browser page: a row for each point, the mesh in the last row,
 * and buttons to mark, build and export. The fixture object holds the points and the mesh; notices
 * and clicks change it, and the list is then refilled from it. Only one fixture page marks points
 * at a time, which the pages settle through the shared s_markingFixture, 0 while none is marking.
 */
#include "shell/cad/CFixtureTabDlg.h"

#include "controls/Icons.h"
#include "controls/QtValues.h"
#include "core/feedback/Messages.h"
#include "framework/MFileChooser.h"
#include "scene/notices/MUpdateMouse.h"
#include "scene/notices/ObjectNotices.h"

#include <QGridLayout>

namespace {

/// The rows before it are the points, by kind.
constexpr int kMeshRow = kFixturePointCount;
constexpr int kCheckColumnWidth = 56;

} // namespace

CFixtureTabDlg::CFixtureTabDlg(int number)
    : CProjectTab(QString("Fixture%1").arg(number), "id_fixturepage.htm")
    , m_fixture(number, this)
{
    m_list->AddTextColumn("Name", 0);
    m_list->AddCheckColumn("Visible", kCheckColumnWidth, kImageHidden, kImageVisible);
    connect(m_list, &MCtrlList::Changed, this, &CFixtureTabDlg::OnListItemChanged);

    auto* points = new QGridLayout;
    for (int kind = 0; kind < kFixturePointCount; ++kind) {
        m_pointButtons[kind] = MakeButton(kFixturePoints[kind].buttonText, [this, kind] { Mark(kind); });
        m_pointButtons[kind]->setCheckable(true);
        // Two buttons to a row: kind 5 stands in row 2, column 1.
        points->addWidget(m_pointButtons[kind], kind / 2, kind % 2);
    }
    const auto clearSelected = [this] {
        std::vector<int> rows;
        // A row's number is the one that FillList() gave it: the kind of a point, or kMeshRow.
        std::ranges::transform(m_list->GetSelectedData(), std::back_inserter(rows), &MCtrlListData::number);
        Clear(rows);
    };
    SetContent({m_list, points}, {{"Clear", clearSelected},
                                  {"Build Fixture", [this] { Build(m_fixture.IsSwapped()); }},
                                  {"Export", [this] { OnExport(); }},
                                  {"Clear All",
                                   [this] {
                                       Clear({0, 1, 2, 3, 4, 5, 6, 7, kMeshRow});
                                   }},
                                  {"Swap Points", [this] { Build(!m_fixture.IsSwapped()); }}});
}

void CFixtureTabDlg::OnInfoNotice(const MUpdateInfo& notice)
{
    switch (notice.code) {
    case NoticeCode::ProjectOpened:
    case NoticeCode::ProjectClosing:
        // Closing passes a null document on to the fixture as well, and ends any marking.
        m_document = notice.code == NoticeCode::ProjectOpened ? notice.GetTarget() : nullptr;
        m_fixture.Connect(m_document, notice.GetParamObject<CCadDocument>(0));
        ShowMarking(std::nullopt);
        break;
    case NoticeCode::ObjectAdded:
        // Points of other fixtures are announced here too, so the number decides whether this page
        // takes the point.
        if (auto* point = notice.GetParamObject<IVSphereQvd>(0);
            point && point->GetFixtureNumber() == m_fixture.GetNumber())
            m_fixture.TakePoint(*point);
        break;
    case NoticeCode::ObjectDeleted:
        m_fixture.Forget(notice.GetParamObject(0));
        break;
    // The fixture itself does not change, but the check marks do, so this case goes on to the
    // refill while unrelated notices return.
    case NoticeCode::ObjectVisibility:
        break;
    default:
        return;
    }
    FillList();
}

void CFixtureTabDlg::OnOtherNotice(MUpdateBase& notice)
{
    // A lasting change to another tool ends the marking. A temporary one leaves the buttons as
    // they are.
    if (const auto* mouse = notice.DynCast<MUpdateMouse>();
        mouse && !mouse->temporary && mouse->tool != MouseToolId::DrawFixtureMark)
        ShowMarking(std::nullopt);
}

void CFixtureTabDlg::Mark(int kind)
{
    if (s_markingFixture != 0 && s_markingFixture != m_fixture.GetNumber()) {
        // The click has already checked the button, and this unchecks it. As this page is not
        // marking, the other page's claim in s_markingFixture stays untouched.
        ShowMarking(std::nullopt);
        MessageBoxf({MessageIcon::None}, "Please continue the operation in the other Fixture Tab.");
        return;
    }
    // A point's command switches the tool on, or off when it is on.
    const std::optional<int> before = m_marking;
    // With 2 being marked, a click on 5 sends the command of 2 to switch it off, then that of 5. A
    // second click on 2 sends its command once and leaves nothing marked. The old kind is copied
    // first because ShowMarking() overwrites m_marking.
    if (before)
        CommandSender(kFixturePoints[*before].command)();
    ShowMarking(before == kind ? std::nullopt : std::optional(kind));
    if (m_marking)
        CommandSender(kFixturePoints[kind].command)();
}

void CFixtureTabDlg::ShowMarking(std::optional<int> kind)
{
    // Written only when this page starts, changes or ends its own marking. Otherwise a page that
    // merely resets its buttons would wipe out the claim of another.
    if (kind || m_marking)
        s_markingFixture = kind ? m_fixture.GetNumber() : 0;
    m_marking = kind;
    // An empty kind equals no number, so it unchecks every button.
    for (int i = 0; i < kFixturePointCount; ++i)
        m_pointButtons[i]->setChecked(i == kind);
}

void CFixtureTabDlg::FillList()
{
    m_list->Refill([this] {
        // Runs one past the points, to the mesh. A missing object still gets a row, without name
        // or check mark, so that row numbers keep matching the kinds.
        for (int i = 0; i <= kMeshRow; ++i) {
            const IVSTLBased* object =
                i == kMeshRow ? static_cast<IVSTLBased*>(m_fixture.GetMesh()) : m_fixture.GetPoint(i);
            MCtrlListRow& row = m_list->AddRow(i);
            row.AddCell(object ? ToQString(object->GetName()) : QString(),
                        object && i == kMeshRow ? kImageStl : -1);
            row.AddCheckCell(object && object->IsVisible() && object->IsMeshLoaded());
        }
    });
}

void CFixtureTabDlg::OnListItemChanged(const MCtrlListChange& change)
{
    const int row = change.data.number;
    // A check mark on the mesh row loads or unloads the mesh, while on a point's row it only
    // changes the visibility.
    if (row == kMeshRow && m_fixture.GetMesh()) {
        MUpdateSTLBased notice(this, m_document, MUpdateSTLBased::Kind::LoadOrUnload,
                               m_fixture.GetMesh()->MakeHandle());
        notice.load = change.cell.checked;
        notice.Send();
    } else if (row != kMeshRow && m_fixture.GetPoint(row)) {
        MUpdateInfo(this, m_document, NoticeCode::ObjectVisibility)
            .SetParamObject(0, m_fixture.GetPoint(row))
            .SetParamInt(1, change.cell.checked)
            .Send();
    }
    // Also runs when the row has no object and nothing was sent: the refill takes the user's check
    // mark away again.
    FillList();
}

void CFixtureTabDlg::Clear(const std::vector<int>& rows)
{
    for (const int row : rows) {
        if (row == kMeshRow)
            m_fixture.RemoveMesh();
        else
            m_fixture.RemovePoint(row);
    }
    FillList();
}

// "Build Fixture" passes the present order of the points and "Swap Points" the opposite one, so
// swapping is a rebuild too.
void CFixtureTabDlg::Build(bool swapped)
{
    const MWaitCursor wait;
    m_fixture.BuildFixture(swapped);
    FillList();
}

void CFixtureTabDlg::OnExport()
{
    // Checked before the file dialog, so that no name is asked for when there is nothing complete
    // to write.
    if (!m_fixture.CheckComplete())
        return;
    if (const auto file = ChooseFileToSave(
            {"Export Fixture files", "QVD Files (*.qvd)|*.qvd|All Files (*.*)|*.*||", ".qvd"})) {
        // Made only after the dialog has closed, so the wait cursor covers just the writing.
        const MWaitCursor wait;
        m_fixture.Export(file->path);
    }
}
