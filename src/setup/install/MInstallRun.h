#pragma once

#include <functional>
#include <string>
#include <vector>

struct MInstallContext;

/// Where a run shows what it is doing.
class MRunDisplay {
public:
    virtual ~MRunDisplay() = default;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowPaths(const std::string& from, const std::string& to) = 0;
    virtual void ShowProgress(int done, int total) = 0;
    /// The user may cancel in here.
    virtual void LetUserIn() = 0;
};

/// Carries out all commands, kind by kind. The first failure ends the run, and so does a cancel after the
/// command in hand; nothing is undone.
class MInstallRun {
public:
    MInstallRun(MInstallContext& context, MRunDisplay& display)
        : m_context(context)
        , m_display(display)
    {
    }

    [[nodiscard]] bool Run();

private:
    /// The reports of a command that fails; they take its index.
    struct FailureTexts {
        const char* preparing;
        const char* processing;
    };
    enum class Input { HeldBack, LetIn };

    void AddUninstaller();
    void BeginPhase(const char* status, size_t steps);
    void Step();
    /// `show` updates the display for a command that has been prepared.
    template <class Command, class Show>
    bool RunList(std::vector<Command>& list, FailureTexts texts, Input input, Show show);

    bool MakeFolders();
    bool MakeDirectories();
    bool MakeBackups();
    bool CopyFiles();
    bool MakeLinks();
    bool RunInfScripts();
    bool RunUpdates();
    bool WriteSettings();
    /// Of the folders of the settings, those that the installation has made.
    bool LogSettingsFolders();

    MInstallContext& m_context;
    MRunDisplay& m_display;
    int m_done = 0;
    int m_total = 0;
};
