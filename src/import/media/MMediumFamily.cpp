/*
 * Collects the medium families that register themselves and hands out those of one kind, sorted by
 * rank.
 */
#include "import/media/MMediumFamily.h"

#include <algorithm>

namespace {

std::vector<MMediumFamily>& Registered()
{
    // Created on first use, so registrations from any source file find it ready during static
    // initialisation.
    static std::vector<MMediumFamily> families;
    return families;
}

} // namespace

MMediumFamilyRegistration::MMediumFamilyRegistration(const MMediumFamily& family)
{
    Registered().push_back(family);
}

std::vector<MMediumFamily> GetMediumFamilies(MediumKind kind)
{
    std::vector<MMediumFamily> families;
    std::copy_if(Registered().begin(), Registered().end(), std::back_inserter(families),
                 [kind](const MMediumFamily& family) { return family.kind == kind; });
    // Families of equal rank stay in the order of registration.
    std::stable_sort(families.begin(), families.end(),
                     [](const MMediumFamily& a, const MMediumFamily& b) { return a.rank < b.rank; });
    return families;
}
