/*
 * Moves the support settings to and from two stores: a binary record in a job file and keyed
 * values in a profile section. The record has no field names, so Write and Read must go through
 * the same fields in the same order and widths, with the base class's part first and the path
 * pairs last. The profile holds just what ForEachKey lists, without paths or formats.
 */
#include "layers/supports/MTarnParams.h"

#include "core/text/ProfileValues.h"
#include "layers/jobs/JobRecords.h"

namespace {

// One list serves both directions: `params` is const when writing and changeable when reading. The
// keys are the names in stored profiles, so a new spelling loses the stored value.
void ForEachKey(auto& params, const auto& visit)
{
    visit("NumberStraightLayers", params.straightLayers);
    visit("PerforateBorders", params.perforateBorders);
    visit("PerforationAngle", params.perforationAngle);
    visit("PerforationLength", params.perforationLength);
    visit("SupportAngle", params.supportAngle);
    visit("SupportHeight", params.supportHeight);
    visit("XHatch", params.hatchSpacing.x);
    visit("YHatch", params.hatchSpacing.y);
    visit("XYOffSet", params.xyOffset);
    visit("SupConnectLen", params.connectionLength);
}

bool ReadWordFlag(MFileStream& stream, bool& flag)
{
    int16_t stored = 0;
    const bool read = stream.ReadValues(stored);
    flag = stored != 0;
    return read;
}

} // namespace

bool MTarnParams::Write(MFileStream& stream) const
{
    // Lists of unequal length are refused before anything is written, as the record holds one
    // count for both.
    bool written =
        inputs.size() == outputs.size() && MLayerFileParams::Write(stream)
        && stream.WriteValues(supportAngle, spareWords, supportHeight, endingHeight, minimumRunWidth,
                              minimumGap, int16_t{islandLines}, int16_t{crossingStubs}, perforationLength,
                              perforationAngle, straightLayers, xyOffset, connectionLength,
                              int16_t{perforateBorders}, outputFormat, static_cast<int32_t>(inputs.size()));
    for (size_t i = 0; written && i < inputs.size(); ++i)
        written = WriteJobPath(stream, inputs[i]) && WriteJobPath(stream, outputs[i]);
    return written;
}

bool MTarnParams::Read(MFileStream& stream)
{
    int32_t pathCount = 0;
    bool read =
        MLayerFileParams::Read(stream)
        && stream.ReadValues(supportAngle, spareWords, supportHeight, endingHeight, minimumRunWidth,
                             minimumGap)
        && ReadWordFlag(stream, islandLines) && ReadWordFlag(stream, crossingStubs)
        && stream.ReadValues(perforationLength, perforationAngle, straightLayers, xyOffset, connectionLength)
        && ReadWordFlag(stream, perforateBorders) && stream.ReadValues(outputFormat, pathCount)
        && pathCount >= 0;
    settingWord3 = connectionLength;
    inputs.clear();
    outputs.clear();
    // Paths alternate, input then output, so a count of 2 means four paths. A failure can leave
    // the lists unequal.
    for (; read && pathCount > 0; --pathCount)
        read = ReadJobPath(stream, inputs.emplace_back()) && ReadJobPath(stream, outputs.emplace_back());
    return read;
}

void MTarnParams::ReadProfile(const MProfileFile& profile, std::string_view section)
{
    ForEachKey(*this, [&](const char* key, auto& value) { ReadProfileValue(profile, section, key, value); });
}

void MTarnParams::WriteProfile(MProfileFile& profile, std::string_view section) const
{
    ForEachKey(*this, [&](const char* key, auto value) { WriteProfileValue(profile, section, key, value); });
}
