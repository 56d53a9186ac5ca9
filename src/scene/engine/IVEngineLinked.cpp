/*
 * Fits the engine's own view point, the buffer size and the aspect to the active entry when that
 * is a slice. Choosing an IVParImageSeg3D that is no MResliceParameter first removes the reslice
 * entries from the scene.
 */
#include "scene/engine/IVEngineLinked.h"

#include "scene/base/IVScene.h"
#include "scene/engine/MResliceSeries.h"
#include "scene/image/IVParImageSeg3D.h"

M_REGISTER_CLASS(IVEngineLinked, IVEngine);

void IVEngineLinked::SetGridPlace(IVEngineLinkedArray* owner, int column, int row)
{
    m_owner = owner;
    m_column = column;
    m_row = row;
}

std::optional<IVEngineLinked::Slice> IVEngineLinked::GetActiveSlice() const
{
    auto* const source = dynamic_cast<MSliceSource*>(GetActiveObject());
    auto* const parameter = dynamic_cast<IVParImageSeg3D*>(GetActiveParameter());
    if (!source || !parameter)
        return std::nullopt;
    return Slice{*source, *parameter};
}

void IVEngineLinked::SetActiveIndex(int index)
{
    // Unlike in the base class, an index outside the scene is ignored and the active entry stays.
    if (!GetScene() || index < 0 || index >= GetScene()->GetCount())
        return;
    IVPar* const parameter = GetScene()->GetPar(index);
    if (dynamic_cast<IVParImageSeg3D*>(parameter) && !dynamic_cast<MResliceParameter*>(parameter))
        index = RemoveResliceEntries(index);
    IVEngine::SetActiveIndex(index);

    if (const auto slice = GetActiveSlice()) {
        const MSliceExtent extent = slice->GetExtent();
        slice->source.FitViewPoint(m_ownViewPoint, slice->parameter);
        Resize(extent.size.width, extent.size.height);
        // Comes after Resize(), which sets the buffer rectangle that the aspect is measured
        // against.
        ApplyPixelAspect(extent.spacing.pixelAspect);
    }
}

int IVEngineLinked::RemoveResliceEntries(int index)
{
    IVScene& scene = *GetScene();
    // Runs backwards so that a removal does not shift entries still to be visited. With entries 3
    // and 1 removed, index 4 becomes 3 and then 2.
    for (int i = scene.GetCount() - 1; i >= 0; --i) {
        if (dynamic_cast<MResliceParameter*>(scene.GetPar(i))) {
            scene.RemoveEntry(i);
            if (i < index)
                --index;
        }
    }
    return index;
}
