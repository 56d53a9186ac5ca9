#pragma once

#include "layers/jobs/MBatchJob.h"
#include "layers/jobs/MLyfParams.h"
#include "layers/jobs/MLyfStlParams.h"

#include <memory>
#include <optional>

/// What is to be converted, and into what.
struct MLyfSelection {
    struct Entry {
        /// A distance volume. That of a mask is only a placeholder until the wizard has finished.
        MPathName input;
        MPathName output;
        /// When the entry comes from a mask of the project.
        std::optional<int> mask;
    };

    std::vector<Entry> entries;
    /// Any but JobType::Support.
    JobType format = JobType::Cli;

    [[nodiscard]] std::vector<MPathName> GetInputs() const;
    [[nodiscard]] std::vector<MPathName> GetOutputs() const;
    [[nodiscard]] bool IsFromMasks() const { return !entries.empty() && entries.front().mask; }
};

/// Everything that one run of the conversion wizard decides. Of the two parameter records, only that of the
/// chosen format counts.
struct MLyfConversion {
    MLyfSelection selection;
    MLyfParams layerParams;
    MLyfStlParams surfaceParams;

    /// Chooses the format of the last finished conversion.
    void LoadLastFormat();
    /// Reads the format's stored settings and then takes the slice range from the volumes. False, with a
    /// warning, when those cannot be read or do not fit together.
    [[nodiscard]] bool LoadFormatParameters();
    /// Stores the format and its settings for the next time.
    void SaveFormatParameters() const;
    /// Brings back the factory settings of the layer format, but for those that belong to one job.
    void RestoreDefaults();

    /// Null, with a warning, when the volumes do not fit together or a path is too long for a job file.
    [[nodiscard]] std::unique_ptr<MBatchJob> CreateJob() const;

private:
    [[nodiscard]] bool CheckVolumeFiles();
};

/// Moves ends that were typed as their limits onto them. False, with a warning, for a range that passes the
/// limits or is empty.
[[nodiscard]] bool ValidateSliceRange(float& first, float& last, float lowerLimit, float upperLimit);
/// False, with a warning, for a spacing, thickness, scale or resolution that no conversion can work with.
[[nodiscard]] bool ValidateBuildParameters(const MLyfParams& params);
