#pragma once

#include "scene/base/IVObject.h"
#include "scene/base/MDependency.h"
#include "scene/engine/MResliceSeries.h"
#include "scene/image/IVParImageSeg3D.h"

class IVReslice;
class IVResliceSet;

/// Makes the image object show a reslice, which is its supplier: it holds the reslice's line as a plane in
/// voxels, cut to the volume.
class IVParImageSeg3DReslice : public IVParImageSeg3D, public MDependency, public MResliceParameter {
    M_DECLARE_CLASS(IVParImageSeg3DReslice)

    // The construction modes.
    static constexpr int32_t kCrossSectionMode = 1;
    static constexpr int32_t kStripMode = 2;

    /// `image` is the image object, and `model` gives the colours. False, with nothing attached, for a line
    /// without length or one that is square to no axis of the volume.
    bool AttachReslice(IVReslice& reslice, IVObject& image, const IVParImageSeg3D& model);
    /// After the reslice has moved, or an axis has changed. A line without length detaches the parameter.
    void RefreshFromReslice();
    void TakeColoursFrom(const IVParImageSeg3D& model) { ShareColours(model); }
    /// Shortens the line to the part that lies in a volume of so many voxels.
    void ClipToVolume(Vec3f extent);

    // These are null when there is none.
    [[nodiscard]] IVReslice* GetReslice() const;
    [[nodiscard]] IVResliceSet* GetResliceSet() const;
    /// Counts a slot that takes the reslice up, or lets go of it.
    IVReslice* StepReslice(bool add);

    [[nodiscard]] MResliceSeries* GetResliceSeries() override;
    [[nodiscard]] std::optional<MResliceLabels> GetResliceLabels() const override;
    void ReleaseSlot() override { StepReslice(false); }
    void DetachReslice() override;

    void CopyFrom(const MDynBase&) override {}

private:
    bool SetPlaneFrom(const IVReslice& reslice);

    MRefHandle<IVObject> m_image;
};
