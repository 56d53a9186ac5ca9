#include "scene/picking/MPickList.h"

#include "scene/engine/IVEngine.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/solids/IVSphere.h"

void MPickList::AddUnique(const MDynHandle& object)
{
    if (IndexOf(object) < 0)
        Add(object);
}

bool MPickList::TakeExisting(MPickQuery& query, const MDynHandle& existing, float distance)
{
    if (auto* candidate = query.object.As<MDependency>(); candidate && query.object != existing)
        candidate->RemoveFromSuppliers();
    query.object = existing;
    query.distance = distance;
    return true;
}

bool MPointPickList::Pick(MPickQuery& query)
{
    constexpr float kDepthAllowance = 2;
    constexpr float kPixelAdvantage = 2;
    if (!query.object.As<IVPoint>())
        return false;

    IVEngine& engine = query.engine;
    const Vec2f clicked = engine.GetBufferToOutput().ApplyInverse(query.point).XY();
    const MDynHandle* nearest = nullptr;
    float least = query.distance + kPixelAdvantage;
    for (const MDynHandle& handle : *this) {
        const IVPoint& point = *handle.As<IVPoint>();
        engine.SetObjectTransformFor(point);
        const Vec3f shown = engine.GetObjectToBuffer().Apply(point.GetPosition());
        const bool hidden = shown.z + kDepthAllowance <= engine.GetDepth(RoundTo(shown.x), RoundTo(shown.y));
        if (const float distance = Length(shown.XY() - clicked); !hidden && distance < least) {
            least = distance;
            nearest = &handle;
        }
    }
    return nearest && TakeExisting(query, *nearest, least);
}

bool MSpherePickList::Pick(MPickQuery& query)
{
    constexpr float kRelativeTolerance = 0.02f;
    if (!query.object.As<IVSphere>() || std::abs(query.point.z) == kLargestFloat)
        return false;

    IVEngine& engine = query.engine;
    const Vec3f clicked = engine.GetBufferToOutput().ApplyInverse(query.point);
    for (const MDynHandle& handle : *this) {
        const IVSphere& sphere = *handle.As<IVSphere>();
        engine.SetObjectTransformFor(sphere);
        const float fromCentre =
            Length(engine.GetObjectToBuffer().ApplyInverse(clicked) - sphere.GetCentre());
        if (std::abs(fromCentre - sphere.GetRadius()) < kRelativeTolerance * sphere.GetRadius())
            return TakeExisting(query, handle, fromCentre);
    }
    return false;
}
