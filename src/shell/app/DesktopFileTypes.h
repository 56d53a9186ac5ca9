#pragma once

/// Makes the desktop open project files with this program, for the current user.
void RegisterShellFileTypes();
