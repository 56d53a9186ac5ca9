/*
 * Lists the implants with their sizes and angles, and edits, deletes and measures the selected
 * ones. A refill first works out the mean direction of all implants and then adds one row for
 * each, so a change to one implant can alter the angle shown for the others. Button handlers take
 * their implants from the list's selection and stop after a warning if the number is wrong.
 * Dialogs that return true are followed by a change notice through the document.
 */
#include "shell/planning/tabs/CImplantsTab.h"

#include "project/planning/ImplantOrder.h"
#include "shell/planning/dialogs/CImplantDistanceDlg.h"

#include <numbers>

namespace {

// The first four columns, in the order the constructor adds them; those of kNumberColumns come
// after, from index 4 on.
enum ListColumn { kLabel, kActive, kVisible, kToothPosition };

// Position of "Automatic" in the button list given to SetContent(), counted from 0. Adding,
// removing or moving a button before it changes this number, and the menu would open at another
// button.
constexpr int kAutomaticButton = 7;
// AddRow() fills these by position, so a title that moves here must have its value moved there as
// well.
constexpr const char* kNumberColumns[] = {"Diameter",
                                          "Length",
                                          "Turn",
                                          "Angle1/Tilt",
                                          "Angle2",
                                          "Angle w.r.t. mean",
                                          "D Restorative Space",
                                          "L Restorative Space"};
constexpr char kNoValue[] = "--";

/// In degrees. Nothing when either has no direction, as the mean of two opposite implants has not.
std::optional<float> GetAngleBetween(std::optional<Vec3f> direction, Vec3f mean)
{
    // A shorter mean has no usable direction. AddImplant rows rely on this when there is no mean
    // at all, since they then pass a zero vector. The mean needn't have length 1, because its
    // length scales both arguments of atan2 alike: (0, 0, 1) against (0, 1, 1) gives a cross
    // product of length 1 and a dot product of 1, hence 45 degrees.
    constexpr float kShortestMean = 1e-6f;
    if (!direction || Length(mean) < kShortestMean)
        return std::nullopt;
    // Near 0 the arc cosine of the dot product would show its rounding errors.
    return std::atan2(Length(Cross(*direction, mean)), Dot(*direction, mean)) * 180
           / std::numbers::pi_v<float>;
}

} // namespace

CImplantsTab::CImplantsTab()
    : CPlanningTab("Implants", "framesimplantpage.htm")
{
    m_list->AddTextColumn("Label", 20, true);
    m_list->AddCheckColumn("Active", 20, kImageInactive, kImageActive);
    m_list->AddCheckColumn("Visible", 20, kImageHidden, kImageVisible);
    m_list->AddTextColumn("Tooth Position", 40, true, Qt::AlignRight);
    for (const char* title : kNumberColumns)
        m_list->AddTextColumn(title, 40, false, Qt::AlignRight);
    connect(m_list, &MCtrlList::Changed, this, &CImplantsTab::OnListItemChanged);

    SetContent({m_list}, {{"Create", CommandSender(Command::DrawImplant)},
                          {"Delete", [this] { OnDelete(); }},
                          {"&Properties", [this] { OnProperties(); }},
                          {"Placement", [this] { OnPlacement(); }},
                          {"Rest. Space", [this] { OnRestorativeSpace(); }},
                          {"Distance", [this] { OnDistance(); }},
                          {"Select All", [this] { m_list->selectAll(); }},
                          {"Automatic", [this] { ShowAutomaticMenu(GetButton(kAutomaticButton)); }}});
    AddAutomaticCommands();
}

bool CImplantsTab::Lists(const MDynBase& object) const
{
    return object.IsKindOf<IVCylImplant>();
}

void CImplantsTab::FillList()
{
    m_list->Refill([this] {
        // Returning from inside the refill leaves the list empty while no project is open.
        if (!GetDoc())
            return;
        const MDynHandleArray& implants = GetDoc()->GetCadDocument().GetImplants();
        // A missing mean becomes the zero vector, which GetAngleBetween() answers with no value,
        // so that column shows "--" in every row.
        const Vec3f mean = MeanImplantDirection(implants).value_or(Vec3f());
        for (const MDynHandle& implant : implants)
            AddRow(*implant.As<IVCylImplant>(), mean);
    });
}

void CImplantsTab::AddRow(IVCylImplant& implant, Vec3f meanDirection)
{
    MCtrlListRow& row = m_list->AddRow(&implant);
    row.AddCell(ToQString(implant.GetName()));
    row.AddCheckCell(implant.IsActive());
    row.AddCheckCell(implant.IsVisible());
    // A tooth position of 0 stands for none.
    row.AddCell(implant.GetToothPosition() == 0 ? kNoValue : QString::number(implant.GetToothPosition()));

    // Both tilt angles come from one result, so they are either both shown or both "--".
    const std::optional<MTiltAngles> tilt = implant.ComputeAngles();
    const std::optional<float> numbers[] = {implant.GetFixture().GetTopDiameter(),
                                            implant.GetFixture().GetLength(),
                                            implant.GetTurnAngle(),
                                            tilt ? std::optional(tilt->buccoLingual) : std::nullopt,
                                            tilt ? std::optional(tilt->mesioDistal) : std::nullopt,
                                            GetAngleBetween(implant.GetAxisDirection(), meanDirection),
                                            implant.GetRestorativeSpace().GetDiameter(),
                                            implant.GetRestorativeSpace().GetLength()};
    // Catches a missing or extra value only; it can't notice two values in the wrong order.
    static_assert(std::size(numbers) == std::size(kNumberColumns));
    for (const std::optional<float> number : numbers)
        row.AddCell(number ? QString::number(*number, 'f', 2) : kNoValue);
}

void CImplantsTab::OnListItemChanged(const MCtrlListChange& change)
{
    IVCylImplant& implant = *change.data.object.As<IVCylImplant>();
    // Activity and visibility return here without the change notice that a new name or tooth
    // position sends below.
    if (change.column == kActive)
        return implant.SetActive(change.cell.checked);
    if (change.column == kVisible)
        return implant.SetVisible(change.cell.checked);
    if (change.column == kLabel)
        implant.SetName(change.cell.text.toStdString());
    else
        implant.SetToothPosition(LeadingInt(change.cell.text.toStdString()));
    GetDoc()->SendObjectChanged(implant);
}

MRefHandle<IVCylImplant> CImplantsTab::RequireOneImplant() const
{
    return RequireOne<IVCylImplant>(*m_list, "Please select an implant first.",
                                    "Please select only one implant.");
}

std::vector<MRefHandle<IVDentalPolyline>> CImplantsTab::GetCurves() const
{
    // Keeps the order of the document's list. The dialogs' curve index counts in this order, and
    // OnDistance() takes the first entry. Empty without a document.
    return GetObjects<IVDentalPolyline>(&CCadDocument::GetPanoramicCurves);
}

void CImplantsTab::OnDelete()
{
    // Each implant is announced as deleted with itself as parameter 0, the place where
    // CPlanningTab looks for the object a notice is about.
    for (const MDynHandle& implant :
         ChooseForDeletion(*m_list, "Please select an implant first.",
                           "Are you sure you want to delete the selected implant(s) ?"))
        MUpdateInfo(this, GetDoc(), NoticeCode::ObjectDeleted).SetParamObject(0, implant.Get()).Send();
}

void CImplantsTab::OnProperties()
{
    if (const auto implant = RequireOneImplant(); implant && implant->EditProperties())
        GetDoc()->SendObjectChanged(*implant);
}

void CImplantsTab::OnPlacement()
{
    // A null handle has already caused a warning in RequireOneImplant(), so the second branch
    // tests it again to avoid warning twice.
    if (const auto implant = RequireOneImplant(); implant && implant->IsActive())
        implant->EditPlacement(this, GetDoc());
    else if (implant)
        Warnf("No placement of inactive implants is allowed.");
}

void CImplantsTab::OnRestorativeSpace()
{
    if (const auto implant = RequireOneImplant(); implant && implant->EditRestorativeSpace())
        GetDoc()->SendObjectChanged(*implant);
}

void CImplantsTab::OnDistance()
{
    // Ensures that pair[0] and pair[1] exist below.
    if (!CheckSelection(*m_list, 2, "Please select 2 implants first.", "Please select only 2 implants."))
        return;
    const auto curves = GetCurves();
    if (curves.empty()) {
        Warnf("The distance cannot be calculated without a panoramic curve.");
        return;
    }
    const auto pair = m_list->GetSelectedObjects<IVCylImplant>();
    // Measured along the first curve only; without a result no dialog opens. The other two
    // distances are straight lines, between the P1 points and between the end points: P1 at (0, 0,
    // 0) and (3, 4, 0) gives 5.
    if (const std::optional<float> alongCurve = curves.front()->MeasureImplants(*pair[0], *pair[1]))
        CImplantDistanceDlg(*alongCurve, Length(pair[0]->GetP1() - pair[1]->GetP1()),
                            Length(pair[0]->GetEndPoint() - pair[1]->GetEndPoint()))
            .DoModal();
}
