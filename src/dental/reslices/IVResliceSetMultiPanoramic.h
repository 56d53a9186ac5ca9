#pragma once

#include "dental/reslices/IVResliceSetPanoramic.h"

/// The parallel panoramic images of a curve, ordered by their offset, with the one on the curve in the
/// middle.
class IVResliceSetMultiPanoramic : public IVResliceSet {
    M_DECLARE_PERSISTENT(IVResliceSetMultiPanoramic)

    /// Has the active document delete the set that the curve had. False for a curve that has a supplier.
    bool Build(IVDentalPolyline& curve);
    /// Null outside the set.
    [[nodiscard]] IVResliceSetPanoramic* GetPanoramic(int index) const;

    // After a point of the curve was moved or inserted. The strips end up as those of a fresh build.
    void UpdatePoint(int index);
    void InsertPoint(int index);

    /// Of the current panoramic image.
    [[nodiscard]] IVReslice* GetReslice(int index) const override;
    [[nodiscard]] GridKind GetGridKind() const override { return GridKind::Plain; }
    [[nodiscard]] MResliceSeries* GetCurrentSubset() override { return GetPanoramic(GetCurrentIndex()); }

protected:
    [[nodiscard]] const MDynClassDesc& GetMemberClass() const override;

private:
    void FollowCurve(const IVDentalPolyline& curve);
};
