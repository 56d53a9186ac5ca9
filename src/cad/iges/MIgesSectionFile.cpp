/*
 * Lays out section lines as 72 data columns, the section letter and a seven-digit line number.
 * Fields gather in a pending line, EndLine() completes and numbers it, and finished lines spill to
 * a scratch file when they grow too many. AppendTo() puts the spilled lines before those still in
 * memory, which keeps the numbering in order.
 */
#include "cad/iges/MIgesSectionFile.h"

#include <ctime>

namespace {

constexpr size_t kSpillSize = 1 << 20;
constexpr size_t kFieldColumns = 8;
constexpr size_t kLineColumns = 80;

/// Over the columns before `end`, as far as its digits reach.
void PutNumber(std::string& line, size_t end, int value)
{
    // Writes from the last digit backwards and leaves the fill before it. A value of 0 writes
    // nothing, so sections without a directory pointer keep these columns as data.
    for (; value > 0; value /= 10)
        line[--end] = static_cast<char>('0' + value % 10);
}

} // namespace

void MIgesSectionFile::WriteField(std::string_view text, std::string_view delimiter)
{
    // The delimiter counts towards the width, so a field that fits on a line is never parted from
    // it.
    if (text.size() + delimiter.size() > m_lastColumn) {
        WriteAcrossLines(std::string(text).append(delimiter));
        return;
    }
    if (m_line.size() + text.size() + delimiter.size() > m_lastColumn)
        EndLine();
    m_line.append(text).append(delimiter);
}

void MIgesSectionFile::WriteAcrossLines(std::string_view text)
{
    while (m_line.size() + text.size() > m_lastColumn) {
        const size_t room = kDataColumns - m_line.size();
        m_line += text.substr(0, room);
        text.remove_prefix(std::min(room, text.size()));
        EndLine();
    }
    m_line += text;
}

void MIgesSectionFile::WriteFixed(std::string_view text)
{
    // The padding goes in as the text and the value as its delimiter, so both stay on one line:
    // "45" gets six blanks.
    WriteField(std::string_view("        ").substr(std::min(text.size(), kFieldColumns)), text);
}

void MIgesSectionFile::WriteFixed(int value)
{
    WriteFixed(std::to_string(value));
}

void MIgesSectionFile::EndLine()
{
    if (m_line.empty())
        return;
    m_line.resize(kDataColumns, ' ');
    PutNumber(m_line, kDataColumns, m_directoryPointer);
    m_line += m_letter;
    m_line.resize(kLineColumns, '0');
    PutNumber(m_line, kLineColumns, ++m_lineCount);
    m_finished.append(m_line).push_back('\n');
    m_line.clear();
    if (m_finished.size() >= kSpillSize)
        Spill();
}

void MIgesSectionFile::Spill()
{
    // Once false, the flag stays false. The lines are cleared even after a failure, and IsSound()
    // reports the loss.
    m_sound = m_sound && (m_spilled.IsOpen() || m_spilled.OpenReadWrite(m_scratch.GetPath()))
              && m_spilled.WriteString(m_finished);
    m_finished.clear();
}

bool MIgesSectionFile::AppendTo(MFileStream& output)
{
    // The pending line has to be finished first, as this may add to the spilled lines.
    EndLine();
    if (!IsSound()
        || (m_spilled.IsOpen() && !(m_spilled.Flush() && m_spilled.Seek(0) && output.CopyFrom(m_spilled))))
        return false;
    return output.WriteString(m_finished);
}

void CIgesDirectoryEntry::WriteTo(MIgesSectionFile& directory, int firstParameterLine,
                                  int parameterLineCount) const
{
    constexpr int kSolidLine = 1;
    // Nine fields of eight columns fill the 72 columns exactly, so the tenth starts the second
    // line. A label therefore must not exceed eight characters.
    directory.WriteFixed(type);
    directory.WriteFixed(firstParameterLine);
    directory.WriteFixed(structure);
    for (const int field : {kSolidLine, 0, 0, transformation, 0})
        directory.WriteFixed(field);
    directory.WriteFixed(status);

    for (const int field : {type, 0, colour, parameterLineCount, form})
        directory.WriteFixed(field);
    for (const std::string_view field :
         {std::string_view(), std::string_view(), label, std::string_view("0")})
        directory.WriteFixed(field);
    directory.EndLine();
}

std::string ToHollerith(std::string_view text)
{
    return std::to_string(text.size()).append("H").append(text);
}

std::string FormatIgesTime(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32];
    // A result that does not fit into the buffer has length 0 and gives an empty string.
    return {text, std::strftime(text, sizeof text, format, localtime_r(&now, &local))};
}
