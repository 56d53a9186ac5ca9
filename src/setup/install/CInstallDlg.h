#pragma once

#include "setup/wizard/CSetupDlg.h"

class CInstallPage;
struct MInstallContext;

/// The installer's frame. It shows the pages that the profile lists, and starts the run at the Copy page.
class CInstallDlg : public CSetupDlg {
public:
    explicit CInstallDlg(MInstallContext& context);
    ~CInstallDlg() override;

private:
    enum class State { Browsing, Running, Finished };

    void BuildSequence();
    void UpdateButtons();
    void GoTo(size_t index);
    void ShowErrorPage();
    [[nodiscard]] bool IsOnLastPage() const { return m_current + 1 >= m_sequence.size(); }

    void OnBack();
    void OnNext();
    void OnOK() override;
    void OnCancel() override;

    void Run();
    bool ApplyPages();

    MInstallContext& m_context;
    State m_state = State::Browsing;
    std::vector<CInstallPage*> m_sequence;
    size_t m_current = 0;
    QWidget* m_errorPage = nullptr;
    MCtrlBitmapButton* m_back =
        MakeFrameButton("setup/back", "< Back", Qt::LeftToRight, [this] { OnBack(); });
    MCtrlBitmapButton* m_next =
        MakeFrameButton("setup/next", "Next >", Qt::RightToLeft, [this] { OnNext(); });
    MCtrlBitmapButton* m_exit =
        MakeFrameButton("setup/exit", "E&xit", Qt::RightToLeft, [this] { OnCancel(); });
};
