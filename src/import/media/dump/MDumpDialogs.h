#pragma once

#include "core/MServiceSlot.h"

#include <cstdint>
#include <string>
#include <vector>

class MPathName;

/// The range of logical blocks that a disc dump copies, both ends included.
struct MDiscDumpParams {
    int32_t firstBlock = 0;
    int32_t lastBlock = 1;
};

/// What a tape dump copies. Files and partitions count from 0, and the range includes both ends.
struct MTapeDumpParams {
    int32_t firstFile = 0;
    int32_t lastFile = 1;
    /// The start of every output file's name.
    std::string baseName;
    std::vector<uint8_t> partitions;
};

/// Asks for the parameters of a dump; the window provides it (MServiceSlot). Each answers false for Cancel.
class MDumpDialogs {
public:
    virtual ~MDumpDialogs() = default;
    [[nodiscard]] virtual bool AskDiscDump(const MPathName& folder, MDiscDumpParams& params) = 0;
    /// `partitionCount` may be 0, when the tape names none.
    [[nodiscard]] virtual bool AskTapeDump(int partitionCount, MTapeDumpParams& params) = 0;
};
