/*
 * Stores a job as a type byte and a record, and turns such a file back into a job and runs it.
 * ReadJob needs the type first, to choose the class whose Read understands the rest. Both run
 * functions go through RunJobFile and differ only in the types they accept.
 */
#include "layers/jobs/JobFiles.h"

#include "core/io/MFileStream.h"
#include "layers/jobs/ConversionFormats.h"
#include "layers/jobs/MLyfJob.h"
#include "layers/jobs/MLyfStlJob.h"
#include "layers/supports/MTarnJob.h"

namespace {

// The type may be any byte from a file. Values from 8 to 254 belong to no job and give null.
std::unique_ptr<MBatchJob> CreateEmptyJob(JobType type)
{
    if (IsLayerConversion(type))
        return std::make_unique<MLyfJob>(type);
    if (IsSurfaceConversion(type))
        return std::make_unique<MLyfStlJob>();
    return type == JobType::Support ? std::make_unique<MTarnJob>() : nullptr;
}

JobStatus Refuse(const MPathName& path, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", path.GetFullPath().c_str(), reason.c_str());
    return JobStatus::Refused;
}

JobStatus RunJobFile(const MPathName& path, std::optional<JobType> onlyType,
                     const std::function<void()>& beforeRun)
{
    MFileStream file;
    if (!file.OpenRead(path))
        return Refuse(path, "the job file cannot be opened");
    std::string reason;
    const std::unique_ptr<MBatchJob> job = ReadJob(file, reason);
    if (!job)
        return Refuse(path, reason);
    // Without a type given, every job that ReadJob accepts may run.
    if (onlyType && job->GetType() != onlyType)
        return Refuse(path, "the job is of another type");
    if (beforeRun)
        beforeRun();
    // Run can reach its end although single inputs failed, so both answers are needed for
    // Complete.
    return job->Run() && !job->HasFailed() ? JobStatus::Complete : JobStatus::Incomplete;
}

} // namespace

bool WriteJob(MFileStream& stream, const MBatchJob& job)
{
    return stream.WriteValues(job.GetType()) && job.Write(stream);
}

std::unique_ptr<MBatchJob> ReadJob(MFileStream& stream, std::string& reason)
{
    JobType type{};
    std::unique_ptr<MBatchJob> job = stream.ReadValues(type) ? CreateEmptyJob(type) : nullptr;
    // The order matters: FindFault judges the fields that Read has filled. An empty reason is the
    // sign of success, and with any other the job is destroyed.
    reason = !job                 ? "the type of job is unknown"
             : !job->Read(stream) ? "the job file is cut short or damaged"
                                  : job->FindFault();
    return reason.empty() ? std::move(job) : nullptr;
}

JobStatus RunLyfJobFile(const MPathName& path, const std::function<void()>& beforeRun)
{
    return RunJobFile(path, std::nullopt, beforeRun);
}

JobStatus RunTarnJobFile(const MPathName& path, const std::function<void()>& beforeRun)
{
    return RunJobFile(path, JobType::Support, beforeRun);
}
