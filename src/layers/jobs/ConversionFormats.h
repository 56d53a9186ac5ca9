#pragma once

#include "layers/jobs/MBatchJob.h"

#include <array>

/// One of the things that a volume can be converted into.
struct MConversionFormat {
    /// In the wizard's lists.
    const char* title;
    const char* description;
    const char* extension;
    /// Of the configuration file. With " Defaults" behind it, it names the factory settings.
    const char* section;
    const char* progressText;
};

/// In the order of JobType.
inline constexpr std::array<MConversionFormat, 8> kConversionFormats = {{
    {"Common Layer Interface Files (*.CLI)", "Conversion to CLI-format", ".cli", "LYF-CLI",
     "Converting to Cli"},
    {"3D Systems Layer Interface Files (*.SLI)", "Conversion to SLI-format", ".sli", "LYF-SLI",
     "Converting to Sli"},
    {"3D Systems Layer Contour Files (*.SLC)", "Conversion to SLC-format", ".slc", "LYF-SLC",
     "Converting to Slc"},
    {"StrataSys Layer Interface Files (*.SSL)", "Conversion to SSL-format", ".ssl", "LYF-SSL",
     "Converting to Ssl"},
    {"Fockele & Schwartze Files (*.F&S)", "Conversion to FS-format", ".f&s", "LYF-FS", "Converting to F&S"},
    {"IGES Files (*.IGS)", "Conversion to IGES-format", ".igs", "LYF-IGES", "Converting to IGES"},
    {"STL Files (*.STL)", "Conversion to STL-format", ".stl", "LYF-STL", "Converting triangulated format"},
    {"VRML 2.0 (*.WRL)", "Conversion to VRML-format", ".wrl", "LYF-VRML", "Converting triangulated format"},
}};

/// For any type but that of a support job.
[[nodiscard]] constexpr const MConversionFormat& GetConversionFormat(JobType type)
{
    return kConversionFormats[static_cast<size_t>(type)];
}

[[nodiscard]] constexpr bool IsLayerConversion(JobType type)
{
    return type <= JobType::Iges;
}

[[nodiscard]] constexpr bool IsSurfaceConversion(JobType type)
{
    return type == JobType::Stl || type == JobType::Vrml;
}
