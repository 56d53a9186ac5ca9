#include "printing/report/MReslicePrintPage.h"

#include "dental/curve/IVDentalPolyline.h"
#include "dental/reslices/IVResliceSet.h"
#include "scene/engine/IVEngineLinkedArray.h"
#include "scene/image/IVImageProfile.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/objects/IVCoordSystem.h"
#include "scene/objects/meshes/IVSrf.h"

namespace {

/// Of the printable width.
constexpr float kWidestHeader = 0.68f;

/// The slices and what lies on them are drawn whichever mode the pane is in; what the pane hides for
/// another reason, such as the label of a model that is not loaded, stays hidden.
bool IsShownOnSheet(const IVObject& object, bool shownInPane)
{
    if (object.IsKindOf<IVCoordSystem>())
        return false;
    if (object.IsKindOf<IVImageSeg3D>() || object.IsKindOf<IVImageProfile>() || object.IsKindOf<IVReslice>()
        || object.IsKindOf<IVDentalPolyline>() || object.IsKindOf<IVSrf>())
        return true;
    return shownInPane;
}

} // namespace

void MReslicePrintPage::SetScene(const IVScene& scene)
{
    m_scene.RemoveAll();
    m_scene.CopyFrom(scene);
    m_axialIndex.reset();
    for (const IVScene::Entry& entry : scene.GetEntries()) {
        // These stand for the pictures that the pane happens to show.
        if (dynamic_cast<const MResliceParameter*>(entry.par.Get()))
            continue;
        const int index = m_scene.AddEntry(entry.object, entry.par);
        m_scene.SetEntryVisible(index, IsShownOnSheet(*entry.object, entry.visible));
        const auto* slice = entry.par.As<IVParImageSeg3D>();
        if (entry.object->IsKindOf<IVImageSeg3D>() && slice && slice->kind == SliceKind::Axial)
            m_axialIndex = index;
    }

    // Slices are drawn in the axis of the images, which the scene of a 3D view has left.
    if (m_axialIndex) {
        m_scene.IVAxisOrient::CopyFrom(m_scene.GetObject(*m_axialIndex)->GetAxis());
        m_scene.UpdateEntryMatrices();
    }
}

MSize MReslicePrintPage::PrintNarrowHeader()
{
    return PrintHeader(kWidestHeader);
}

void MReslicePrintPage::PrintOverview(MSize header, int height)
{
    const MRect& printable = GetPrintableRect();
    const MViewRect area{printable.left + header.width, printable.top, printable.right,
                         printable.top + height};
    if (area.IsEmpty())
        return;
    IVEngineLinkedArray grid;
    SetUpGrid(grid, 1);
    grid.UpdateViewPoints();
    DrawGrid(grid, area);
}

void MReslicePrintPage::PrintReslices(IVResliceSet& set, int index, int side, const MViewRect& area)
{
    // The panes go by it too.
    const int current = set.GetCurrentIndex();
    IVEngineLinkedArray grid;
    SetUpGrid(grid, side);
    grid.ShowResliceAndUpdate(set, index);
    DrawGrid(grid, area);
    set.SetCurrentIndex(current);
}

void MReslicePrintPage::SetUpGrid(IVEngineLinkedArray& grid, int side)
{
    IVParEngine parameters;
    parameters.flags =
        IVParEngine::kPrinterCompatible | IVParEngine::kKeepAspect | IVParEngine::kNoBackgroundFill;
    grid.SetFlags(0);
    grid.SetGrid(side, side);
    grid.SetSceneAll(&m_scene);
    for (const MRefHandle<IVEngineLinked>& engine : grid.GetEngines()) {
        engine->SetPalette(m_scene.GetParHandle(*m_axialIndex).As<IVParImageSeg3D>()->GetPalette());
        engine->SetParameters(parameters);
        engine->SetBackgroundColour(IVColor::White);
        engine->SetPixelCentreMode(true);
    }
    // This also clears the scene of the reslices that were drawn before.
    grid.GetCentreEngine()->SetActiveIndex(*m_axialIndex);
}

void MReslicePrintPage::DrawGrid(IVEngineLinkedArray& grid, const MViewRect& area)
{
    const MSavedDC saved(*this);
    grid.Layout(area);
    grid.SetDC(this);
    grid.Draw();
}
