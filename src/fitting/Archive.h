#pragma once

class MFileStream;

/// The direction of a Serialize() call. The archive form of a fit value is its bare doubles; no project
/// file uses it.
enum class ArchiveMode { Store, Load };

[[nodiscard]] bool SerializeValues(auto& stream, ArchiveMode mode, auto&... values)
{
    return mode == ArchiveMode::Store ? stream.WriteValues(values...) : stream.ReadValues(values...);
}
