/*
 * Keeps the shared margins and font in one section of the configuration file. Load starts from the
 * defaults of the struct and passes each as the fallback of its lookup.
 */
#include "printing/dialogs/MPrinterSettings.h"

#include "core/system/Directories.h"
#include "core/text/Format.h"

namespace {

constexpr char kSection[] = "Printer Settings";
constexpr int kLargestFontSize = 1000;

// Load and Save both walk this table, so a margin is read under the same key as it is written.
constexpr std::pair<const char*, float MPageMargins::*> kMarginKeys[] = {
    {"margin_top", &MPageMargins::top},
    {"margin_bottom", &MPageMargins::bottom},
    {"margin_left", &MPageMargins::left},
    {"margin_right", &MPageMargins::right},
};

} // namespace

MPrinterSettings MPrinterSettings::Load()
{
    const MProfileFile profile = OpenConfiguration();
    MPrinterSettings settings;
    auto& [margins, font] = settings;
    margins.units = ParseMarginUnits(profile.GetString(kSection, "margin_units"));
    // The default margins are in centimetres, but the fallbacks must be in the units just read.
    // With millimetres the scale is 1 / 0.1 = 10, so 1.5 becomes 15. Stored numbers are taken as
    // they are.
    const float scale = UnitsPerMillimetre(margins.units) / UnitsPerMillimetre(MarginUnits::Centimetres);
    for (const auto& [key, side] : kMarginKeys)
        margins.*side = static_cast<float>(profile.GetDouble(kSection, key, margins.*side * scale));

    // Limits the size in both directions: a stored -5000 becomes -1000.
    font.height =
        std::clamp(profile.GetInt(kSection, "font_size", font.height), -kLargestFontSize, kLargestFontSize);
    if (std::string name = profile.GetString(kSection, "font_name"); !name.empty())
        font.faceName = std::move(name);
    font.weight = profile.GetInt(kSection, "font_weight", font.weight);
    return settings;
}

bool MPrinterSettings::Save() const
{
    MProfileFile profile = OpenConfiguration();
    profile.Set(kSection, "margin_units", GetUnitsText(margins.units));
    // The numbers are written unconverted, so they mean something only together with the units
    // saved above.
    for (const auto& [key, side] : kMarginKeys)
        profile.Set(kSection, key, Sprintf("%f", margins.*side));
    profile.SetInt(kSection, "font_size", font.height);
    profile.Set(kSection, "font_name", font.faceName);
    profile.SetInt(kSection, "font_weight", font.weight);
    return profile.Save();
}
