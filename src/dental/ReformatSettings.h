#pragma once

/// How cross-sections and panoramic images are laid out, in millimetres. The values are read whenever
/// reslices are created; those that exist stay as they are.
struct ReformatSettings {
    static constexpr float kLeastWidth = 5;
    static constexpr float kLeastDistance = 0.1f;
    /// A reslice set numbers its members with 16 bits.
    static constexpr int kLargestCount = 32767;

    /// Between the cross-sections of a reformat; also the unit in which cross-sections are named.
    float resliceDistance = 2;
    float resliceWidth = 35;
    // The additional cross-sections around one in a point of the curve.
    float resliceDistanceChildren = 2;
    int resliceNumChildren = 4;
    // The parallel panoramic images.
    float panoramicDistance = 2;
    int panoramicNumChildren = 5;

    /// The settings of the program.
    [[nodiscard]] static ReformatSettings& Current();

    /// From the configuration file. A missing or unusable value stays as it is, and one that is too small is
    /// raised.
    void Load();
    bool Save() const;

    bool operator==(const ReformatSettings&) const = default;
};
