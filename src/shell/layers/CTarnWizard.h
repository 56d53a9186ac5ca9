#pragma once

struct MTarnParams;

/// Asks for the files and the settings of a support job, and keeps the settings in the configuration file.
/// True after Finish.
[[nodiscard]] bool RunTarnWizard(MTarnParams& params);
