/*
 * Puts the cross-sections of a scene on sheets of three by three, with the overview above them.
 * SetScene fills one list with an entry for each sheet and another with the sections of the sets
 * together. PrintPage draws the grid first, because the print marks found on the sections
 * afterwards decide which of them the overview shows.
 */
#include "printing/report/MCrossSectionPrintPage.h"

#include "scene/engine/MViewRect.h"

#include <set>

namespace {

constexpr int kGridSide = 3;
constexpr int kSectionsPerSheet = kGridSide * kGridSide;
/// In dots.
constexpr int kGapBelowOverview = 10;

} // namespace

void MCrossSectionPrintPage::SetScene(const IVScene& scene)
{
    MReslicePrintPage::SetScene(scene);
    m_sheets.clear();
    m_sections.clear();
    if (!HasAxialImage())
        return;

    std::set<const IVResliceSet*> seen;
    for (const IVScene::Entry& entry : GetScene().GetEntries()) {
        const auto* reslice = entry.object.As<IVReslice>();
        auto* set = reslice ? dynamic_cast<IVResliceSetReformat*>(reslice->GetSet()) : nullptr;
        // Several reslices of the scene may share a set, which must add its sheets only once.
        if (set && seen.insert(set).second)
            AddSheets(*set);
    }
}

void MCrossSectionPrintPage::AddSheets(IVResliceSetReformat& set)
{
    const int count = set.GetMemberCount();
    // Twenty members give sheets that begin at 0, 9 and 18, with the centres 4, 13 and 19: the
    // last would be 22, so it is held at the last member.
    for (int first = 0; first < count; first += kSectionsPerSheet)
        m_sheets.push_back({&set, std::min(first + kSectionsPerSheet / 2, count - 1)});
    std::ranges::copy(set.GetReslices(), std::back_inserter(m_sections));
}

bool MCrossSectionPrintPage::PrintPage(int page)
{
    if (page < 1 || page > GetPageCount())
        return false;
    const MRect& printable = GetPrintableRect();
    const MSize header = PrintNarrowHeader();
    const int overview = printable.GetHeight() / 3;
    const MViewRect area{printable.left,
                         printable.top + std::max(overview, header.height) + kGapBelowOverview,
                         printable.right, printable.bottom};
    if (area.IsEmpty())
        return false;

    for (IVReslice* section : m_sections)
        section->SetPrintMark(PrintMark::InPrintout);
    const MCrossSectionPageEntry& sheet = m_sheets[page - 1];
    PrintReslices(*sheet.set, sheet.centreIndex, kGridSide, area);

    std::vector<bool> wasVisible;
    // Filled in the order of m_sections, so that the same index finds the old visibility below.
    for (IVReslice* section : m_sections) {
        wasVisible.push_back(section->IsVisible());
        section->SetVisible(section->GetPrintMark() == PrintMark::OnPage);
    }
    PrintOverview(header, overview);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        m_sections[i]->SetVisible(wasVisible[i]);
        m_sections[i]->SetPrintMark(PrintMark::None);
    }
    return true;
}
