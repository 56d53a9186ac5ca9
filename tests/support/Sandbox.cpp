#include "support/Sandbox.h"

#include "core/system/Directories.h"
#include "platform/FileSystem.h"
#include "platform/MProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Not owned. It is null outside the lifetime of a Sandbox, and Current() dereferences it without a
// check.
Sandbox* g_current = nullptr;

// The reply when a test has queued none; button sets not named here give Ok.
Answer FirstButton(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return Answer::Yes;
    case MessageButtons::RetryCancel:
        return Answer::Retry;
    case MessageButtons::AbortRetryIgnore:
        return Answer::Abort;
    default:
        return Answer::Ok;
    }
}

/// Data files are copied, since tests change them; folders are only linked, and programs left out. The
/// installed defaults come from the source tree, as an install takes them.
void FillProgramFolder(const fs::path& folder)
{
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception. A failing copy still throws.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(VELONMARK_BIN_DIR, error)) {
        const fs::path target = folder / entry.path().filename();
        // Folders must be tested first: they usually carry the execute bit too, and would be left
        // out as programs by the next test.
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), target);
        else if ((entry.status().permissions() & fs::perms::owner_exec) == fs::perms::none)
            fs::copy_file(entry.path(), target);
    }
    // These come last and overwrite, so the source tree wins over a file of the same name from the
    // build folder. Without the option, copy_file would throw on such a name.
    for (const char* defaults : {"documents", "library", "settings"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(SourcePath("data/") + defaults, error))
            fs::copy_file(entry.path(), folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
}

} // namespace

Sandbox::Sandbox()
    : m_root((fs::temp_directory_path() / "velonmark-test-XXXXXX").string())
{
    // mkdtemp replaces the X's inside m_root's own buffer, so from here on m_root is the folder's
    // real name.
    if (!mkdtemp(m_root.data()))
        FatalErrorf("Cannot make %s", m_root.c_str());
    for (const char* folder : {"home", "program", "work"})
        fs::create_directory(fs::path(m_root) / folder);
    FillProgramFolder(m_root + "/program");

    setenv("HOME", (m_root + "/home").c_str(), 1);
    setenv("VELONMARK_PROGRAM_DIR", (m_root + "/program").c_str(), 1);
    // By the XDG convention these take precedence over the defaults below HOME, so a value from
    // the developer's session would lead out of the sandbox.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        unsetenv(variable);
    SetWorkingDirectory();

    m_previousHost = SetMessageHost(this);
    g_current = this;
}

Sandbox::~Sandbox()
{
    g_current = nullptr;
    SetMessageHost(m_previousHost);
    std::error_code error;
    // remove_all deletes symbolic links without following them, so the linked folders of the build
    // stay whole. The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_root, error);
}

Sandbox& Sandbox::Current()
{
    return *g_current;
}

Answer Sandbox::ShowMessage(const std::string& text, MMessageStyle style)
{
    messages.push_back(text);
    // A missing title is stored as an empty text, so that captions and messages keep the same
    // indices.
    captions.emplace_back(style.caption ? style.caption : "");
    // A box with nothing but OK takes no answer from the queue, so a test queues answers for real
    // questions alone, in the order in which they come.
    if (style.buttons == MessageButtons::Ok || answers.empty())
        return FirstButton(style.buttons);
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

void Sandbox::OnQuestionWhileHeld(const std::string& question)
{
    questionsWhileHeld.push_back(question);
    if (!mayAskWhileHeld)
        ADD_FAILURE() << "A question was asked while messages are held: " << question;
}

std::string TempPath(const std::string& name)
{
    return Sandbox::Current().GetRoot() + "/work/" + name;
}

std::string SourcePath(const std::string& name)
{
    return VELONMARK_SOURCE_DIR "/" + name;
}

std::string BinPath(const std::string& name)
{
    return VELONMARK_BIN_DIR "/" + name;
}

std::string ArtifactPath(const std::string& name)
{
    const fs::path path = fs::path(VELONMARK_BIN_DIR).parent_path() / "artifacts" / name;
    fs::create_directories(path.parent_path());
    return path.string();
}

std::vector<std::string> TakeMessages()
{
    // Both lists are emptied together, or a later caption would stand beside the wrong message.
    Sandbox::Current().captions.clear();
    return std::exchange(Sandbox::Current().messages, {});
}

std::string ReadText(const MPathName& path)
{
    // A file that cannot be read looks the same as an empty one here, and so in ReadBytes() and
    // ReadFolder().
    return ReadWholeFile(path.GetFullPath()).value_or("");
}

std::map<std::string, std::string> ReadFolder(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (const auto& entry :
         fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink, error)) {
        // is_regular_file() looks through a link at its target, so links to files need the second
        // test.
        if (entry.is_regular_file() && !entry.is_symlink())
            contents[fs::relative(entry.path(), folder).string()] =
                ReadText(MPathName(entry.path().string()));
    }
    return contents;
}

Bytes ReadBytes(const MPathName& path)
{
    const std::string text = ReadText(path);
    return {text.begin(), text.end()};
}

void WriteBytes(const MPathName& path, ByteSpan bytes)
{
    MFileStream file;
    // Close() counts as part of the write, since a failure may show only when buffered data goes
    // out.
    if (!path.CreateDirectories() || !file.Open(path, FileMode::Scratch) || !file.WriteArray(bytes)
        || !file.Close())
        FatalErrorf("Cannot write %s", path.GetFullPath().c_str());
}

void WriteText(const MPathName& path, std::string_view text)
{
    WriteBytes(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

ToolResult RunTool(const std::string& program, const std::vector<std::string>& arguments)
{
    // Must live until the return value has been built, because the output is read back from this
    // file.
    const MScratchFile output;
    const auto status = RunProcess({program, arguments, TempPath(), output.GetPath().GetFullPath()});
    return {status.value_or(-1), ReadText(output.GetPath())};
}

ToolResult RunPython(const std::string& script, std::vector<std::string> arguments)
{
    // The -B option stops Python from writing compiled files into the source tree.
    arguments.insert(arguments.begin(), {"-B", SourcePath(script)});
    return RunTool("/usr/bin/python3", arguments);
}

FileSizeLimit::FileSizeLimit(uint64_t bytes)
{
    // The default action of this signal ends the process. Ignored, it lets the write fail with an
    // error that the code under test can handle. It stays ignored after the limit is lifted.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit changes. The hard one stays, so the destructor may raise the soft limit
    // again without privileges.
    m_previous = std::exchange(limit.rlim_cur, bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_previous;
    setrlimit(RLIMIT_FSIZE, &limit);
}
