#include "shell/app/CPelNTApp.h"

#include "controls/Icons.h"
#include "controls/dialogs/CAboutDlg.h"
#include "core/feedback/CommandGuard.h"
#include "core/feedback/Messages.h"
#include "core/system/Directories.h"
#include "core/system/Help.h"
#include "framework/MFileChooser.h"
#include "import/scsi/ScsiAccess.h"
#include "import/scsi/ScsiSettings.h"
#include "project/CPeloryNTDoc.h"
#include "render/DrawingThreads.h"
#include "scene/image/MaskDisplay.h"
#include "shell/Features.h"
#include "shell/app/UserProfile.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/WaitingInput.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kLeastColourBits = 15;
constexpr QSize kTooSmallScreen(640, 480);
constexpr char kProjectFilter[] =
    "Velonmark Project Files (*.vpj)|*.vpj|Pelory Project Files (*.ppj)|*.ppj|Old Pelory Project Files "
    "(*.pel)|*.pel|All Files (*.*)|*.*||";

} // namespace

CPelNTApp::CPelNTApp()
{
    KeepDrawingThreads();
    LoadSettings();
    m_frame = std::make_unique<CMainFrame>(*this);
    for (const Feature addFeature : kFeatures)
        addFeature(*m_frame);

    AddCommand(Command::OpenProject, [this] { OnFileOpen(); });
    AddCommand(
        Command::CloseProject, [this] { CloseDocument(); },
        [this] { return MCommandState{m_document != nullptr}; });
    AddCommand(Command::HelpGeneral, [] { ShowHelpPage("general.htm"); });
    AddCommand(Command::Tutorial, [] { ShowHelpPage("framestutorial.htm"); });
    AddCommand(Command::About, [] {
        CAboutDlg("about/title", {"about/scan", "about/plan", "about/build"}).DoModal();
    });
}

CPelNTApp::~CPelNTApp()
{
    if (m_document) {
        MUpdateInfo(this, m_document.get(), NoticeCode::ProjectClosing).Send();
        DestroyDocument();
    }
}

bool CPelNTApp::CheckDisplay()
{
    const QScreen& screen = *QGuiApplication::primaryScreen();
    if (screen.depth() < kLeastColourBits) {
        Errorf("Pelory requires at least 65536 (16bit) colors to function properly.\nPlease change your "
               "system settings to meet this specification.");
        return false;
    }
    if (screen.size().width() <= kTooSmallScreen.width()
        || screen.size().height() <= kTooSmallScreen.height())
        Warnf("Pelory works best on a screen resolution of at least 800x600.\nIt is adviced to change your "
              "system settings to meet this specification.");
    return true;
}

void CPelNTApp::LoadSettings()
{
    LoadUnload2D();
    GetMaskDisplay() = {};
    BuildDosDeviceList(false);
    LoadScsiSettings();
}

void CPelNTApp::OnFileOpen()
{
    // The next project is most often the open one's neighbour; closing it forgets its folder.
    const MPathName start = GetWorkingDirectory();
    if (!CloseDocument())
        return;
    if (const auto path = ChooseFileToOpen(
            {.filter = kProjectFilter, .defaultExtension = kProjectExtension, .start = start}))
        OpenDocumentFile(*path);
}

bool CPelNTApp::OpenDocumentFile(const MPathName& path)
{
    if (!CloseDocument())
        return false;
    bool opened = false;
    // A project that cannot be opened whole is not opened at all.
    RunCommand(
        "Opening Pelory project.", [&] { opened = OpenNewDocument(path); },
        [&] {
            if (m_document)
                DestroyDocument();
        });
    // A click given while the project opened was aimed at what the window showed before its panes were
    // there, or at the window below it, since a desktop shows a window only once it has drawn itself.
    DropWaitingInput();
    return opened;
}

bool CPelNTApp::OpenNewDocument(const MPathName& path)
{
    auto document = std::make_unique<CPeloryNTDoc>();
    if (!document->OnOpenDocument(path))
        return false;

    m_document = std::move(document);
    // The title says whether the project has changes that are not saved.
    m_document->SetTitleObserver(
        [this, shown = m_document.get()] { m_frame->ShowDocumentTitle(shown->GetTitle()); });
    m_frame->ShowDocumentTitle(m_document->GetTitle());
    auto* panes = new CChildFrame(*m_document);
    m_frame->SetChildFrame(panes);
    panes->SetActiveView(panes->GetView(ViewKind::Axial));
    AddRecentFile(m_document->GetPathName());
    m_document->FinishOpening();
    return true;
}

bool CPelNTApp::CloseDocument()
{
    if (!m_document)
        return true;
    if (m_document->SaveModified()) {
        DestroyDocument();
        return true;
    }
    // The bars and the browser have let go of the project already.
    m_document->SendOpenedNotices();
    CPelNTView& view = *m_frame->GetChildFrame()->GetActiveView();
    view.SelectTool(MouseToolId::Selection);
    view.OnActivateView(false);
    view.OnActivateView(true);
    return false;
}

void CPelNTApp::DestroyDocument()
{
    m_document->OnCloseDocument();
    m_document->SetTitleObserver({});
    m_frame->SetChildFrame(nullptr);
    m_document.reset();
    m_frame->ShowDocumentTitle({});
}
