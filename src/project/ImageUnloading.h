#pragma once

/// The preference that frees the images while a 3D view is open or a 3D model is calculated, so that the
/// models and the images are not in memory together. It is the program's, the same for every project: read
/// from the configuration file when the program starts, changed by the Preferences dialog, and followed by
/// the document and its views.
extern bool g_Unload2D;

/// Section "Pelory", key "Unload2D" of the configuration file: "Yes" in any case, or no value, turns it on.
void LoadUnload2D();
