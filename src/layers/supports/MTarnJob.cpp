/*
 * Runs support generation for a list of layer files, one output per input. CreateTarnJob() copies
 * the parameters and paths into a job, FindFault() checks them, and Run() loads each input as a
 * part set of its own and passes it to one of two builders, chosen by output format. An input that
 * fails is noted and the rest still run.
 */
#include "layers/supports/MTarnJob.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "layers/formats/MLayerFile.h"
#include "layers/supports/MPartWalk.h"
#include "layers/supports/SupportFormats.h"

#include <filesystem>

namespace {

std::optional<LayerFormat> FormatOfFile(const MPathName& path)
{
    for (const MSupportFormat& known : kSupportFormats) {
        if (path.HasExtension(known.extension))
            return known.format;
    }
    return path.HasExtension(".fs") ? std::optional(LayerFormat::Fs) : std::nullopt;
}

// Works on its own copy of the parameters, because the resolution is taken from the input and must
// not carry over to the next one. A resolution of 0 in the file counts as unreadable.
bool Supports(const MPathName& input, const MPathName& output, MTarnParams params)
{
    const std::optional<LayerFormat> format = FormatOfFile(input);
    MTarnPartSet parts;
    if (!format) {
        Warnf("%s is not a supported file format", input.GetFullPath().c_str());
        return false;
    }
    if (!parts.LoadPart(input, *format) || parts.GetPart(0).GetResolution() == 0) {
        Warnf("Unable to read the layers of %s", input.GetFullPath().c_str());
        return false;
    }
    params.alternateHatching = true;
    params.resolution = parts.GetPart(0).GetResolution();
    const bool asPaths = static_cast<LayerFormat>(params.outputFormat) == LayerFormat::Ssl;
    if ((asPaths ? BuildSupportsSsl : BuildSupports)(parts, params, 0, output))
        return true;
    Warnf("Unable to make %s from %s.\nIt needs two readable layers below the ending height, and supports "
          "that fit the format.",
          output.GetFileName().c_str(), input.GetFileName().c_str());
    return false;
}

} // namespace

// Comparing paths misses one file reached under two names, so the file system is asked as well.
// The error code keeps that from throwing when a file does not exist yet, and the answer is then
// false.
bool NamesAnyOf(const MPathName& path, std::span<const MPathName> files)
{
    return std::ranges::any_of(files, [&](const MPathName& file) {
        std::error_code missing;
        return path == file || std::filesystem::equivalent(path.GetFullPath(), file.GetFullPath(), missing);
    });
}

// Returns the first fault found, or an empty string. Lengths may be negative down to the same
// limit, apart from the hatching spaces, and an angle that is not a number fails both comparisons
// and is refused.
std::string FindSupportFault(const MTarnParams& params)
{
    const auto isAngle = [](float angle) { return angle > 0 && angle <= 90; };
    const auto isLength = [](int32_t length) {
        return length >= -kFarthestInBuild && length <= kFarthestInBuild;
    };
    if (params.hatchSpacing.x <= 0 || params.hatchSpacing.y <= 0)
        return "The hatching spaces must be greater than 0.";
    if (!isAngle(params.supportAngle) || !isAngle(params.perforationAngle))
        return "The angles must be greater than 0 and at most 90 degrees.";
    if (!std::ranges::all_of(std::array{params.hatchSpacing.x, params.hatchSpacing.y, params.supportHeight,
                                        params.perforationLength, params.xyOffset, params.connectionLength,
                                        params.minimumRunWidth, params.minimumGap},
                             isLength))
        return "No length may exceed 1000 mm.";
    return params.resolution == 0 ? "The resolution must be greater than 0." : "";
}

std::string MTarnJob::FindFault() const
{
    const std::string fault = MBatchJob::FindFault();
    return fault.empty() ? FindSupportFault(params) : fault;
}

bool MTarnJob::Run()
{
    const MProgressTask task("Support Generation");
    const auto* format = std::ranges::find(kSupportFormats, static_cast<LayerFormat>(params.outputFormat),
                                           &MSupportFormat::format);
    // Starts with all inputs, including those still to be read, and grows by each output made. If
    // two inputs name the same output, the first gets it and the second is refused.
    std::vector<MPathName> taken = inputs;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The extension is settled before the test for clashes, since it decides which file would
        // be overwritten.
        const MPathName output =
            format == std::end(kSupportFormats) ? outputs[i] : outputs[i].WithExtension(format->extension);
        if (NamesAnyOf(output, taken)) {
            Warnf("%s would overwrite another file of this job, and is not made.",
                  output.GetFullPath().c_str());
            NoteFailure();
        } else if (Supports(inputs[i], output, params)) {
            taken.push_back(output);
        } else {
            NoteFailure();
        }
    }
    return !HasFailed();
}

std::unique_ptr<MTarnJob> CreateTarnJob(const MTarnParams& params)
{
    const MSupportFormat* format = FindSupportFormat(params.outputFormat);
    auto job = std::make_unique<MTarnJob>();
    job->params = params;
    // A format that is not in the table of support formats falls back to CLI.
    job->params.outputFormat = static_cast<uint8_t>(format ? format->format : LayerFormat::Cli);
    job->inputs = params.inputs;
    job->outputs = params.outputs;
    return job;
}
