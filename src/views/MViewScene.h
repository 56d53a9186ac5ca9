#pragma once

#include "scene/base/IVScene.h"

#include <set>

class IVParImageSeg2D;

/// The scene of a pane, with the rules for what is shown on slices and what in 3D.
class MViewScene : public IVScene {
public:
    /// A set of cross-sections stands in the scene as its members, and a panoramic set not at all.
    void AddObject(const MRefHandle<IVObject>& object, const MRefHandle<IVPar>& par);
    /// Sets the visibility of every entry that shows in one of the modes only.
    void ShowForMode(bool mode3D);
    /// The same for the entry of an object that has just been added.
    void ShowNewObject(const IVObject& object, bool mode3D);
    /// In 3D a label shows only with a model of its mask.
    void ShowLabelsOfModels();

    /// Those of the entries, and those of the cross-sections and panoramic images that are not on show.
    [[nodiscard]] std::set<IVParImageSeg2D*> GetImageParameters() const;

    template <class T>
    [[nodiscard]] std::vector<T*> GetObjectsOfClass() const
    {
        std::vector<T*> found;
        for (const Entry& entry : GetEntries()) {
            if (T* object = entry.object->DynCast<T>())
                found.push_back(object);
        }
        return found;
    }

private:
    [[nodiscard]] bool HasLoadedModel(int mask) const;
};
