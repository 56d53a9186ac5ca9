/*
 * Supplies the defaults of a support structure and stores the settings in job files as a plain run
 * of binary values. The values carry no names, so Write and Read have to list the same fields in
 * the same order and width.
 */
#include "layers/formats/MLayerFileParams.h"

#include "layers/jobs/JobRecords.h"

namespace {

constexpr Vec2i kSupportSpacing{40000, 40000};

} // namespace

MLayerFileParams::MLayerFileParams(char partOrSupport)
    : mode(partOrSupport)
{
    if (mode == kPart)
        return;
    layerFileName = "support.sli";
    hatchFileName = "hatch.sup";
    hatchSpacing = kSupportSpacing;
    hatchOffset = kSupportSpacing / 2;
    alternateStart = alternateHatching = false;
    optionByte3 = optionByte5 = 0;
}

bool MLayerFileParams::Write(MFileStream& stream) const
{
    // settingWord5 goes before settingWord4. The flags are widened to one byte, which ReadFlag
    // takes back.
    return stream.WriteValues(mode) && WriteJobPath(stream, layerFileName)
           && WriteJobPath(stream, hatchFileName)
           && stream.WriteValues(layerThickness, resolution, scaleFactor, hatchSpacing, hatchOffset,
                                 uint8_t{alternateStart}, uint8_t{alternateHatching}, optionByte3,
                                 uint8_t{mirrorY}, optionByte5, settingWord1, settingWord2,
                                 uint8_t{singleHatchDirection}, spareWord, settingWord3, settingWord5,
                                 settingWord4);
}

bool MLayerFileParams::Read(MFileStream& stream)
{
    // The chain stops at the first read that fails, and the fields before it then already hold new
    // values.
    return stream.ReadValues(mode) && ReadJobPath(stream, layerFileName) && ReadJobPath(stream, hatchFileName)
           && stream.ReadValues(layerThickness, resolution, scaleFactor, hatchSpacing, hatchOffset)
           && stream.ReadFlag(alternateStart) && stream.ReadFlag(alternateHatching)
           && stream.ReadValues(optionByte3) && stream.ReadFlag(mirrorY)
           && stream.ReadValues(optionByte5, settingWord1, settingWord2)
           && stream.ReadFlag(singleHatchDirection)
           && stream.ReadValues(spareWord, settingWord3, settingWord5, settingWord4);
}
