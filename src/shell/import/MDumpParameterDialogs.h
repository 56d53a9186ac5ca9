#pragma once

#include "import/media/dump/MDumpDialogs.h"

/// Asks for the parameters of a dump in the dialogs "MOD Dump Parameters" and "Tape Dump Parameters".
class MDumpParameterDialogs final : public MDumpDialogs {
public:
    [[nodiscard]] bool AskDiscDump(const MPathName& folder, MDiscDumpParams& params) override;
    [[nodiscard]] bool AskTapeDump(int partitionCount, MTapeDumpParams& params) override;

private:
    MServiceSlot<MDumpDialogs> m_provided{this};
};
