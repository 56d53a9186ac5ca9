#pragma once

#include <QApplication>

/// The program's application object. No exception may pass through the toolkit's event loop, which cannot
/// unwind: commands catch their own (RunCommand), and what the toolkit itself throws while it handles an
/// event, as when it finds no memory to paint a widget while a save keeps the window painted, ends here. That
/// event goes unhandled, and the program goes on.
class MGuardedApplication final : public QApplication {
public:
    MGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
