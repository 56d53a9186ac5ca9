/*
 * Keeps the reformat settings in one shared object and moves them to and from the configuration
 * file. Load and Save both go through VisitSettings, so a setting listed there is read, limited
 * and written under the same key.
 */
#include "dental/ReformatSettings.h"

#include "core/geometry/Vec.h"
#include "core/system/Directories.h"
#include "core/text/ProfileValues.h"

namespace {

constexpr char kSection[] = "Reformat";

/// Calls `visit` with the key, the value and the least value of each setting.
void VisitSettings(auto& settings, auto visit)
{
    // Value and least value must have the same type, since Load passes both to std::max.
    visit("ResliceDistance", settings.resliceDistance, ReformatSettings::kLeastDistance);
    visit("ResliceWidth", settings.resliceWidth, ReformatSettings::kLeastWidth);
    visit("ResliceDistanceChildren", settings.resliceDistanceChildren, ReformatSettings::kLeastDistance);
    visit("ResliceNumChildren", settings.resliceNumChildren, 1);
    visit("PanoramicDistance", settings.panoramicDistance, ReformatSettings::kLeastDistance);
    visit("PanoramicNumChildren", settings.panoramicNumChildren, 1);
}

void ParseSetting(std::string_view text, float& length)
{
    // An empty text would read as 0, so it is left out to keep the present value. The range check
    // comes before narrowing, as a double beyond float's range must not be converted.
    if (const double value = LeadingDouble(text); !text.empty() && std::abs(value) <= kLargestFloat)
        length = static_cast<float>(value);
}

void ParseSetting(std::string_view text, int& count)
{
    // -3 and 40000 leave the count as it was, while 0 is taken here and then raised to 1 by Load.
    if (const auto value = TakeInt(text); value && *value >= 0 && *value <= ReformatSettings::kLargestCount)
        count = static_cast<int>(*value);
}

} // namespace

ReformatSettings& ReformatSettings::Current()
{
    // Holds the defaults from the first call on, until Load is called on it.
    static ReformatSettings settings;
    return settings;
}

void ReformatSettings::Load()
{
    const MProfileFile file = OpenConfiguration();
    VisitSettings(*this, [&](const char* key, auto& value, auto least) {
        ParseSetting(file.GetString(kSection, key), value);
        value = std::max(value, least);
    });
}

bool ReformatSettings::Save() const
{
    MProfileFile file = OpenConfiguration();
    VisitSettings(*this,
                  [&](const char* key, auto value, auto) { WriteProfileValue(file, kSection, key, value); });
    return file.Save();
}
