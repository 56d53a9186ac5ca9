/*
 * Writes and reads texts as a length and their bytes, and paths as texts with a limit on their
 * length.
 */
#include "layers/jobs/JobRecords.h"

bool WriteJobText(MFileStream& stream, std::string_view text)
{
    return stream.WriteValues(static_cast<int32_t>(text.size())) && stream.WriteString(text);
}

bool ReadJobText(MFileStream& stream, std::string& text)
{
    int32_t length = 0;
    return stream.ReadValues(length) && stream.ReadString(text, length);
}

bool WriteJobPath(MFileStream& stream, const MPathName& path)
{
    const std::string text = path.GetFullPath();
    return text.size() <= kLongestJobPath && WriteJobText(stream, text);
}

bool ReadJobPath(MFileStream& stream, MPathName& path)
{
    std::string text;
    // A zero byte would end the path early wherever it is used as a C string.
    if (!ReadJobText(stream, text) || text.size() > kLongestJobPath || text.find('\0') != std::string::npos)
        return false;
    path = text;
    return true;
}
