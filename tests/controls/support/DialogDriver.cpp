/*
 * Answers dialogs and popup menus from inside the program's own event loop. An event filter on the
 * application sees them being shown and queues a zero timer, which fires once the blocking exec is
 * running; the answer then comes from the expectations, taken in the order they were added. File
 * choices never open a dialog here: they are served straight from a queue.
 */
#include "controls/support/DialogDriver.h"

#include "core/feedback/MProgressMonitor.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

DialogDriver::DialogDriver()
{
    qApp->installEventFilter(this);
}

DialogDriver::~DialogDriver()
{
    for (const auto& [title, handler] : m_expected)
        ADD_FAILURE() << "The dialog \"" << qPrintable(title) << "\" never opened";
    for (const QString& item : m_popupChoices)
        ADD_FAILURE() << "No popup menu opened for \"" << qPrintable(item) << '"';
}

void DialogDriver::Expect(const QString& title, Handler handler)
{
    m_expected.emplace_back(title, std::move(handler));
}

void DialogDriver::Expect(const QString& title, const char* button)
{
    // The text is copied because the handler runs later, when the caller's pointer may no longer
    // be valid.
    Expect(title, [text = QString(button)](QDialog& dialog) { Click(dialog, text); });
}

bool DialogDriver::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
    // Spontaneous show events come from the window system, for instance when a window is restored,
    // and would lead to a second answer.
    if (dialog && dialog->isWindow() && !event->spontaneous() && !dynamic_cast<MProgressDialog*>(dialog))
        QTimer::singleShot(0, this, [this, shown = QPointer(dialog)] { Answer(shown); });
    if (auto* menu = event->type() == QEvent::Show ? qobject_cast<QMenu*>(watched) : nullptr)
        QTimer::singleShot(0, menu, [this, menu] { AnswerPopup(*menu); });
    return false;
}

void DialogDriver::AnswerPopup(QMenu& menu)
{
    popupItems.clear();
    for (const QAction* action : menu.actions())
        popupItems << action->text().remove('&');
    EXPECT_FALSE(m_popupChoices.empty()) << "Unexpected popup menu: " << qPrintable(popupItems.join(", "));
    const QString item = m_popupChoices.empty() ? QString() : m_popupChoices.front();
    if (!m_popupChoices.empty())
        m_popupChoices.pop_front();

    QAction* action = item.isEmpty() ? nullptr : FindMenuItem(menu, item);
    EXPECT_TRUE(item.isEmpty() || (action && action->isEnabled())) << "Cannot choose " << qPrintable(item);
    // An item of the menu itself is chosen by key, so that a blocking exec returns it. One in a
    // sub-menu that is not open has to be triggered directly.
    if (action && menu.actions().contains(action)) {
        menu.setActiveAction(action);
        QTest::keyClick(&menu, Qt::Key_Return);
    } else if (action) {
        action->trigger();
    }
    // Reached in every case, so a blocking menu ends even when nothing could be chosen.
    menu.close();
}

void DialogDriver::Answer(const QPointer<QDialog>& dialog)
{
    // The dialog may have been closed or deleted before the timer fired.
    if (!dialog || !dialog->isVisible())
        return;
    const QString title = dialog->windowTitle();
    if (savesPictures)
        SaveScreenshot(*dialog, "dialogs/" + QString(title).replace('/', ' '));
    // Modeless dialogs leave a picture but use up no expectation.
    if (!dialog->isModal())
        return;

    Handler handler = onUnexpected;
    // Only the front entry counts: a dialog that comes out of order is treated as unexpected.
    if (!m_expected.empty() && m_expected.front().first == title) {
        // Removed before it runs, since the handler may open a further dialog whose answer needs
        // the next entry at the front.
        handler = std::move(m_expected.front().second);
        m_expected.pop_front();
    }
    // Find throws when a widget is missing, and an exception must not travel through Qt's event
    // loop.
    try {
        if (handler)
            handler(*dialog);
    } catch (const std::exception& missingWidget) {
        ADD_FAILURE() << missingWidget.what();
    }

    if (dialog && dialog->isVisible()) {
        ADD_FAILURE() << "The dialog \"" << qPrintable(title)
                      << (handler ? "\" was left open" : "\" was not expected");
        // Hiding ends the dialog's exec, so the test goes on instead of hanging.
        dialog->hide();
    }
}

MPathArray DialogDriver::ChooseToOpen(const MFileRequest& request, bool several)
{
    fileRequests.push_back(request);
    MPathArray paths;
    // With two files queued, a request for several takes both, while a request for one leaves the
    // second for the next request.
    for (; !files.empty() && (several || paths.empty()); files.pop_front())
        paths.Add(files.front().path);
    return paths;
}

std::optional<MChosenFile> DialogDriver::ChooseToSave(const MFileRequest& request)
{
    fileRequests.push_back(request);
    if (files.empty())
        return std::nullopt;
    const MChosenFile chosen = files.front();
    files.pop_front();
    return chosen;
}
