/*
 * Shows trace lines in a single window that exists only after MONITOR_INIT() in debug mode. The
 * other exported functions ask IsTracing() first, so callers need no check of their own.
 */
#include "setup/install/Monitor.h"

#include "controls/Layouts.h"
#include "controls/MCtrlListBoxEx.h"
#include "controls/QtValues.h"
#include "core/feedback/Messages.h"

#include <QDialog>
#include <QPointer>

namespace {

/// Closing only hides it; its lines stay.
class CMonitorDlg : public QDialog {
public:
    explicit CMonitorDlg(QWidget* parent)
        : QDialog(parent)
    {
        constexpr QSize kStartSize(640, 260);
        setWindowTitle("Debug Information");
        setAttribute(Qt::WA_ShowWithoutActivating);
        setLayout(Column({m_lines, Row({kStretch, MakeButton("&Close", [this] { reject(); }), kStretch})}));
        resize(kStartSize);
    }

    void AddLine(const std::string& line)
    {
        m_lines->AddString(ToQString(line));
        PumpMessages();
    }

private:
    MCtrlListBoxEx* m_lines = new MCtrlListBoxEx;
};

bool g_debugMode = false;
// Becomes null by itself when the dialog is deleted, also by its parent, so that IsTracing() never
// leads to a dead window.
QPointer<CMonitorDlg> g_window;

bool IsTracing()
{
    return g_debugMode && g_window;
}

} // namespace

void SetMonitorDebugMode(bool on)
{
    g_debugMode = on;
}

void MONITOR_INIT(void* parent, unsigned long)
{
    // A second call keeps the first window and its lines.
    if (!g_debugMode || g_window)
        return;
    g_window = new CMonitorDlg(static_cast<QWidget*>(parent));
    g_window->show();
}

void MONITOR_CLEANUP()
{
    // The deletion also clears g_window, after which traces are dropped until MONITOR_INIT() opens
    // a new window.
    if (IsTracing())
        delete g_window.data();
}

void MONITOR_SHOW(bool show)
{
    if (IsTracing())
        g_window->setVisible(show);
}

void MONITOR_ADD_TRACE(const char* format, ...)
{
    if (!IsTracing())
        return;
    M_FORMAT_ARGUMENTS(line, format);
    g_window->AddLine(line);
}

void MONITOR_ADD_REPORT(bool ok, const char* format, ...)
{
    if (!IsTracing())
        return;
    M_FORMAT_ARGUMENTS(line, format);
    // The result is appended after formatting, so `format` needs no place for it.
    g_window->AddLine(line + (ok ? " - SUCCESS" : " - FAILED"));
}
