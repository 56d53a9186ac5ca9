/*
 * Keeps the wizard's layer settings in a section of a profile. Reading and writing go through one
 * list of keys, so that a key and its field cannot differ between the two directions.
 */
#include "layers/jobs/MLyfParams.h"

#include "core/text/ProfileValues.h"

namespace {

void ForEachKey(auto& params, MLyfParams::Keys keys, const auto& visit)
{
    // Without these keys, reading leaves the four fields as they are, and writing leaves their
    // entries in the profile alone.
    if (keys == MLyfParams::Keys::All) {
        visit("Cubic", params.cubic);
        visit("FirstSlice", params.firstSlice);
        visit("ReverseBuild", params.reverseBuild);
        visit("OnlyInnerContours", params.onlyInnerContours);
    }
    visit("HatchX", params.hatchSpacing.x);
    visit("HatchY", params.hatchSpacing.y);
    visit("HatchXColor", params.colourHatchSpacing.x);
    visit("HatchYColor", params.colourHatchSpacing.y);
    visit("LayerHeight", params.layerHeight);
    visit("LayerThickness", params.layerThickness);
    visit("Scale", params.scale);
    visit("SliceResolution", params.sliceResolution);
    visit("ContractionLength", params.filter.contractionLength);
    visit("OutOfLineDistance", params.filter.outOfLineDistance);
    visit("MinimalInnerContourLen", params.filter.minimalInnerLength);
    visit("MinimalGlobalContourLen", params.filter.minimalGlobalLength);
    visit("UseFilter", params.filter.enabled);
}

} // namespace

void MLyfParams::ReadProfile(const MProfileFile& profile, std::string_view section, Keys keys)
{
    ForEachKey(*this, keys,
               [&](const char* key, auto& value) { ReadProfileValue(profile, section, key, value); });
    // No key holds the last slice, so its reset value is whatever the field held before the call.
    // The same goes for the first slice when the keys of one job are left out.
    resetFirstSlice = firstSlice;
    resetLastSlice = lastSlice;
}

void MLyfParams::WriteProfile(MProfileFile& profile, std::string_view section, Keys keys) const
{
    ForEachKey(*this, keys,
               [&](const char* key, auto value) { WriteProfileValue(profile, section, key, value); });
}
