#pragma once

#include "setup/install/MInstallContext.h"
#include "setup/wizard/CSetupPage.h"

/// A step of the installation. It reads its settings when it is made.
class CInstallPage : public CSetupPage {
public:
    /// Checks the entries when the user leaves with Next, and tells why when it gives false.
    [[nodiscard]] virtual bool Validate() { return true; }
    /// The page's part of the run.
    virtual bool Apply() { return true; }
    /// Whether reaching this page starts the run.
    [[nodiscard]] virtual bool IsAutoRun() const { return false; }

    void SetButtons(bool back, bool next)
    {
        m_hasBack = back;
        m_hasNext = next;
    }
    // Null for a button that the page does not show.
    [[nodiscard]] const char* GetBackText() const { return m_hasBack ? "&Back" : nullptr; }
    [[nodiscard]] const char* GetNextText() const { return m_hasNext ? m_nextText : nullptr; }

protected:
    explicit CInstallPage(MInstallContext& context, const char* nextText = "&Next")
        : m_context(context)
        , m_nextText(nextText)
    {
    }

    MInstallContext& m_context;

private:
    const char* m_nextText;
    bool m_hasBack = true;
    bool m_hasNext = true;
};
