#pragma once

#include "layers/formats/MLayerFile.h"

/// A format that supports are made from and written in.
struct MSupportFormat {
    LayerFormat format;
    const char* extension;
    const char* listTitle;
    const char* title;
    /// Of its settings in the configuration file.
    const char* section;
};

/// In the order of the wizard's lists, whose indices the configuration stores.
inline constexpr MSupportFormat kSupportFormats[] = {
    {LayerFormat::Cli, ".cli", "Common Layer Interface Files (*.CLI)", "Common Layer Interface Files (CLI)",
     "Tarn-CLI"},
    {LayerFormat::Sli, ".sli", "3D Systems Layer Interface Files (*.SLI)",
     "3D Systems Layer Interface Files (SLI)", "Tarn-SLI"},
    {LayerFormat::Slc, ".slc", "3D Systems Layer Contour Files (*.SLC)",
     "3D Systems Layer Contour Files (SLC)", "Tarn-SLC"},
    {LayerFormat::Ssl, ".ssl", "Stratasys Layer Interface Files (*.SSL)",
     "Stratasys Layer Interface Files (SSL)", "Tarn-SSL"},
    {LayerFormat::Fs, ".f&s", "Fockele & Schwartze Files (*.F&S)", "Fockele & Schwartze Files (F&S)",
     "Tarn-FS"},
};

/// Null for an index outside the list.
[[nodiscard]] inline const MSupportFormat* FindSupportFormat(int index)
{
    return index >= 0 && index < std::ssize(kSupportFormats) ? &kSupportFormats[index] : nullptr;
}
