#pragma once

#include <string>
#include <vector>

/// What the command line asks for. Only "/lyf", "/tarn", "/dde" and parameters that start with "-" are
/// flags, so that an absolute path is not taken for one.
class CPelNTCommandLineInfo {
public:
    enum class Mode { Interactive, ConversionJob, SupportJob, OpenProject, Error };

    /// Warns about what it cannot use.
    explicit CPelNTCommandLineInfo(const std::vector<std::string>& parameters);
    /// Whether a job's flag is among them, with its file or not. It needs no application and shows nothing.
    [[nodiscard]] static bool AsksForJob(const std::vector<std::string>& parameters);

    [[nodiscard]] Mode GetMode() const { return m_mode; }
    [[nodiscard]] bool IsJob() const { return m_mode == Mode::ConversionJob || m_mode == Mode::SupportJob; }
    /// The job file, or the project to open.
    [[nodiscard]] const std::string& GetFileName() const { return m_fileName; }

private:
    void ParseParam(const std::string& text, bool isLast);

    Mode m_mode = Mode::Interactive;
    std::string m_fileName;
};
