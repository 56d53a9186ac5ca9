/*
 * Starts a manipulation with its transform and base point, and tells whether a later notice would
 * change the objects. It does so only with a transform that is set and differs from a default one,
 * so once a view has applied and reset it, nothing is left to report.
 */
#include "scene/notices/ManipulationNotices.h"

M_REGISTER_CLASS(MUpdateObjectManipulateInit, MUpdateBase);
M_REGISTER_CLASS(MUpdateObjectManipulate, MUpdateBase);
M_REGISTER_CLASS(MUpdateObjectManipulateEnd, MUpdateBase);

namespace {

constexpr MStroke kBasePointMarker{.colour = {255, 255, 64}, .size = 5};

bool MovesAnything(const MTransformRef& transform)
{
    return transform && *transform != MTransform{};
}

} // namespace

MUpdateObjectManipulateInit::MUpdateObjectManipulateInit(NoticeSender sender, MNoticeTarget* target)
    : MUpdateBase(sender, target)
    , basePoint(MakeRef<IVBasePoint>())
    , basePointPar(MakeRef<IVParBasePoint>())
{
    transform.New();
    basePointPar->marker = kBasePointMarker;
}

void MUpdateObjectManipulateInit::CenterBasePoint()
{
    // Handles to anything but an IVObject are left out, and an empty box counts with the object's
    // origin. Centres at x 10 and 30 give 20.
    Vec3f sum;
    int count = 0;
    for (const MDynHandle& handle : objects) {
        if (const auto* object = handle.As<IVObject>()) {
            const Box3f box = object->GetBox3D();
            sum += object->GetMatrix().Apply(box.IsEmpty() ? Vec3f{} : box.GetCentre());
            ++count;
        }
    }
    if (count > 0)
        basePoint->SetPosition(sum / static_cast<float>(count));
}

bool MUpdateObjectManipulate::ChangesObjects() const
{
    return apply && MovesAnything(transform);
}

bool MUpdateObjectManipulateEnd::ChangesObjects() const
{
    return MovesAnything(transform);
}
