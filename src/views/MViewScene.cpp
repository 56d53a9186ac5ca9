/*
 * Decides which objects of a pane get a scene entry and which entries are visible on slices and in
 * 3D. Objects come in through AddObject, which unpacks or drops reslice sets. Visibility is then
 * set for the whole scene by ShowForMode, or for one newcomer by ShowNewObject. In 3D both hand
 * the labels to ShowLabelsOfModels, which ties each label to a loaded mesh with the same mask
 * index. Image parameters are gathered from the entries and also from panoramic strips, which
 * never become entries themselves.
 */
#include "views/MViewScene.h"

#include "dental/curve/IVDentalPolyline.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "scene/image/IVImageProfile.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/objects/IVCoordSystem.h"
#include "scene/objects/IVLabel.h"
#include "scene/objects/meshes/IVSrf.h"

namespace {

bool ShowsOnSlicesOnly(const IVObject& object)
{
    return object.IsKindOf<IVImageSeg3D>() || object.IsKindOf<IVImageProfile>()
           || object.IsKindOf<IVReslice>() || object.IsKindOf<IVDentalPolyline>();
}

std::vector<IVReslice*> GetPanoramicStrips(const IVDentalPolyline& curve)
{
    // A curve without a multi-panoramic set gives an empty list, and empty places within the set
    // are skipped.
    std::vector<IVReslice*> strips;
    const IVResliceSetMultiPanoramic* images = curve.GetMultiPanoramicSet();
    for (int i = 0; images && i < images->GetMemberCount(); ++i) {
        if (const IVResliceSetPanoramic* image = images->GetPanoramic(i))
            std::ranges::copy(image->GetReslices(), std::back_inserter(strips));
    }
    return strips;
}

} // namespace

void MViewScene::AddObject(const MRefHandle<IVObject>& object, const MRefHandle<IVPar>& par)
{
    if (const auto* set = object->DynCast<IVResliceSetReformat>()) {
        for (IVReslice* reslice : set->GetReslices()) {
            // FindObjectByPointer answers GetCount() for an object that is not in the scene, so a
            // cross-section that already has an entry is not added twice.
            if (FindObjectByPointer(reslice) == GetCount())
                AddEntry(MRefHandle<IVObject>(reslice), reslice->CreateDefaultPar());
        }
    } else if (!object->IsKindOf<IVResliceSet>()) {
        AddEntry(object, par);
    }
}

void MViewScene::ShowForMode(bool mode3D)
{
    // Objects of kinds not named here keep the visibility they have.
    for (int i = 0; i < GetCount(); ++i) {
        const IVObject& object = *GetObject(i);
        if (ShowsOnSlicesOnly(object))
            SetEntryVisible(i, !mode3D);
        else if (object.IsKindOf<IVCoordSystem>())
            SetEntryVisible(i, mode3D);
        else if (object.IsKindOf<IVSrf>() || object.IsKindOf<IVLabel>())
            SetEntryVisible(i, true);
    }
    // The loop has just switched every label on, so this must come after it to hide those without
    // a model.
    if (mode3D)
        ShowLabelsOfModels();
}

void MViewScene::ShowNewObject(const IVObject& object, bool mode3D)
{
    if (const auto* set = object.DynCast<IVResliceSetReformat>()) {
        // The set has no entry of its own, so its members are treated one by one.
        for (const IVReslice* reslice : set->GetReslices())
            ShowNewObject(*reslice, mode3D);
    } else if (mode3D ? ShowsOnSlicesOnly(object) : object.IsKindOf<IVSrf>()) {
        SetEntryVisible(FindObjectByPointer(&object), false);
    } else if (mode3D) {
        // A new mesh can bring out a label that was waiting for it, and a new label may have no
        // model yet, so all labels are worked out again.
        ShowLabelsOfModels();
    }
}

void MViewScene::ShowLabelsOfModels()
{
    for (const IVLabel* label : GetObjectsOfClass<IVLabel>())
        SetEntryVisible(FindObjectByPointer(label), HasLoadedModel(label->GetMaskIndex()));
}

bool MViewScene::HasLoadedModel(int mask) const
{
    // A mesh object whose mesh is not loaded does not count, so its label stays hidden.
    return std::ranges::any_of(GetObjectsOfClass<IVSrf>(), [&](const IVSrf* model) {
        return model->GetMaskIndex() == mask && model->IsMeshLoaded();
    });
}

std::set<IVParImageSeg2D*> MViewScene::GetImageParameters() const
{
    std::set<IVParImageSeg2D*> parameters;
    // Entries with another kind of parameter yield null here. The set merges parameters that
    // several objects share, and the one null is erased at the end.
    for (const Entry& entry : GetEntries())
        parameters.insert(entry.par.As<IVParImageSeg2D>());
    for (const IVReslice* reslice : GetObjectsOfClass<IVReslice>())
        parameters.insert(reslice->GetImageParameter());
    for (const IVDentalPolyline* curve : GetObjectsOfClass<IVDentalPolyline>()) {
        for (const IVReslice* strip : GetPanoramicStrips(*curve))
            parameters.insert(strip->GetImageParameter());
    }
    parameters.erase(nullptr);
    return parameters;
}
