/*
 * Turns the callbacks of a copy run into labels and a bar, and hands waiting input to Qt in
 * between so that Cancel can work during the run.
 */
#include "setup/install/pages/CCopyPage.h"

#include <QApplication>

CCopyPage::CCopyPage(MInstallContext& context)
    : CInstallPage(context)
{
    SetContent(
        "setup/install", "Installing Files.\nYou can cancel the copy process by using the Cancel button.",
        Column({m_status, Form({{"From", m_from}, {"to", m_to}}), "Copy Progress:", m_progress, kStretch}));
}

void CCopyPage::ShowStatus(const std::string& text)
{
    m_status->setText(ToQString(text));
}

// Repaints at once, since the new paths would otherwise show only when events are next handled.
void CCopyPage::ShowPaths(const std::string& from, const std::string& to)
{
    m_from->SetPath(ToQString(from));
    m_to->SetPath(ToQString(to));
    repaint();
}

void CCopyPage::ShowProgress(int done, int total)
{
    // An empty range would make the bar swing to and fro.
    m_progress->setRange(0, std::max(total, 1));
    m_progress->setValue(done);
}

void CCopyPage::LetUserIn()
{
    DispatchPendingMessages();
}

void DispatchPendingMessages()
{
    QApplication::processEvents();
}
