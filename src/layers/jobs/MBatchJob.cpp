/*
 * Writes and reads the part of the record that all jobs share. Write and Read must keep the same
 * order of fields, with both counts ahead of both lists.
 */
#include "layers/jobs/MBatchJob.h"

#include "layers/jobs/JobRecords.h"

#include <algorithm>

namespace {

bool WritePaths(MFileStream& stream, const std::vector<MPathName>& paths)
{
    return std::all_of(paths.begin(), paths.end(),
                       [&](const MPathName& path) { return WriteJobPath(stream, path); });
}

bool ReadPaths(MFileStream& stream, std::vector<MPathName>& paths, int32_t count)
{
    // Each path takes at least the four bytes of its length, so a count of 1000 needs 4000 bytes.
    // Testing this before the resize keeps a damaged count from claiming a huge amount of memory.
    if (!stream.HasRoomFor(count, sizeof(int32_t)))
        return false;
    paths.resize(count);
    return std::all_of(paths.begin(), paths.end(),
                       [&](MPathName& path) { return ReadJobPath(stream, path); });
}

} // namespace

bool MBatchJob::Write(MFileStream& stream) const
{
    return WriteJobText(stream, name)
           && stream.WriteValues(static_cast<int32_t>(inputs.size()), static_cast<int32_t>(outputs.size()))
           && WritePaths(stream, inputs) && WritePaths(stream, outputs)
           && stream.WriteValues(lowestFirstPosition, highestLastPosition);
}

bool MBatchJob::Read(MFileStream& stream)
{
    int32_t inputCount = 0;
    int32_t outputCount = 0;
    return ReadJobText(stream, name) && stream.ReadValues(inputCount, outputCount)
           && ReadPaths(stream, inputs, inputCount) && ReadPaths(stream, outputs, outputCount)
           && stream.ReadValues(lowestFirstPosition, highestLastPosition);
}

std::string MBatchJob::FindFault() const
{
    // More outputs than inputs are accepted; fewer would leave an input without a path to write
    // to.
    return outputs.size() < inputs.size() ? "there are fewer outputs than inputs" : "";
}
