#pragma once

#include "controls/frame/MHelpWindow.h"
#include "shell/frame/CMainFrame.h"

class CPeloryNTDoc;

/// The workstation: its settings, its main window, and the one project that may be open.
class CPelNTApp : public MFrameOwner {
public:
    /// Needs a QApplication. The window is made, but not yet shown.
    CPelNTApp();
    ~CPelNTApp() override;

    /// False, with a message, on a display that cannot show the images.
    [[nodiscard]] static bool CheckDisplay();

    [[nodiscard]] CMainFrame& GetFrame() const { return *m_frame; }
    [[nodiscard]] CPeloryNTDoc* GetDocument() const { return m_document.get(); }

    /// Closes the open project first. When memory runs short on the way, no project is open afterwards.
    bool OpenDocumentFile(const MPathName& path) override;
    bool CloseDocument() override;

private:
    static void LoadSettings();
    void OnFileOpen();
    /// Once no project is open.
    [[nodiscard]] bool OpenNewDocument(const MPathName& path);
    void DestroyDocument();

    /// For desktops without a program for web pages.
    MOwnHelpViewer m_helpViewer;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CPeloryNTDoc> m_document;
};
