/*
 * Turns a quality preset into the numbers that steer the surface calculation, and keeps those
 * numbers in the configuration. The constructor fills in built-in values from one table; Load()
 * and Save() then use the same table to find the preset's section, and a second table pairs each
 * key with a field. MakeSettings() finally scales the values, held in pixels and slice distances,
 * to the scan at hand.
 */
#include "segmentation/model/MModelQuality.h"

#include "core/system/Directories.h"
#include "core/text/ProfileValues.h"
#include "layers/jobs/MLyfStlParams.h"

#include <variant>

namespace {

struct Preset {
    QualityPreset quality;
    const char* section;
    float reductionTolerance;
    int xyResolution;
    int smoothingCount;
};

// Only these three values differ between presets; the other fields start from their initialisers
// in the class.
constexpr Preset kPresets[] = {
    {QualityPreset::Low, "LowQuality", 1.5F, 3, 3},
    {QualityPreset::Medium, "MediumQuality", 0.6666667F, 2, 2},
    {QualityPreset::High, "HighQuality", 0.5F, 1, 2},
};

struct Key {
    const char* name;
    std::variant<bool MModelQuality::*, int MModelQuality::*, float MModelQuality::*> member;
};

// Reading and writing both walk this list, so a field without an entry here is neither loaded nor
// saved.
constexpr Key kKeys[] = {
    {"UseReduction", &MModelQuality::useReduction},
    {"ReductionAngle", &MModelQuality::reductionAngle},
    {"ReductionBufferSize", &MModelQuality::reductionBufferSize},
    {"ReductionIterations", &MModelQuality::reductionIterations},
    {"ReductionTolerance", &MModelQuality::reductionTolerance},
    {"xyResolution", &MModelQuality::xyResolution},
    {"zResolution", &MModelQuality::zResolution},
    {"SmoothingCnt", &MModelQuality::smoothingCount},
    {"UseMaximum", &MModelQuality::useMaximum},
};

// Null for a value outside the table, such as one cast from a stray integer.
const Preset* FindPreset(QualityPreset quality)
{
    for (const Preset& preset : kPresets) {
        if (preset.quality == quality)
            return &preset;
    }
    return nullptr;
}

} // namespace

MModelQuality::MModelQuality(QualityPreset quality)
    : preset(quality)
{
    // Without a match the class initialisers stay, which equal the values of High.
    if (const Preset* defaults = FindPreset(quality)) {
        reductionTolerance = defaults->reductionTolerance;
        xyResolution = defaults->xyResolution;
        smoothingCount = defaults->smoothingCount;
    }
}

bool MModelQuality::Load()
{
    const Preset* stored = FindPreset(preset);
    if (stored)
        ReadSection(OpenConfiguration(), stored->section);
    return stored != nullptr;
}

bool MModelQuality::Save() const
{
    const Preset* stored = FindPreset(preset);
    if (!stored)
        return false;
    MProfileFile profile = OpenConfiguration();
    WriteSection(profile, stored->section);
    return profile.Save();
}

void MModelQuality::ReadSection(const MProfileFile& profile, std::string_view section)
{
    // The lambda is compiled once per member type, so each value is read as the type of its field.
    for (const Key& key : kKeys)
        std::visit([&](auto member) { ReadProfileValue(profile, section, key.name, this->*member); },
                   key.member);
}

void MModelQuality::WriteSection(MProfileFile& profile, std::string_view section) const
{
    for (const Key& key : kKeys)
        std::visit([&](auto member) { WriteProfileValue(profile, section, key.name, this->*member); },
                   key.member);
}

MLyfStlParams MModelQuality::MakeSettings(float pixelSize, float acquiredSliceDistance) const
{
    // With Medium's built-in values and pixels of 0.5 mm, the tolerance becomes about 0.33 mm and
    // the xy resolution 1 mm.
    return {.reduction = useReduction,
            .reductionAngle = static_cast<float>(reductionAngle),
            .reductionBuffer = reductionBufferSize,
            .reductionIterations = reductionIterations,
            .reductionTolerance = reductionTolerance * pixelSize,
            .xyResolution = static_cast<float>(xyResolution) * pixelSize,
            .zResolution = static_cast<float>(zResolution) * acquiredSliceDistance,
            .smoothingCount = smoothingCount,
            .useMaximum = useMaximum};
}
