#pragma once

#include "core/io/MPathName.h"
#include "project/files/MSaveJournal.h"

#include <optional>
#include <string>
#include <string_view>

/// Reading a save's journal (docs/formats/journal.md) and taking its steps: undoing a save that did not
/// take effect, finishing one that did, and settling the journals of a folder that their writers left.
/// Every step looks at the file first, so that a journal can be settled again after a process died while
/// settling it.
namespace JournalSettlement {

inline constexpr std::string_view kFirstLine = "Velonmark Dental journal 1";
/// The line that says the save has taken effect, added when it cannot be finished at once.
inline constexpr std::string_view kTakenLine = "taken";
/// A field that names nothing.
inline constexpr std::string_view kNone = "-";

/// Nothing when the text is no journal, or a whole line of it does not read.
[[nodiscard]] std::optional<MSaveJournal::Contents> Parse(std::string_view text);

[[nodiscard]] std::string PathIn(const std::string& folder, const std::string& name);
[[nodiscard]] std::optional<MFileStamp> StampIn(const std::string& folder, const std::string& name);

/// Puts every old version back and removes every created file, in reverse order. True when all is done.
bool UndoAll(const std::string& folder, const MSaveJournal::Contents& contents);
/// Makes the old versions backups or removes them, and removes the files to remove that nothing needs.
/// True when all is done.
bool FinishAll(const std::string& folder, const MSaveJournal::Contents& contents);
[[nodiscard]] bool IsCommitInPlace(const std::string& folder, const MSaveJournal::Contents& contents);
[[nodiscard]] bool HasTakenEffect(const std::string& folder, const MSaveJournal::Contents& contents);

/// See MSaveJournal::SettleAbandoned.
bool SettleAbandoned(const std::string& folder, const std::string& project);

} // namespace JournalSettlement
