#pragma once

#include "core/io/MFileStream.h"

#include <string>
#include <string_view>

/// Sets fields into the numbered 80-column lines of one section of an IGES file. The lines wait in memory,
/// and beyond a megabyte in a scratch file, until the sections are joined.
class MIgesSectionFile {
public:
    /// Line numbers have seven digits.
    static constexpr int kMostLines = 9'999'999;
    static constexpr int kDataColumns = 72;

    /// Fields reach at most to `lastColumn`.
    explicit MIgesSectionFile(char letter, int lastColumn = kDataColumns)
        : m_letter(letter)
        , m_lastColumn(lastColumn)
    {
    }

    /// Starts a new line when the field does not fit into this one, and goes on across lines when it is wider
    /// than a whole line.
    void WriteField(std::string_view text, std::string_view delimiter = {});
    /// Fills this line, and goes on in the next.
    void WriteAcrossLines(std::string_view text);
    /// Right-aligned in the eight columns of a directory field.
    void WriteFixed(std::string_view text);
    void WriteFixed(int value);
    /// Does nothing on an empty line.
    void EndLine();
    /// In the parameter section: the directory number that the following lines carry.
    void SetDirectoryPointer(int pointer) { m_directoryPointer = pointer; }

    [[nodiscard]] int GetLineCount() const { return m_lineCount; }
    /// False when a line was lost, or there are more than can be numbered.
    [[nodiscard]] bool IsSound() const { return m_sound && m_lineCount <= kMostLines; }
    [[nodiscard]] bool AppendTo(MFileStream& output);

private:
    void Spill();

    char m_letter;
    size_t m_lastColumn;
    int m_directoryPointer = 0;
    int m_lineCount = 0;
    bool m_sound = true;
    std::string m_line;
    std::string m_finished;
    MScratchFile m_scratch;
    MFileStream m_spilled;
};

/// The two lines that describe an entity.
struct CIgesDirectoryEntry {
    int type = 0;
    std::string_view label;
    /// Eight digits.
    std::string_view status = "00000000";
    int form = 0;
    /// The directory number of its placement, or 0.
    int transformation = 0;
    int colour = 0;
    std::string_view structure = "0";

    void WriteTo(MIgesSectionFile& directory, int firstParameterLine, int parameterLineCount) const;
};

[[nodiscard]] std::string ToHollerith(std::string_view text);
/// The local time, in a format of strftime().
[[nodiscard]] std::string FormatIgesTime(const char* format);
