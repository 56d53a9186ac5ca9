#pragma once

#include "core/io/MPathName.h"
#include "import/readers/MRawReader.h"

#include <optional>

// What the user's description of raw files has to satisfy, and the templates that keep such descriptions.

struct MSampleTypeInfo {
    const char* name;
    double lowest;
    double highest;
    /// The range as a message words it.
    const char* rangeText;
};

/// In the order of PixelType.
inline constexpr MSampleTypeInfo kSampleTypes[] = {
    {"Signed Byte", -128, 127, "-128 and 127."},
    {"Unsigned Byte", 0, 255, "0 and 255."},
    {"Signed Short", -32768, 32767, "-32768 and 32767"},
    {"Unsigned Short", 0, 65535, "0 and 65535"},
    {"Signed Long", -2147483648.0, 2147483647, "-2147483648 and 2147483647"},
    {"Unsigned Long", 0, 4294967295.0, "0 and 4294967295"},
    {"Float", -3.4028234663852886e38, 3.4028234663852886e38, "-3.402823466e+38 and 3.402823466e+38"},
};

enum class RawField {
    Orientation,
    SliceDistance,
    PixelSize,
    Width,
    Height,
    ImageCount,
    HeaderSize,
    InterHeaderSize,
    Range,
    FileSize
};

struct MRawProblem {
    RawField field;
    std::string message;
};

/// The first thing that is wrong with the layout, for a file of that many bytes.
[[nodiscard]] std::optional<MRawProblem> FindRawProblem(const MRawReader& layout, int64_t fileSize);

enum class FileOrder { Numerical, Alphabetical };
/// Stable. The number of a file is made of all the digits in its name.
void SortRawFiles(std::vector<MPathName>& files, FileOrder order);

/// The name as it is listed once the template is saved.
[[nodiscard]] std::string CleanTemplateName(std::string_view name);
[[nodiscard]] std::vector<std::string> ListRawTemplates();
[[nodiscard]] bool RawTemplateExists(std::string_view name);
/// A missing template gives the defaults.
[[nodiscard]] MRawReader LoadRawTemplate(std::string_view name);
[[nodiscard]] bool SaveRawTemplate(std::string_view name, const MRawReader& layout);
/// Whether the template that is read is the installation's own, which no user can delete.
[[nodiscard]] bool IsInstalledRawTemplate(std::string_view name);
/// Deletes the user's own copy; false for an installed template, or when the file stays.
[[nodiscard]] bool DeleteRawTemplate(std::string_view name);
[[nodiscard]] std::string GetCurrentRawTemplate();
[[nodiscard]] bool SetCurrentRawTemplate(std::string_view name);
