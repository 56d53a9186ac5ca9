#pragma once

#include "layers/jobs/MBatchJob.h"
#include "layers/supports/MTarnParams.h"

#include <memory>
#include <span>

/// Asks for support structures under the parts in layer files.
class MTarnJob : public MBatchJob {
public:
    [[nodiscard]] JobType GetType() const override { return JobType::Support; }
    [[nodiscard]] bool Write(MFileStream& stream) const override
    {
        return MBatchJob::Write(stream) && params.Write(stream);
    }
    [[nodiscard]] bool Read(MFileStream& stream) override
    {
        return MBatchJob::Read(stream) && params.Read(stream);
    }

    [[nodiscard]] std::string FindFault() const override;
    /// Goes on after an input that fails, but then gives false.
    bool Run() override;

    MTarnParams params;
};

/// From what the wizard has collected. Without a choice of format the output is CLI.
[[nodiscard]] std::unique_ptr<MTarnJob> CreateTarnJob(const MTarnParams& params);
/// Why no supports can be built with these settings; empty when they can.
[[nodiscard]] std::string FindSupportFault(const MTarnParams& params);
/// Also by way of a link.
[[nodiscard]] bool NamesAnyOf(const MPathName& path, std::span<const MPathName> files);
