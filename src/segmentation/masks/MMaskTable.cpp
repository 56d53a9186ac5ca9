/*
 * Holds the properties of the sixteen masks, hands out free slots and stores the table in a
 * project. Slots begin with the defaults of MakeDefaultMask() and count as taken once
 * GetMaskForEdit() or a file marks them in use. Source and target may hold placeholders, which the
 * two Validate methods turn into real slots before a flood relies on them. Read() and Write() go
 * through the same fields in the same order, and the subversion decides how much follows the mask
 * records.
 */
#include "segmentation/masks/MMaskTable.h"

#include "core/geometry/Vec.h"
#include "core/io/MFileStream.h"
#include "core/text/MText.h"

namespace {

struct SlotDefault {
    const char* name;
    IVColor color;
};

constexpr SlotDefault kSlotDefaults[kMaskCount] = {
    {"Green", {128, 255, 128}},     {"Yellow", {255, 255, 128}},     {"Cyan", {128, 255, 255}},
    {"Purple", {255, 128, 255}},    {"Orange", {255, 128, 64}},      {"Red", {255, 64, 64}},
    {"Blue", {0, 0, 255}},          {"Army Green", {128, 128, 64}},  {"Dark Purple", {128, 64, 128}},
    {"Light Red", {255, 128, 128}}, {"Light Blue", {128, 128, 255}}, {"Untitled", {96, 128, 64}},
    {"Untitled", {96, 64, 128}},    {"Untitled", {64, 64, 96}},      {"Untitled", {96, 96, 64}},
    {"Untitled", {64, 128, 96}},
};

// Single precision, widened: 1000 gives 949, as in stored files.
constexpr double kGenerousFactor = 0.95F;
// Slightly above 1.1 once widened, so 1250 gives 1375, as in the default thresholds.
constexpr double kStrictFactor = 1.1F;

// The subversions that brought these fields.
constexpr int kHasCurrentMask = 1;
constexpr int kHasVisibleBits = 2;

/// The visible bits took their place from the reserve.
int ReservedBytes(MChunkVersion version)
{
    // The visible bits take 4 bytes, so both layouts have the same length.
    return version.subversion >= kHasVisibleBits ? 24 : 28;
}

// Fields not named here keep the initial values of MMaskInfo, so the mask is neither in use nor
// visible.
MMaskInfo MakeDefaultMask(int slot)
{
    return {.color = kSlotDefaults[slot].color, .name = kSlotDefaults[slot].name};
}

bool ReadMask(MFileStream& stream, MMaskInfo& mask)
{
    // Filled apart from the table, so a record that breaks off leaves its mask as it was.
    MMaskInfo stored;
    for (MThresholds& pair : stored.thresholds) {
        if (!stream.ReadValues(pair.low, pair.high))
            return false;
    }
    uint8_t thresholded = 0;
    uint8_t inUse = 0;
    MText name;
    if (!stream.ReadValues(thresholded, inUse, name, stored.color))
        return false;
    stored.thresholded = thresholded != 0;
    stored.inUse = inUse != 0;
    // Holds for files without visible bits; Read() overrides it when the file has a current mask.
    stored.visible = true;
    stored.name = name;
    mask.Assign(stored);
    return true;
}

bool WriteMask(MFileStream& stream, const MMaskInfo& mask)
{
    const auto writePair = [&](MThresholds pair) { return stream.WriteValues(pair.low, pair.high); };
    return std::ranges::all_of(mask.thresholds, writePair)
           && stream.WriteValues(uint8_t{mask.thresholded}, uint8_t{mask.inUse}, MText(mask.name),
                                 mask.color);
}

} // namespace

void MMaskInfo::SetThresholds(int low, int high, int pair, bool isThresholded)
{
    const auto from = [high](double lowest) {
        return MThresholds{TruncateTo<uint16_t>(lowest), TruncateTo<uint16_t>(high)};
    };
    if (pair == 0) {
        // All three pairs share `high`. A low of 1000 gives 1000, 949 and 1100.
        thresholds = {from(low), from(low * kGenerousFactor), from(low * kStrictFactor)};
        thresholded = isThresholded;
    } else if (pair > 0 && pair < kPairCount) {
        // Sets the pair as given, without a factor, and leaves the thresholded flag alone. Other
        // pair numbers are ignored.
        thresholds[pair] = from(low);
    }
}

void MMaskInfo::Assign(const MMaskInfo& other)
{
    // The assignment below overwrites the selection too, so it is put back afterwards.
    const bool wasSelected = selected;
    *this = other;
    selected = wasSelected;
}

MMaskTable::MMaskTable()
{
    for (int slot = 0; slot < kMaskCount; ++slot)
        m_masks[slot] = MakeDefaultMask(slot);
}

MaskBits MMaskTable::GetVisibleBits() const
{
    MaskBits bits = 0;
    for (int slot = 0; slot < kMaskCount; ++slot)
        bits |= m_masks[slot].visible ? GetMaskBit(slot) : 0;
    return bits;
}

MMaskInfo& MMaskTable::GetMaskForEdit(int index)
{
    MMaskInfo& mask = GetMask(index);
    mask.inUse = true;
    mask.visible = true;
    return mask;
}

std::optional<int> MMaskTable::PeekFreeMask() const
{
    for (int slot = 0; slot < kMaskCount; ++slot) {
        if (!m_masks[slot].inUse)
            return slot;
    }
    return std::nullopt;
}

// Marking the slot at once makes a second call find another one. In a full table nothing changes
// and nothing is returned.
std::optional<int> MMaskTable::FindFreeMask()
{
    const std::optional<int> slot = PeekFreeMask();
    if (slot)
        GetMaskForEdit(*slot);
    return slot;
}

void MMaskTable::ResetMask(int index)
{
    const int slot = ResolveMask(index);
    // A source or target that pointed at the freed slot goes back to its placeholder. The current
    // mask stays current, even when it is the one reset.
    if (m_source == slot)
        m_source = kCurrentMask;
    if (m_target == slot)
        m_target = kNewMask;
    m_masks[slot].Assign(MakeDefaultMask(slot));
}

// Turns kCurrentMask into a fixed index, so the source no longer follows later changes of the
// current mask.
void MMaskTable::ValidateSourceMask()
{
    if (!IsSlot(m_source) || !m_masks[m_source].inUse)
        m_source = m_current;
}

void MMaskTable::ValidateTargetMask()
{
    if (m_target == kCurrentMask)
        m_target = m_current;
    else if (!IsSlot(m_target) || !m_masks[m_target].inUse)
        m_target = PeekFreeMask().value_or(kMaskCount - 1);
}

bool MMaskTable::Read(MFileStream& stream, MChunkVersion version)
{
    // The stored count is read to get past it; the number of records is kMaskCount regardless.
    int32_t ignoredCount = 0;
    if (!stream.ReadValues(ignoredCount)
        || !std::ranges::all_of(m_masks, [&](MMaskInfo& mask) { return ReadMask(stream, mask); }))
        return false;
    if (version.subversion < kHasCurrentMask)
        return true;

    // These are applied only after the whole tail was read, so a failure here leaves the current
    // mask and table colour alone. Subversion 1 has no visible bits and keeps the preset, which
    // shows every mask.
    uint16_t current = 0;
    ColorRef color = 0;
    MaskBits visible = kAllMasks;
    std::string reserve;
    if (!stream.ReadValues(current, color)
        || (version.subversion >= kHasVisibleBits && !stream.ReadValues(visible))
        || !stream.ReadString(reserve, ReservedBytes(version)))
        return false;

    // A current mask outside the table falls back to the first, which is not shown for it.
    m_current = IsSlot(current) ? current : 0;
    m_tableColor.SetColorRef(color);
    for (int slot = 0; slot < kMaskCount; ++slot)
        m_masks[slot].visible = (visible & GetMaskBit(slot)) != 0 || slot == current;
    return true;
}

bool MMaskTable::Write(MFileStream& stream, MChunkVersion version) const
{
    if (!stream.WriteValues(int32_t{kMaskCount})
        || !std::ranges::all_of(m_masks, [&](const MMaskInfo& mask) { return WriteMask(stream, mask); }))
        return false;
    // Must stop where Read() stops for the same subversion, or whatever follows would be read from
    // the wrong place.
    if (version.subversion < kHasCurrentMask)
        return true;
    return stream.WriteValues(static_cast<uint16_t>(m_current), m_tableColor.GetColorRef())
           && (version.subversion < kHasVisibleBits || stream.WriteValues(GetVisibleBits()))
           && stream.WriteZeros(ReservedBytes(version));
}
