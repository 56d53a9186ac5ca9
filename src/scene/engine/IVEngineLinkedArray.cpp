/*
 * Keeps the engines of a grid and decides which entry of their shared scene each one shows.
 * Resize() changes the list of engines, and OnEnginesChanged() then gives them their places and
 * fills the controller's list again. Reslices are shown by ShowReslice(), which finds the image in
 * the scene, may reshape the grid, and hands one parameter to each engine. The methods for the
 * centre engine first ask for a plain slice and otherwise turn to the set of its reslice, so a
 * slider works the same way on both.
 */
#include "scene/engine/IVEngineLinkedArray.h"

#include "scene/base/IVScene.h"
#include "scene/image/IVParImageSeg3D.h"

namespace {

MResliceParameter* AsReslice(IVPar* parameter)
{
    return dynamic_cast<MResliceParameter*>(parameter);
}

// Null for a plain slice and for no parameter at all, so callers may pass on what an empty grid
// returns.
MResliceSeries* SeriesOf(IVPar* parameter)
{
    MResliceParameter* const reslice = AsReslice(parameter);
    return reslice ? reslice->GetResliceSeries() : nullptr;
}

// Takes the first entry that has both a slice source and an image parameter. The result is a copy,
// because ShowReslice() still uses it while ShowSlot() adds entries to the scene.
std::optional<IVScene::Entry> FindImageEntry(const IVScene& scene)
{
    for (const IVScene::Entry& entry : scene.GetEntries()) {
        if (entry.object.As<MSliceSource>() && entry.par.As<IVParImageSeg3D>())
            return entry;
    }
    return std::nullopt;
}

} // namespace

bool IVEngineLinkedArray::Resize(int count)
{
    const bool possible = count >= 0 && count <= kMostEngines;
    // The controller must let go of the engines before the resize can release them.
    if (m_controller)
        m_controller->ClearEngines();
    m_engines.resize(possible ? count : 0);
    // Engines that were there stay as they are; only the empty places that the resize added get a
    // new one.
    for (auto& engine : m_engines) {
        if (!engine)
            engine = MakeRef<IVEngineLinked>();
    }
    OnEnginesChanged();
    return possible;
}

bool IVEngineLinkedArray::SetSize(int count)
{
    if (count == GetCount())
        return true;
    // Without this, Resize() would keep the first engines.
    FreeEngines();
    return Resize(count);
}

void IVEngineLinkedArray::ClearGrid()
{
    m_columns = 0;
    m_rows = 0;
    FreeEngines();
}

bool IVEngineLinkedArray::SetGrid(int columns, int rows)
{
    ClearGrid();
    // The product is taken in 64 bits: 65536 by 65536 would overflow an int before it could be
    // refused. A zero is accepted and gives an empty grid.
    if (columns < 0 || rows < 0 || int64_t{columns} * rows > kMostEngines)
        return false;
    m_columns = columns;
    m_rows = rows;
    return Resize(columns * rows);
}

bool IVEngineLinkedArray::Regrid(int columns, int rows)
{
    if (columns == m_columns && rows == m_rows)
        return true;
    // This handle keeps the centre engine alive while SetGrid() releases all the engines.
    const MRefHandle<IVEngineLinked> centre = GetCentreEngine();
    if (!SetGrid(columns, rows))
        return false;
    if (!centre || m_engines.empty())
        return true;

    for (const auto& engine : m_engines) {
        engine->CopyWindows(*centre);
        engine->SetPalette(centre->GetPalette());
        engine->SetParameters(centre->GetParameters());
        engine->SetBackgroundColour(centre->GetBackgroundColour());
        engine->SetPixelCentreMode(centre->GetPixelCentreMode());
    }
    // This is the place where GetCentreEngine() looks: in a grid of 3 by 2 it is 6 / 2 = 3, the
    // first engine of the second row. The controller still lists the engine that is replaced here,
    // so OnEnginesChanged() must follow; it also gives the centre its new column and row.
    m_engines[m_engines.size() / 2] = centre;
    SetSceneAll(centre->GetScene());
    OnEnginesChanged();
    return true;
}

void IVEngineLinkedArray::OnEnginesChanged()
{
    // After ClearGrid() there are no columns to divide by, so the engines then count as one
    // column. With 3 columns, engine 4 gets column 1 and row 1.
    const int columns = std::max(m_columns, 1);
    for (int i = 0; i < GetCount(); ++i)
        GetEngine(i).SetGridPlace(this, i % columns, i / columns);
    // Setting the present controller again clears its list and fills it in the order of the grid.
    SetController(m_controller);
}

void IVEngineLinkedArray::SetController(MEngineController* controller)
{
    m_controller = controller;
    if (!controller)
        return;
    controller->ClearEngines();
    for (const auto& engine : m_engines)
        controller->AddEngine(*engine);
}

// With an even count this is the engine just after the middle: 2 of 4, as it is 2 of 5.
IVEngineLinked* IVEngineLinkedArray::GetCentreEngine() const
{
    return m_engines.empty() ? nullptr : &GetEngine(GetCount() / 2);
}

void IVEngineLinkedArray::AttachAll(NoticeSender view, MNoticeTarget* document)
{
    for (const auto& engine : m_engines)
        engine->SetWindows(view, document);
}

void IVEngineLinkedArray::SetSceneAll(IVScene* scene)
{
    for (const auto& engine : m_engines)
        engine->SetScene(scene);
}

void IVEngineLinkedArray::SetDC(MDeviceContext* target)
{
    for (const auto& engine : m_engines)
        engine->SetDC(target);
}

void IVEngineLinkedArray::Invalidate(DrawPass passes)
{
    for (const auto& engine : m_engines)
        engine->Invalidate(passes);
}

void IVEngineLinkedArray::UpdateViewPoints()
{
    for (const auto& engine : m_engines) {
        // The scene is shared, so each fit goes to the engine's own view point. An engine that has
        // neither a slice nor a scene is left alone.
        if (const auto slice = engine->GetActiveSlice()) {
            slice->source.ViewPointForSlice(engine->GetOwnViewPoint(), slice->parameter, slice->GetExtent());
            engine->Invalidate(DrawPass::Image);
        } else if (IVScene* const scene = engine->GetScene()) {
            scene->FitViewToObjects(&engine->GetOwnViewPoint());
        }
    }
}

void IVEngineLinkedArray::ZoomAll(float factor)
{
    for (const auto& engine : m_engines) {
        if (IVScene* const scene = engine->GetScene())
            scene->ZoomWindow(factor, &engine->GetOwnViewPoint());
    }
}

void IVEngineLinkedArray::Refresh()
{
    for (const auto& engine : m_engines)
        engine->SetActiveIndex(engine->GetActiveIndex());
    Layout(m_area);
}

int IVEngineLinkedArray::ShowReslice(MResliceSeries& series, int index)
{
    IVScene* const scene = m_engines.empty() ? nullptr : GetCentreEngine()->GetScene();
    const auto image = scene ? FindImageEntry(*scene) : std::nullopt;
    if (!image)
        return 0;

    // This has to come before any engine gets a new parameter, because the old reslices are found
    // through the engines.
    ReleaseReformatReslices();
    MResliceSeries* shown = &series;
    shown->SetCurrentIndex(index);
    // Goes down to the innermost set, which is the one that fills the engines.
    while (MResliceSeries* const subset = shown->GetCurrentSubset())
        shown = subset;

    // A panoramic set gets one row with an engine for each member, within 1 and kMostEngines. The
    // other kinds keep the present shape and fill as many slots as it has.
    m_kind = shown->GetGridKind();
    // A grid without engines would forget its scene.
    if (m_kind == GridKind::Panoramic)
        Regrid(std::clamp(shown->GetMemberCount(), 1, kMostEngines), 1);
    shown->AttachParameters(*image->object, *image->par.As<IVParImageSeg3D>());
    for (int slot = 0; slot < GetCount(); ++slot)
        ShowSlot(GetEngine(slot), *image->object, shown->TakeParameterForSlot(slot, GetCount()));

    // The panels of a row take their widths from the slices they show, so new slices need a new
    // layout.
    if (m_kind != GridKind::Plain)
        Layout(m_area);
    Invalidate(DrawPass::Image);
    return GetCount();
}

void IVEngineLinkedArray::ShowSlot(IVEngineLinked& engine, IVObject& image,
                                   const MRefHandle<IVParImageSeg3D>& parameter)
{
    // A slot without a member leaves its engine on what it showed before.
    if (!parameter)
        return;
    IVScene& scene = *GetCentreEngine()->GetScene();
    // An index that is not below the count means that the pair is not in the scene yet. Looking
    // first keeps a repeated call from adding it twice.
    const int index = scene.FindEntryByPointers(&image, parameter.Get());
    engine.SetActiveIndex(index < scene.GetCount() ? index : scene.AddEntry(&image, parameter));
}

void IVEngineLinkedArray::ShowResliceAndUpdate(MResliceSeries& series, int index)
{
    ShowReslice(series, index);
    UpdateViewPoints();
}

// The centre engine alone tells whether a reformat set is shown; then the reslice of each engine
// is released.
void IVEngineLinkedArray::ReleaseReformatReslices()
{
    const MResliceSeries* const series = SeriesOf(GetCentreActiveParameter());
    if (!series || series->GetGridKind() != GridKind::Reformat)
        return;
    for (const auto& engine : m_engines) {
        if (MResliceParameter* const reslice = AsReslice(engine->GetActiveParameter()))
            reslice->ReleaseSlot();
    }
}

void IVEngineLinkedArray::ShowImageParameter(const IVParImageSeg3D& parameter)
{
    ReleaseReformatReslices();
    const IVObject* const image = GetCentreActiveObject();
    if (!image)
        return;
    // Looked up for each engine, because the first one takes the entries of reslices out of the scene.
    const IVScene& scene = *GetCentreEngine()->GetScene();
    // A parameter that is not in the scene gives an index outside it, which SetActiveIndex()
    // ignores.
    for (const auto& engine : m_engines)
        engine->SetActiveIndex(scene.FindEntryByPointers(image, &parameter));
}

IVEngineLinkedArray::Removal IVEngineLinkedArray::RemoveEntry(int index)
{
    IVScene* const scene = m_engines.empty() ? nullptr : GetEngine(0).GetScene();
    if (!scene || index < 0 || index >= scene->GetCount())
        return Removal::NoSuchEntry;

    // A copy, since the reslice in it is still needed after the entry has left the scene.
    const IVScene::Entry removed = scene->GetEntries()[index];
    const MRefHandle<IVPar> shown = GetEngine(0).GetActiveParameter();
    scene->RemoveEntry(index);
    bool wasActive = false;
    for (const auto& engine : m_engines) {
        const int active = engine->GetActiveIndex();
        wasActive |= active == index;
        // Entries behind the removed one move down: an engine on 5 goes to 4 when 2 is removed.
        // The base method is called because the override could take more entries out of the scene
        // and shift the indices again.
        if (active > index)
            engine->IVEngine::SetActiveIndex(active - 1);
    }

    // Detaching the reslice may be what takes it from its set.
    MResliceSeries* const series = SeriesOf(shown.Get());
    // Holds the set while its reslice is detached, as the members are counted after that.
    const MDynHandle keepSeries = dynamic_cast<MDynBase*>(series);
    if (MResliceParameter* const reslice = AsReslice(removed.par.Get()))
        reslice->DetachReslice();
    if (!wasActive)
        return Removal::Removed;
    if (series && series->GetMemberCount() > 0) {
        ShowReslice(*series, series->GetCurrentIndex());
        return Removal::SetShownAgain;
    }
    m_kind = GridKind::Plain;
    return Removal::NothingShown;
}

IVObject* IVEngineLinkedArray::GetCentreActiveObject() const
{
    return m_engines.empty() ? nullptr : GetCentreEngine()->GetActiveObject();
}

IVPar* IVEngineLinkedArray::GetCentreActiveParameter() const
{
    return m_engines.empty() ? nullptr : GetCentreEngine()->GetActiveParameter();
}

MDynHandle IVEngineLinkedArray::GetCentreActiveParameterHandle() const
{
    return m_engines.empty() ? MDynHandle() : GetCentreEngine()->GetActiveParameterHandle();
}

bool IVEngineLinkedArray::IsCentreActiveParameter(const MDynHandle& parameter) const
{
    // An empty handle gives false even when the centre engine shows nothing.
    return parameter && parameter == GetCentreActiveParameterHandle();
}

std::optional<IVEngineLinked::Slice> IVEngineLinkedArray::GetCentrePlainSlice() const
{
    // Reslices are shown through image parameters too, so they have to be ruled out before the
    // engine is asked for its slice.
    if (m_engines.empty() || AsReslice(GetCentreActiveParameter()))
        return std::nullopt;
    return GetCentreEngine()->GetActiveSlice();
}

// The way back up from ShowReslice(): a subset is on show, but the slider counts in its superset.
MResliceSeries* IVEngineLinkedArray::GetCentreSeries() const
{
    MResliceSeries* const series = SeriesOf(GetCentreActiveParameter());
    MResliceSeries* const superset = series ? series->GetSuperset() : nullptr;
    return superset ? superset : series;
}

MSliceRange IVEngineLinkedArray::GetCentreEngineSlice() const
{
    if (const auto slice = GetCentrePlainSlice())
        return slice->source.GetSliceRange(slice->parameter);
    const MResliceSeries* const series = GetCentreSeries();
    return series ? series->GetIndexRange() : MSliceRange();
}

int IVEngineLinkedArray::GetCentreSlicePos() const
{
    if (const auto slice = GetCentrePlainSlice())
        return slice->source.GetSlicePlanePos(slice->parameter);
    const MResliceSeries* const series = GetCentreSeries();
    return series ? series->GetCurrentIndex() : 0;
}

int IVEngineLinkedArray::GetCentreSliceNumber() const
{
    const auto slice = GetCentrePlainSlice();
    return slice ? slice->source.GetSliceNumber(slice->parameter) : GetCentreSlicePos();
}

void IVEngineLinkedArray::SetCentreSliceIndex(int index)
{
    if (const auto slice = GetCentrePlainSlice()) {
        slice->source.SetSliceIndex(slice->parameter, index);
        // Every engine is repainted, because ShowImageParameter() may have given them all this
        // same parameter.
        Invalidate(DrawPass::Image);
    } else if (MResliceSeries* const series = GetCentreSeries()) {
        ShowReslice(*series, index);
    }
}

void IVEngineLinkedArray::SetCentreSliceNumber(int number)
{
    if (const auto slice = GetCentrePlainSlice()) {
        slice->source.SetSliceNumber(slice->parameter, number);
        Invalidate(DrawPass::Image);
    } else {
        // Members of a set have no number apart from their index, just as GetCentreSliceNumber()
        // falls back to the position.
        SetCentreSliceIndex(number);
    }
}
