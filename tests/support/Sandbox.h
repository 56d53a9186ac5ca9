#pragma once

#include "core/feedback/Messages.h"
#include "core/io/MMemoryStream.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

/// A temporary home, settings folder and program folder, and a message host that records what is shown.
/// Every test runs in one of its own; so do the benchmarks and each fuzz target.
class Sandbox : private MMessageHost {
public:
    Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox() override;

    [[nodiscard]] static Sandbox& Current();
    [[nodiscard]] const std::string& GetRoot() const { return m_root; }

    /// The texts of all message boxes so far.
    std::vector<std::string> messages;
    /// The titles that those boxes asked for, empty for the program's name.
    std::vector<std::string> captions;
    /// The answers to the coming questions. When it is empty, the first button is pressed.
    std::deque<Answer> answers;
    /// The questions that were asked while messages were held, which fails the test unless it allows them.
    std::vector<std::string> questionsWhileHeld;
    bool mayAskWhileHeld = false;

private:
    Answer ShowMessage(const std::string& text, MMessageStyle style) override;
    void OnQuestionWhileHeld(const std::string& question) override;

    std::string m_root;
    MMessageHost* m_previousHost = nullptr;
};

/// A path in the sandbox's empty work folder.
[[nodiscard]] std::string TempPath(const std::string& name = {});
/// A path in the source tree, such as "tests/core/read_chunks.py".
[[nodiscard]] std::string SourcePath(const std::string& name);
/// A path beside the built programs.
[[nodiscard]] std::string BinPath(const std::string& name);
/// Where a test leaves a picture or a report for people to look at: build/PRESET/artifacts.
[[nodiscard]] std::string ArtifactPath(const std::string& name);

/// The message boxes shown since the last call.
std::vector<std::string> TakeMessages();

/// Empty when the file cannot be read.
[[nodiscard]] Bytes ReadBytes(const MPathName& path);
/// The bytes of every file below the folder, by relative name. Linked folders are followed; linked files,
/// such as programs, are left out.
[[nodiscard]] std::map<std::string, std::string> ReadFolder(const std::string& folder);
[[nodiscard]] std::string ReadText(const MPathName& path);
void WriteBytes(const MPathName& path, ByteSpan bytes);
void WriteText(const MPathName& path, std::string_view text);

struct ToolResult {
    /// -1 when the tool could not be started.
    int status = -1;
    /// The standard output and error.
    std::string output;
};

/// Runs an independent judge, such as admesh, in the work folder.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments);
/// Runs a script of the source tree with the system's Python, which has numpy, scipy and pydicom.
ToolResult RunPython(const std::string& script, std::vector<std::string> arguments = {});

/// While it lives, no file can grow beyond the limit: a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    uint64_t m_previous = 0;
};
