/*
 * Turns the parameters into a mode and a file name in one pass from left to right. A flag sets the
 * mode and a plain parameter after it gives the file, so the flag has to come first. The static
 * queries read the raw parameters and need no object.
 */
#include "shell/app/CPelNTCommandLineInfo.h"

#include "core/feedback/Messages.h"

#include <algorithm>

namespace {

using Mode = CPelNTCommandLineInfo::Mode;

std::optional<Mode> ModeOfFlag(std::string_view text)
{
    constexpr std::pair<std::string_view, Mode> kFlags[] = {
        {"lyf", Mode::ConversionJob}, {"tarn", Mode::SupportJob}, {"dde", Mode::OpenProject}};
    for (const auto& [name, mode] : kFlags) {
        // The test of the first character also protects substr(1), which would throw on an empty
        // text.
        if ((text.starts_with('/') || text.starts_with('-')) && EqualsIgnoringCase(text.substr(1), name))
            return mode;
    }
    return std::nullopt;
}

} // namespace

CPelNTCommandLineInfo::CPelNTCommandLineInfo(const std::vector<std::string>& parameters)
{
    // Comparing addresses instead of texts finds the last parameter even when the same text occurs
    // twice.
    for (const std::string& parameter : parameters)
        ParseParam(parameter, &parameter == &parameters.back());
}

bool CPelNTCommandLineInfo::AsksForJob(const std::vector<std::string>& parameters)
{
    return std::any_of(parameters.begin(), parameters.end(), [](const std::string& parameter) {
        return ModeOfFlag(parameter) == Mode::ConversionJob || ModeOfFlag(parameter) == Mode::SupportJob;
    });
}

bool CPelNTCommandLineInfo::AsksForHelp(const std::vector<std::string>& parameters)
{
    return std::any_of(parameters.begin(), parameters.end(), [](const std::string& parameter) {
        return parameter == "--help" || parameter == "-h";
    });
}

void CPelNTCommandLineInfo::ParseParam(const std::string& text, bool isLast)
{
    if (const auto mode = ModeOfFlag(text)) {
        if (m_mode != Mode::Interactive) {
            Warnf("Mode already set");
        } else if (!isLast) {
            m_mode = *mode;
        } else if (*mode != Mode::OpenProject) {
            // A job flag in last place has no file after it. A lone "/dde" gets no warning and
            // leaves the mode Interactive.
            Warnf("Missing parameter file");
            m_mode = Mode::Error;
        }
    } else if (text.starts_with('-')) {
        return;
    } else if (m_mode == Mode::Interactive || m_mode == Mode::Error) {
        Warnf("Commandline error");
    } else {
        // A later name replaces an earlier one: "/lyf a b" ends with b.
        m_fileName = text;
    }
}
