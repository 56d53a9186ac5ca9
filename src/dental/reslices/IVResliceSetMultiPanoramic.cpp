/*
 * Builds one panoramic image for each parallel offset of a curve and keeps the images in step when
 * the curve is edited. Build makes the images from the current settings; UpdatePoint and
 * InsertPoint later move the existing strips through FollowCurve instead of building anew. Both
 * ways derive an image's offset from its index, so the order of the members must not change.
 */
#include "dental/reslices/IVResliceSetMultiPanoramic.h"

#include "dental/ReformatSettings.h"
#include "dental/curve/IVDentalPolyline.h"
#include "scene/notices/ObjectNotices.h"

M_REGISTER_PERSISTENT(IVResliceSetMultiPanoramic, "RESSMP", 2, 1, IVResliceSet);

namespace {

/// Of one image among so many.
float GetOffset(int index, int count, float distance)
{
    // Five images at distance 2 get -4, -2, 0, 2 and 4. An even count has one more on the negative
    // side: four get -4, -2, 0 and 2.
    const int steps = index - count / 2;
    return static_cast<float>(steps) * distance;
}

} // namespace

bool IVResliceSetMultiPanoramic::Build(IVDentalPolyline& curve)
{
    // This runs before the supplier test, so the old set is deleted even when the result is false.
    if (IVResliceSetMultiPanoramic* const old = curve.GetMultiPanoramicSet())
        MUpdateDeleteTreeItem(nullptr, nullptr, old->MakeHandle()).Send();
    if (!curve.GetSuppliers().empty())
        return false;

    DependOn(curve);
    const ReformatSettings& settings = ReformatSettings::Current();
    for (int i = 0; i < settings.panoramicNumChildren; ++i) {
        const float offset = GetOffset(i, settings.panoramicNumChildren, settings.panoramicDistance);
        // Zero steps give exactly 0, so the comparison is reliable, and the middle image is cut
        // from the curve itself. An offset course is needed only while its strips are made.
        const MRefHandle<IVDentalPolyline> course = offset == 0 ? &curve : curve.BuildOffsetCurve(offset);
        // Build links the image to this set, and that link keeps it once the temporary handle is
        // gone.
        MakeRef<IVResliceSetPanoramic>()->Build(*course, *this);
    }
    // The same count / 2 has offset 0 in GetOffset(), so the image on the curve becomes current.
    SetCurrentIndex(GetMemberCount() / 2);
    return true;
}

IVResliceSetPanoramic* IVResliceSetMultiPanoramic::GetPanoramic(int index) const
{
    return index >= 0 && index < GetMemberCount() ? DependantAt(index).As<IVResliceSetPanoramic>() : nullptr;
}

IVReslice* IVResliceSetMultiPanoramic::GetReslice(int index) const
{
    // The index counts the strips of the current image, whereas GetMemberCount() counts the
    // images.
    const IVResliceSetPanoramic* const current = GetPanoramic(GetCurrentIndex());
    return current ? current->GetReslice(index) : nullptr;
}

void IVResliceSetMultiPanoramic::UpdatePoint(int)
{
    // Beside the curve, the neighbours of the point move too.
    if (const auto* const curve = GetSupplier<IVDentalPolyline>(0))
        FollowCurve(*curve);
}

void IVResliceSetMultiPanoramic::InsertPoint(int index)
{
    const auto* const curve = GetSupplier<IVDentalPolyline>(0);
    if (!curve)
        return;
    int next = 0;
    while (auto* const image = FindNextDependant<IVResliceSetPanoramic>(next)) {
        // A curve of n points has n - 1 strips. After a fifth point is inserted, an image with 3
        // strips gets one more, and an image that already has 4 is left alone. The new strip has
        // no real ends until FollowCurve() sets them.
        if (image->GetMemberCount() < curve->GetPointCount() - 1)
            image->InsertDependant(curve->CreateStrip({}, {}), index);
    }
    FollowCurve(*curve);
}

void IVResliceSetMultiPanoramic::FollowCurve(const IVDentalPolyline& curve)
{
    for (int i = 0; i < GetMemberCount(); ++i) {
        const IVResliceSetPanoramic* const image = GetPanoramic(i);
        if (!image)
            continue;
        const std::vector<IVReslice*> strips = image->GetReslices();
        const std::vector<Vec3f> points =
            curve.OffsetPoints(GetOffset(i, GetMemberCount(), curve.GetPanoramicDistance()));
        // Strip i runs from point i to point i + 1. Adding 1 to the index, not subtracting it from
        // the unsigned size, keeps an empty list from wrapping round.
        for (size_t strip = 0; strip < strips.size() && strip + 1 < points.size(); ++strip)
            strips[strip]->SetPoints(points[strip], points[strip + 1]);
    }
}

const MDynClassDesc& IVResliceSetMultiPanoramic::GetMemberClass() const
{
    return IVResliceSetPanoramic::Class();
}

bool IVResliceSetMultiPanoramic::WriteData(MFileStream&) const
{
    return true;
}

bool IVResliceSetMultiPanoramic::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}
