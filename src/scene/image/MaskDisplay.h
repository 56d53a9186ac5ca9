#pragma once

// How masks look in every slice view. The modes hold for the whole program and are not saved.

enum class ShadesMode {
    /// The whole image, with the current mask tinted.
    Full = 0,
    /// Only the current mask, shaded.
    Active = 1,
    /// Only the current mask, in a flat colour.
    Binary = 2,
    /// No masks; what lies between the thresholds is tinted.
    ThresholdPreview = 3
};

/// Which masks are shown in colour.
enum class MasksMode { All = 0, Active = 1, None = 2 };

struct MMaskDisplay {
    ShadesMode shades = ShadesMode::Full;
    MasksMode masks = MasksMode::All;
};

/// After a change, every image parameter needs its UpdateMaskColours().
[[nodiscard]] MMaskDisplay& GetMaskDisplay();
