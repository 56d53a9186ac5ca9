#pragma once

#include "core/IVColor.h"
#include "core/io/MChunkHeader.h"

#include <array>
#include <optional>
#include <string>

/// A set of masks: bit m stands for mask m.
using MaskBits = uint32_t;

inline constexpr int kMaskCount = 16;
inline constexpr MaskBits kAllMasks = (1U << kMaskCount) - 1;
/// In place of a mask index.
inline constexpr int kCurrentMask = -1;
/// As the target of a flood: the first free slot.
inline constexpr int kNewMask = -2;

/// Grey values, both included.
struct MThresholds {
    uint16_t low = 0;
    uint16_t high = 0;

    bool operator==(const MThresholds&) const = default;
};

/// What is known about a mask besides its voxels.
struct MMaskInfo {
    static constexpr int kPairCount = 3;

    /// The mask's own pair, then a more and a less generous one for the brush.
    std::array<MThresholds, kPairCount> thresholds{{{1250, 4095}, {1187, 4095}, {1375, 4095}}};
    bool thresholded = false;
    bool inUse = false;
    /// Chosen in the browser for the next command; never stored.
    bool selected = false;
    bool visible = false;
    IVColor color;
    std::string name;

    /// Setting pair 0 also derives the other two and sets the thresholded flag.
    void SetThresholds(int low, int high, int pair = 0, bool isThresholded = true);
    /// Thresholds that are only being shown, or that are given back after a preview: pair 0 alone, so that
    /// the brush's pairs stay as they were.
    void SetPreviewThresholds(MThresholds shown, bool isThresholded)
    {
        thresholds[0] = shown;
        thresholded = isThresholded;
    }
    /// Copies everything but the selection.
    void Assign(const MMaskInfo& other);
    void SetSelected(bool isSelected) { selected = isSelected; }
    void SetVisible(bool isVisible) { visible = isVisible; }
};

/// The sixteen masks of a project, and which of them the tools work on. Wherever an index is asked for,
/// anything outside 0 to 15 (kCurrentMask) means the current mask.
class MMaskTable {
public:
    static constexpr MChunkVersion kVersion{1, 2};

    MMaskTable();

    [[nodiscard]] int ResolveMask(int index) const { return IsSlot(index) ? index : m_current; }
    [[nodiscard]] MaskBits GetMaskBit(int index = kCurrentMask) const { return 1U << ResolveMask(index); }
    [[nodiscard]] MaskBits GetVisibleBits() const;
    [[nodiscard]] MMaskInfo& GetMask(int index = kCurrentMask) { return m_masks[ResolveMask(index)]; }
    [[nodiscard]] const MMaskInfo& GetMask(int index = kCurrentMask) const
    {
        return m_masks[ResolveMask(index)];
    }
    /// Takes the mask into use and shows it.
    MMaskInfo& GetMaskForEdit(int index = kCurrentMask);
    /// The first slot that is not in use.
    [[nodiscard]] std::optional<int> PeekFreeMask() const;
    /// Takes that slot into use and shows it.
    std::optional<int> FindFreeMask();
    /// Frees the slot and gives it its defaults again. The voxels are not touched.
    void ResetMask(int index);

    [[nodiscard]] int GetCurrentMask() const { return m_current; }
    void SetCurrentMask(int index) { m_current = ResolveMask(index); }
    /// The mask that a region grows from, or whose cavities are filled. May be kCurrentMask.
    [[nodiscard]] int GetSourceMask() const { return m_source; }
    void SetSourceMask(int index) { m_source = index; }
    /// The mask that receives a flood. May be kCurrentMask or kNewMask.
    [[nodiscard]] int GetTargetMask() const { return m_target; }
    void SetTargetMask(int index) { m_target = index; }
    /// Makes the source a mask in use, or else the current one.
    void ValidateSourceMask();
    /// Makes the target the current mask, a mask in use, or else the first free slot (the last of a full
    /// table).
    void ValidateTargetMask();

    // Whether the tool works in three dimensions, or only in the plane that was clicked.
    [[nodiscard]] bool GrowsInMultipleLayers() const { return m_growInMultipleLayers; }
    void SetGrowInMultipleLayers(bool multiple) { m_growInMultipleLayers = multiple; }
    [[nodiscard]] bool FillsInMultipleLayers() const { return m_fillInMultipleLayers; }
    void SetFillInMultipleLayers(bool multiple) { m_fillInMultipleLayers = multiple; }

    /// The body of the "MMASKS" chunk. After a failure, the records read so far stay.
    [[nodiscard]] bool Read(MFileStream& stream, MChunkVersion version);
    [[nodiscard]] bool Write(MFileStream& stream, MChunkVersion version = kVersion) const;

private:
    [[nodiscard]] static bool IsSlot(int index) { return index >= 0 && index < kMaskCount; }

    std::array<MMaskInfo, kMaskCount> m_masks;
    int m_current = 0;
    int m_source = kCurrentMask;
    int m_target = kNewMask;
    bool m_growInMultipleLayers = true;
    bool m_fillInMultipleLayers = true;
    /// Only carried through files.
    IVColor m_tableColor;
};
