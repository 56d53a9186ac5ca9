/*
 * Resolves a click against lists of existing objects. Points, circles and lines are compared by
 * their distance on screen, and the nearest visible one wins; spheres and cylinders are tested by
 * the depth of the click, and the first that fits wins. A list acts only when the object under
 * construction is of its own class. The winner goes through TakeExisting(), which puts it into the
 * query together with its distance.
 */
#include "scene/picking/MPickList.h"

#include "core/geometry/Segments.h"
#include "scene/engine/IVEngine.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVSphere.h"

#include <optional>

namespace {

constexpr float kDepthAllowance = 2;
constexpr float kPixelAdvantage = 2;

/// Gives up the object under construction for an existing one. Always true.
bool TakeExisting(MPickQuery& query, const MDynHandle& existing, float distance)
{
    // The candidate is unlinked from its suppliers before the query lets go of it. If it is the
    // picked object itself, its links have to stay.
    if (auto* candidate = query.object.As<MDependency>(); candidate && query.object != existing)
        candidate->RemoveFromSuppliers();
    query.object = existing;
    query.distance = distance;
    return true;
}

/// Takes the object nearest to the click on screen. `measure` gives an object's distance in buffer pixels, or
/// nothing where the object does not show.
template <class Object, class Measure>
bool PickNearestShown(const MPickList& list, MPickQuery& query, Measure measure)
{
    if (!query.object.As<Object>())
        return false;

    IVEngine& engine = query.engine;
    const Vec2f clicked = engine.GetBufferToOutput().ApplyInverse(query.point).XY();
    const MDynHandle* nearest = nullptr;
    // The head start lets a later list win although it is slightly farther off: with
    // query.distance at 3, an object 4.5 pixels away is taken, and query.distance becomes 4.5.
    float least = query.distance + kPixelAdvantage;
    for (const MDynHandle& handle : list) {
        // Entries are dereferenced without a check, so a list may hold objects of its own class
        // only.
        const Object& object = *handle.As<Object>();
        // Must come before measure(), which reads the object-to-buffer transform that this sets.
        engine.SetObjectTransformFor(object);
        if (const std::optional<float> distance = measure(object, clicked); distance && *distance < least) {
            least = *distance;
            nearest = &handle;
        }
    }
    return nearest && TakeExisting(query, *nearest, least);
}

/// Whether a surface nearer than this place hides it.
bool IsHidden(const IVEngine& engine, Vec2f place, float depth)
{
    // A larger depth is nearer to the viewer. With a buffer depth of 12, a place at 10 is hidden
    // and one at 10.5 is not; the allowance keeps an object from being hidden by the surface it
    // lies on.
    return depth + kDepthAllowance <= engine.GetDepth(RoundTo(place.x), RoundTo(place.y));
}

template <class Object>
bool PickByPoint(const MPickList& list, MPickQuery& query, Vec3f (Object::*getPoint)() const)
{
    const IVEngine& engine = query.engine;
    const auto distanceTo = [&](const Object& object, Vec2f clicked) -> std::optional<float> {
        const Vec3f shown = engine.GetObjectToBuffer().Apply((object.*getPoint)());
        if (IsHidden(engine, shown.XY(), shown.z))
            return std::nullopt;
        return Length(shown.XY() - clicked);
    };
    return PickNearestShown<Object>(list, query, distanceTo);
}

template <class Object>
bool PickBySurface(const MPickList& list, MPickQuery& query, auto distanceFromMiddle)
{
    constexpr float kRelativeTolerance = 0.02f;
    // The depth is part of the measured point here, so a z at either float limit ends the search.
    if (!query.object.As<Object>() || std::abs(query.point.z) == kLargestFloat)
        return false;

    IVEngine& engine = query.engine;
    const Vec3f clicked = engine.GetBufferToOutput().ApplyInverse(query.point);
    for (const MDynHandle& handle : list) {
        const Object& object = *handle.As<Object>();
        engine.SetObjectTransformFor(object);
        const float distance =
            std::invoke(distanceFromMiddle, object, engine.GetObjectToBuffer().ApplyInverse(clicked));
        // A sphere of radius 10 accepts distances between 9.8 and 10.2 from its middle. A radius
        // of 0 is never accepted, as the comparison is strict. The distance handed on is the one
        // from the middle, not one in pixels.
        if (std::abs(distance - object.GetRadius()) < kRelativeTolerance * object.GetRadius())
            return TakeExisting(query, handle, distance);
    }
    return false;
}

} // namespace

void MPickList::AddUnique(const MDynHandle& object)
{
    if (IndexOf(object) < 0)
        Add(object);
}

bool MPointPickList::Pick(MPickQuery& query)
{
    // The member pointer also fixes the class, so this list answers only while a point is being
    // constructed.
    return PickByPoint(*this, query, &IVPoint::GetPosition);
}

bool MCirclePickList::Pick(MPickQuery& query)
{
    return PickByPoint(*this, query, &IVCircle::GetCentre);
}

bool MSpherePickList::Pick(MPickQuery& query)
{
    return PickBySurface<IVSphere>(
        *this, query, [](const IVSphere& sphere, Vec3f point) { return Length(point - sphere.GetCentre()); });
}

bool MCylinderPickList::Pick(MPickQuery& query)
{
    return PickBySurface<IVCylinder>(*this, query, &IVCylinder::GetDistanceFromAxis);
}

bool MLinePickList::Pick(MPickQuery& query)
{
    const IVEngine& engine = query.engine;
    // Only beside the line, not beyond its ends.
    const auto distanceBeside = [&](const IVLine& line, Vec2f clicked) -> std::optional<float> {
        const Vec3f a = engine.GetObjectToBuffer().Apply(line.GetStart());
        const Vec3f b = engine.GetObjectToBuffer().Apply(line.GetEnd());
        const Vec2f foot = ProjectPointOnLine2D(clicked, a.XY(), b.XY());
        // The product is positive when the foot lies outside both ends. For ends at 0 and 10, a
        // foot at 12 gives 12 * 2 = 24 and is refused, one at 4 gives 4 * -6 = -24 and passes; an
        // end itself gives 0 and passes.
        if (Dot(foot - a.XY(), foot - b.XY()) > 0
            || IsHidden(engine, foot, InterpolateZAlongSegment(foot, a, b)))
            return std::nullopt;
        return Length(foot - clicked);
    };
    return PickNearestShown<IVLine>(*this, query, distanceBeside);
}
