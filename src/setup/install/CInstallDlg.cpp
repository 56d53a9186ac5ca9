#include "setup/install/CInstallDlg.h"

#include "controls/dialogs/CAboutDlg.h"
#include "core/feedback/Messages.h"
#include "setup/install/Monitor.h"
#include "setup/install/pages/CCopyPage.h"
#include "setup/install/pages/CCopyrightPage.h"
#include "setup/install/pages/CDirPage.h"
#include "setup/install/pages/CExtroPage.h"
#include "setup/install/pages/CFolderPage.h"
#include "setup/install/pages/CHtmlHelpPage.h"
#include "setup/install/pages/CIntroPage.h"
#include "setup/install/pages/CQuilletRegisterPage.h"
#include "setup/install/pages/CQuilletVerifyPage.h"
#include "setup/install/pages/CScopePage.h"
#include "setup/install/pages/CUserDetailsPage.h"
#include "setup/system/SetupFiles.h"
#include "setup/wizard/ExitDialogs.h"

namespace {

struct PageKind {
    /// As the Step keys name it.
    const char* name;
    /// For the list on the Intro page.
    const char* description;
    CInstallPage* (*create)(MInstallContext&);
    /// False when the profile gives the page nothing to show; such a page is left out. Null for pages that
    /// always have something.
    bool (*hasContent)(const MInstallContext&) = nullptr;
};

template <class Page, auto... arguments>
CInstallPage* Create(MInstallContext& context)
{
    return new Page(context, arguments...);
}

constexpr PageKind kPageKinds[] = {
    {"Intro", "", Create<CIntroPage>},
    {"Copyright", "Display of license agreement.", Create<CCopyrightPage>, CCopyrightPage::HasLicence},
    {"MainDir", "Selection of the main program directory.", Create<CDirPage, TargetBase::Main>},
    {"DataDir", "Selection of the demo, data or working directory.", Create<CDirPage, TargetBase::Data>},
    {"Copy", "Copying all the required files to your system.", Create<CCopyPage>},
    {"Folder", "Selection of the main program folder.", Create<CFolderPage>},
    {"Extro", "", Create<CExtroPage>},
    {"Scope", "Selection of installation scope.", Create<CScopePage>},
    {"UserInfo", "Entry of your personal information.", Create<CUserInfoPage>},
    {"QuilletVerify", "Verifying system requirements for Quillet installation.", Create<CQuilletVerifyPage>},
    {"QuilletUserInfo", "Entry of your personal information.", Create<CQuilletUserInfoPage>},
    {"QuilletRegister", "Registration of the Quillet components.", Create<CQuilletRegisterPage>},
    {"HHVerify", "Verification of HTML Help engine.", Create<CHtmlHelpPage>},
};

struct Step {
    const PageKind* kind;
    bool hasBack;
    bool hasNext;
};

/// A value is "page,back,next". Pages that are unknown, have been named before or would be empty are left
/// out.
std::vector<Step> ReadSteps(const MInstallContext& context)
{
    std::vector<Step> steps;
    for (const std::string& value : ReadSeries(context.profile, "General", "Step")) {
        std::vector<std::string_view> fields = Split(value, ',');
        fields.resize(3);
        for (const PageKind& kind : kPageKinds) {
            const auto isRepeat = [&](const Step& step) { return step.kind == &kind; };
            if (EqualsIgnoringCase(Trimmed(fields[0]), kind.name)
                && std::none_of(steps.begin(), steps.end(), isRepeat)
                && (!kind.hasContent || kind.hasContent(context)))
                steps.push_back({&kind, !Trimmed(fields[1]).empty(), !Trimmed(fields[2]).empty()});
        }
    }
    return steps;
}

} // namespace

CInstallDlg::CInstallDlg(MInstallContext& context)
    : m_context(context)
{
    AddAboutEntry("&About Install...", [] { CSystemInfoDlg().DoModal(); });
    SetCaption("Install", context.productName, context.debugMode);
    SetMonitorDebugMode(context.debugMode);
    MONITOR_INIT(static_cast<QWidget*>(this), 0);
    MONITOR_ADD_REPORT(true, "Working directory retrieved [%s]",
                       context.sourceDirectory.GetFullPath().c_str());

    context.log.Reset();
    context.ReadSystemDirectories();
    BuildSequence();
    SetContent(context.sourceDirectory.FindStoredFile(context.profile.GetString("General", "Bitmap")),
               Row({m_back, m_next, kStretch, m_exit}));
    if (m_sequence.empty()) {
        ShowErrorPage();
    } else {
        m_next->setFocus();
        GoTo(0);
    }
}

CInstallDlg::~CInstallDlg()
{
    MONITOR_CLEANUP();
}

void CInstallDlg::BuildSequence()
{
    const std::vector<Step> steps = ReadSteps(m_context);
    for (const Step& step : steps) {
        CInstallPage* page = m_sequence.emplace_back(step.kind->create(m_context));
        page->SetButtons(step.hasBack, step.hasNext);
        AddPage(page);
        if (auto* intro = dynamic_cast<CIntroPage*>(page)) {
            for (const Step& listed : steps)
                intro->AddStep(listed.kind->description);
        }
    }
    m_errorPage = new CErrorPage(m_context);
    AddPage(m_errorPage);
}

void CInstallDlg::UpdateButtons()
{
    const char* backText = m_sequence.empty() ? nullptr : m_sequence[m_current]->GetBackText();
    const char* nextText = m_sequence.empty() ? nullptr : m_sequence[m_current]->GetNextText();
    const bool last = IsOnLastPage();
    const bool installs = last || !m_sequence[m_current + 1]->GetNextText();
    const bool browsing = m_state == State::Browsing;

    m_back->setText(backText);
    m_back->setVisible(backText);
    m_back->setEnabled(browsing && m_current > 0);
    m_next->setText(installs ? "&Install" : nextText);
    m_next->SetImages(installs ? "setup/install" : "setup/next");
    m_next->setVisible(nextText);
    m_next->setEnabled(browsing && !last);

    const bool ends = last && m_state != State::Running;
    m_exit->setText(ends ? "&Exit" : "&Cancel");
    m_exit->SetImages(ends ? "setup/exit" : "setup/cancel");
    if (!nextText)
        m_exit->setFocus();
}

void CInstallDlg::GoTo(size_t index)
{
    m_current = index;
    ShowPage(m_sequence[index]);
    UpdateButtons();
}

void CInstallDlg::ShowErrorPage()
{
    m_state = State::Finished;
    m_current = m_sequence.empty() ? 0 : m_sequence.size() - 1;
    ShowPage(m_errorPage);
    UpdateButtons();
}

void CInstallDlg::OnBack()
{
    GoTo(m_current - 1);
    if (m_back->isVisible())
        m_back->setFocus();
}

void CInstallDlg::OnNext()
{
    if (!m_sequence[m_current]->Validate())
        return;
    GoTo(m_current + 1);
    if (m_next->isVisible())
        m_next->setFocus();
    if (m_sequence[m_current]->IsAutoRun())
        Run();
}

void CInstallDlg::OnOK()
{
    if (m_state == State::Running)
        return;
    if (IsOnLastPage())
        OnCancel();
    else
        OnNext();
}

void CInstallDlg::OnCancel()
{
    if (m_state == State::Running) {
        m_context.cancelled = m_context.cancelled || CExitInstallDlg(this).DoModal();
    } else if (!IsOnLastPage()) {
        if (CExitInstallDlg(this).DoModal())
            End();
    } else {
        // A file that was replaced while in use keeps running in its old form until it is started again; the
        // new file is in place already, so nothing is gained by restarting the system.
        if (m_context.needsReboot)
            Informf("Some of the files that were replaced were in use.\n"
                    "Their new versions take effect when the programs that use them are next started.");
        End();
    }
}

void CInstallDlg::Run()
{
    m_state = State::Running;
    const bool succeeded = ApplyPages();
    m_state = State::Finished;
    if (m_context.cancelled)
        End();
    else if (succeeded)
        UpdateButtons();
    else
        ShowErrorPage();
}

bool CInstallDlg::ApplyPages()
{
    AppendCommands(m_context.commands.profileEntries, ReadSeries(m_context.profile, "INI", "Add"));
    for (size_t page = 0; page < m_current; ++page)
        m_sequence[page]->Apply();
    for (size_t page = m_current; page < m_sequence.size(); ++page) {
        GoTo(page);
        if (!m_sequence[page]->Validate() || !m_sequence[page]->Apply())
            return false;
    }
    return true;
}
