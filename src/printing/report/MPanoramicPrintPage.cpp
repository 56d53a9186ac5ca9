/*
 * Prints the panoramic images of one curve in bands of equal height below the header and the
 * overview. SetScene picks the set, and only when the scene has an axial image, which the drawing
 * in the base class relies on. PrintPage then shares out the height that is left.
 */
#include "printing/report/MPanoramicPrintPage.h"

#include "dental/curve/IVDentalPolyline.h"
#include "scene/engine/MViewRect.h"

namespace {

/// Of the printable height.
constexpr double kOverviewHeight = 0.25;
/// Of the height of the band with the header and the overview.
constexpr double kGapAboveImage = 0.02;

} // namespace

void MPanoramicPrintPage::SetScene(const IVScene& scene)
{
    MReslicePrintPage::SetScene(scene);
    // Dropped first, so that a scene without a curve does not keep the set of the one before.
    m_set = {};
    for (const IVScene::Entry& entry : GetScene().GetEntries()) {
        if (const auto* curve = entry.object.As<IVDentalPolyline>(); curve && HasAxialImage())
            m_set = curve->GetMultiPanoramicSet();
    }
}

bool MPanoramicPrintPage::PrintPage(int /*page*/)
{
    if (!m_set)
        return false;
    const MRect& printable = GetPrintableRect();
    const MSize header = PrintNarrowHeader();
    const double overview = kOverviewHeight * printable.GetHeight();
    PrintOverview(header, TruncateTo(overview));

    const double band = std::max<double>(header.height, overview);
    const int count = m_set->GetMemberCount();
    for (int i = 0; i < count; ++i) {
        // With 4000 dots, a header of 700 and three images, the band is 1000 and each image gets
        // 1000. The second then runs from 2020 to 3000 below the top.
        const double height = (printable.GetHeight() - band) / count;
        const double top = printable.top + band + i * height;
        // Very many images must not lose all their room to the gaps.
        const double gap = std::min(kGapAboveImage * band, height / 2);
        const MViewRect area{printable.left, TruncateTo(top + gap), printable.right,
                             TruncateTo(top + height)};
        IVResliceSetPanoramic* const image = m_set->GetPanoramic(i);
        // Checked before the image is marked, so that leaving here has no marks to undo.
        if (height <= 0 || !image)
            return false;
        image->SetPrintMarks(PrintMark::InPrintout);
        PrintReslices(*m_set, i, 1, area);
        image->SetPrintMarks(PrintMark::None);
    }
    return true;
}
