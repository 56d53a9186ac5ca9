/*
 * Keeps the surface settings that outlast a conversion in a profile section, with one list of keys
 * for reading and writing, and turns wanted distances into whole steps of samples.
 */
#include "layers/jobs/MLyfStlParams.h"

#include "core/geometry/Vec.h"
#include "core/text/ProfileValues.h"

#include <algorithm>

namespace {

// The slice range, the resolutions and the kind are not listed, so reading a profile does not
// touch them.
void ForEachKey(auto& params, const auto& visit)
{
    visit("AutoTrans", params.autoTranslate);
    visit("Reduction", params.reduction);
    visit("ReductionAngle", params.reductionAngle);
    visit("ReductionBuffer", params.reductionBuffer);
    visit("ReductionIterations", params.reductionIterations);
    visit("ReductionTolerance", params.reductionTolerance);
    visit("SmoothingCnt", params.smoothingCount);
    visit("UseMaximum", params.useMaximum);
}

} // namespace

void MLyfStlParams::ReadProfile(const MProfileFile& profile, std::string_view section)
{
    ForEachKey(*this, [&](const char* key, auto& value) { ReadProfileValue(profile, section, key, value); });
}

void MLyfStlParams::WriteProfile(MProfileFile& profile, std::string_view section) const
{
    ForEachKey(*this, [&](const char* key, auto value) { WriteProfileValue(profile, section, key, value); });
}

int SamplesPerStep(double wanted, double spacing)
{
    // A wanted distance that was rounded for display may fall just short of a whole number of samples.
    constexpr double kLeeway = 0.1;
    // For 0.66 wanted at a spacing of 0.332, the quotient 1.99 becomes 2.09 and gives 2 samples
    // instead of 1. The 16-bit type matches the fields in which FitToVolume stores the result.
    return spacing > 0 ? std::max<int>(TruncateTo<int16_t>(wanted / spacing + kLeeway), 1) : 1;
}
