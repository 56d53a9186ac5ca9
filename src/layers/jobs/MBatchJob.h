#pragma once

#include "core/io/MPathName.h"

#include <vector>

class MFileStream;

/// The first byte of a job file. The first eight are also the order of the conversion wizard's formats.
enum class JobType : uint8_t { Cli, Sli, Slc, Ssl, Fs, Iges, Stl, Vrml, Support = 255 };

/// Work that is queued in the workstation and done by a second process (docs/formats/job.md).
class MBatchJob {
public:
    virtual ~MBatchJob() = default;

    [[nodiscard]] virtual JobType GetType() const = 0;
    /// The record that follows the type byte.
    [[nodiscard]] virtual bool Write(MFileStream& stream) const;
    [[nodiscard]] virtual bool Read(MFileStream& stream);
    /// Why the job cannot be run; empty when it can.
    [[nodiscard]] virtual std::string FindFault() const;
    /// True when the job ran to its end, even if inputs failed on the way.
    virtual bool Run() { return false; }
    /// An output is missing or lacks something.
    [[nodiscard]] bool HasFailed() const { return m_failed; }

    std::string name;
    std::vector<MPathName> inputs;
    /// One for each input; the run sets the extension.
    std::vector<MPathName> outputs;
    /// Of the first and the last slices of all input volumes, in millimetres.
    float lowestFirstPosition = 0;
    float highestLastPosition = 0;

protected:
    void NoteFailure() { m_failed = true; }

private:
    bool m_failed = false;
};
