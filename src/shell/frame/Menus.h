#pragma once

#include "controls/frame/MBitmapMenu.h"

struct MAccelerator {
    const char* keys;
    Command command;
};

/// The first menu is the File menu; its recent files and its last item, Exit, are added by the frame.
[[nodiscard]] std::vector<MMenuItem> GetMainMenus(bool withProject);
/// One sub-menu for each kind of CAD object, with the ways to make one.
[[nodiscard]] std::vector<MMenuItem> GetShapeMenus();
[[nodiscard]] std::span<const Command> GetToolbarCommands();
[[nodiscard]] std::span<const MAccelerator> GetAccelerators();
