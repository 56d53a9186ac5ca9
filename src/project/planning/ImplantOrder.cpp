/*
 * Sorts, numbers and averages the implants of a list. Each element is used as an IVCylImplant
 * without a test, so a handle to anything else must not get in.
 */
#include "project/planning/ImplantOrder.h"

#include "core/text/Format.h"

void SortImplants(MDynHandleArray& implants, IVCylImplant::SortKey key, bool renumber)
{
    std::stable_sort(implants.begin(), implants.end(), [key](const MDynHandle& a, const MDynHandle& b) {
        return a.As<IVCylImplant>()->GetSortKey(key) < b.As<IVCylImplant>()->GetSortKey(key);
    });
    if (renumber)
        RenumberImplants(implants);
}

void RenumberImplants(const MDynHandleArray& implants)
{
    for (int i = 0; i < implants.GetCount(); ++i)
        implants[i].As<IVCylImplant>()->SetName(Sprintf("%d", i + 1));
}

std::optional<Vec3f> MeanImplantDirection(const MDynHandleArray& implants)
{
    if (implants.empty())
        return std::nullopt;
    Vec3f sum;
    // An implant without an axis adds a zero vector but still counts in the divisor: directions
    // (0,0,1), (0,0,1) and none give (0,0,2/3).
    for (const MDynHandle& implant : implants)
        sum += implant.As<IVCylImplant>()->GetAxisDirection().value_or(Vec3f());
    return sum / static_cast<float>(implants.GetCount());
}
