#pragma once

#include "layers/jobs/MBatchJob.h"
#include "layers/supports/MTarnParams.h"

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

    MTarnParams params;
};
