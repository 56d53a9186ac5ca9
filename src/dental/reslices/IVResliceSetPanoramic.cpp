/*
 * Cuts a curve into a row of strips, one for each segment, and maps between points in space and
 * positions along that row. Build fills the set once; after that, GetStripIndex gives the strip
 * numbers that BendsBetween expects, since both count in the list from GetReslices.
 */
#include "dental/reslices/IVResliceSetPanoramic.h"

#include "dental/curve/IVDentalPolyline.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"

#include <algorithm>

M_REGISTER_PERSISTENT(IVResliceSetPanoramic, "RESSPA", 2, 0, IVResliceSet);

bool IVResliceSetPanoramic::Build(const IVDentalPolyline& curve, IVDependency& supplier)
{
    if (GetMemberCount() > 0)
        return true;
    if (curve.GetPointCount() < 2)
        return false;
    // The supplier's axis is only provisional: the first strip added to the empty set replaces it
    // with its own.
    DependOn(supplier);
    for (const MRefHandle<IVReslice>& strip : curve.CreatePanoramicReslices())
        AddMember(strip);
    SetCurrentIndex(GetMemberCount() / 2);
    return true;
}

IVDentalPolyline* IVResliceSetPanoramic::GetCurve() const
{
    // Build links the set to its supplier and not to the curve it was cut from, so the curve is
    // reached through the superset.
    const auto* const superset = GetSupplier<IVResliceSetMultiPanoramic>(0);
    return superset ? superset->GetSupplier<IVDentalPolyline>(0) : nullptr;
}

std::optional<int> IVResliceSetPanoramic::GetStripIndex(const IVReslice& strip) const
{
    const std::vector<IVReslice*> strips = GetReslices();
    // Strips are compared by address, so an equal copy is not found.
    const auto found = std::ranges::find(strips, &strip);
    return found == strips.end() ? std::nullopt : std::optional(static_cast<int>(found - strips.begin()));
}

std::vector<Vec3f> IVResliceSetPanoramic::BendsBetween(Vec3f from, int fromStrip, Vec3f to, int toStrip) const
{
    const std::vector<IVReslice*> strips = GetReslices();
    const int count = static_cast<int>(strips.size());
    if (fromStrip == toStrip || std::min(fromStrip, toStrip) < 0 || std::max(fromStrip, toStrip) >= count)
        return {};

    // The image runs along the strips at an even scale, so a straight line on it climbs evenly with the
    // length along them.
    std::vector<float> starts(strips.size() + 1, 0);
    // Each start is the length of all strips before it, measured in XY only: strips of 10, 20 and
    // 5 give 0, 10, 30 and 35.
    for (int i = 0; i < count; ++i)
        starts[i + 1] = starts[i] + Length((strips[i]->GetP2() - strips[i]->GetP1()).XY());
    const auto along = [&](Vec3f point, int index) {
        const IVReslice& strip = *strips[index];
        const Vec2f direction = (strip.GetP2() - strip.GetP1()).XY();
        const float length = starts[index + 1] - starts[index];
        // Projects the point onto the strip. For a strip from x = 0 to x = 10 and a point at x =
        // 4, this is 40 / 100 = 0.4, so the position is 4 past the strip's start. A strip without
        // length gives 0, which avoids the division, and the clamp keeps a point off the end
        // within its strip.
        const float fraction =
            length > 0 ? Dot((point - strip.GetP1()).XY(), direction) / (length * length) : 0;
        return starts[index] + std::clamp(fraction, 0.0F, 1.0F) * length;
    };
    const float start = along(from, fromStrip);
    const float end = along(to, toStrip);
    const auto heightAt = [&](float position) {
        // Both points can fall on one position, for instance at a shared corner; the height is
        // then that of the first point.
        return end == start ? from.z : from.z + (to.z - from.z) * (position - start) / (end - start);
    };

    std::vector<Vec3f> bends;
    const int step = toStrip > fromStrip ? 1 : -1;
    // With those lengths, a line from position 5 at height 0 to position 32 at height 27 bends at
    // 10 and 30, at heights 5 and 25. Drawn the other way, it yields the same corners in reverse.
    for (int strip = fromStrip; strip != toStrip; strip += step) {
        // Where this strip meets the next one in the direction of the line.
        const int boundary = step > 0 ? strip + 1 : strip;
        const Vec3f corner = step > 0 ? strips[strip]->GetP2() : strips[strip]->GetP1();
        bends.push_back({corner.x, corner.y, heightAt(starts[boundary])});
    }
    return bends;
}

bool IVResliceSetPanoramic::WriteData(MFileStream&) const
{
    return true;
}

bool IVResliceSetPanoramic::ReadData(MFileStream&, MChunkVersion)
{
    return true;
}
