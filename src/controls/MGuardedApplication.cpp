#include "controls/MGuardedApplication.h"

#include <new>

MGuardedApplication::MGuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool MGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // A widget that could not be painted is painted again at its next change, and a command that runs
        // meets the shortage itself and says so.
        return false;
    }
}
