#pragma once

#include "layers/jobs/MBatchJob.h"

#include <functional>
#include <memory>

/// How the process that runs a job ends.
enum class JobStatus {
    /// Every output is whole.
    Complete = 0,
    /// An input failed, or something was left out.
    Incomplete = 1,
    /// The job file is missing or unusable, or the command line is wrong. Nothing has run.
    Refused = 2,
    FatalError = 3,
};

/// The switch that makes the program run a job file of that type.
[[nodiscard]] constexpr const char* GetJobSwitch(JobType type)
{
    return type == JobType::Support ? "/tarn" : "/lyf";
}

/// The type byte and the job's record.
[[nodiscard]] bool WriteJob(MFileStream& stream, const MBatchJob& job);
/// Null, with the reason, for a job that cannot be read or run.
[[nodiscard]] std::unique_ptr<MBatchJob> ReadJob(MFileStream& stream, std::string& reason);

/// Runs a job of any type. A refusal shows no message box; its reason goes to the standard error output.
/// `beforeRun` is called once the job has been accepted.
JobStatus RunLyfJobFile(const MPathName& path, const std::function<void()>& beforeRun = {});
/// The same for support jobs only.
JobStatus RunTarnJobFile(const MPathName& path, const std::function<void()>& beforeRun = {});
