#pragma once

#include "layers/jobs/MBatchJob.h"
#include "layers/jobs/MLyfJobParams.h"

/// Slices distance volumes into layer files of one format. All inputs share one build, so that they keep
/// their places relative to each other.
class MLyfJob : public MBatchJob {
public:
    /// From JobType::Cli to JobType::Iges.
    explicit MLyfJob(JobType format)
        : m_format(format)
    {
    }

    [[nodiscard]] JobType GetType() const override { return m_format; }
    [[nodiscard]] bool Write(MFileStream& stream) const override;
    [[nodiscard]] bool Read(MFileStream& stream) override;
    [[nodiscard]] std::string FindFault() const override;
    bool Run() override;

    MLyfLayerJobParams params;
    MContourFilterParams filter;
    /// By input; 1 asks for the colour spacings.
    std::vector<uint8_t> colourFlags;

private:
    JobType m_format;
};
