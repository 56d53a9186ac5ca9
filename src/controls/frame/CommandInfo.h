#pragma once

#include "framework/Command.h"

#include <span>

inline constexpr char kGeneralHelpPage[] = "general.htm";

/// How a command presents itself, wherever it is offered.
struct CommandInfo {
    Command command = Command::None;
    /// A name for LoadIcon(), or empty.
    const char* icon = "";
    const char* tooltip = "";
    /// For the status bar.
    const char* prompt = "";
    const char* helpPage = kGeneralHelpPage;
};

[[nodiscard]] CommandInfo GetCommandInfo(Command command);
[[nodiscard]] std::span<const CommandInfo> GetAllCommandInfo();
