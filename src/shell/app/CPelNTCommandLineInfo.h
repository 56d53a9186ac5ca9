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
    /// Whether "--help" or "-h" is among them: then the program only prints `kUsage`, with no display.
    [[nodiscard]] static bool AsksForHelp(const std::vector<std::string>& parameters);

    static constexpr char kUsage[] = "usage: velonmark-dental [/dde PROJECT] | /lyf JOB | /tarn JOB\n"
                                     "Opens the workstation, with a project (*.vpj, *.ppj, *.pel) if one is "
                                     "given.\n"
                                     "  /dde PROJECT  opens the project in the window\n"
                                     "  /lyf JOB      runs a conversion job and ends\n"
                                     "  /tarn JOB     runs a support job and ends\n"
                                     "Each flag may also start with \"-\".\n";

    [[nodiscard]] Mode GetMode() const { return m_mode; }
    [[nodiscard]] bool IsJob() const { return m_mode == Mode::ConversionJob || m_mode == Mode::SupportJob; }
    /// The job file, or the project to open.
    [[nodiscard]] const std::string& GetFileName() const { return m_fileName; }

private:
    void ParseParam(const std::string& text, bool isLast);

    Mode m_mode = Mode::Interactive;
    std::string m_fileName;
};
