#pragma once

#include <QObject>

#include <string>

class QWidget;

/// Names the page that context help shows for the widget and everything in it.
void SetHelpPage(QWidget& widget, const char* page);

/// The mode in which the next click or command opens its help page instead of acting.
class MContextHelp : public QObject {
public:
    ~MContextHelp() override { End(); }

    void Begin();
    [[nodiscard]] bool IsActive() const { return m_active; }
    /// Ends the mode with that page.
    void Show(const std::string& page);

private:
    void End();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_active = false;
};
