#pragma once

#include "layers/jobs/MBatchJob.h"
#include "layers/jobs/MLyfJobParams.h"

/// Turns distance volumes into STL files, and those into VRML files when asked.
class MLyfStlJob : public MBatchJob {
public:
    [[nodiscard]] JobType GetType() const override
    {
        return params.kind == SurfaceFormat::Vrml ? JobType::Vrml : JobType::Stl;
    }
    [[nodiscard]] bool Write(MFileStream& stream) const override
    {
        return MBatchJob::Write(stream) && params.Write(stream);
    }
    [[nodiscard]] bool Read(MFileStream& stream) override
    {
        return MBatchJob::Read(stream) && params.Read(stream);
    }
    /// Stops at a VRML file that cannot be made.
    bool Run() override;

    MLyfStlJobParams params;
};

/// Warns when it fails.
[[nodiscard]] bool ConvertStlToVrml(const MPathName& stlPath, const MPathName& vrmlPath);
