/*
 * Pushes a cursor onto Qt's override stack and pops it again, so nested objects each undo just
 * their own.
 */
#include "render/MWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

bool HasPointer()
{
    // Also null when there is no application object at all.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

MWaitCursor::MWaitCursor()
{
    if (HasPointer())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

MWaitCursor::~MWaitCursor()
{
    if (HasPointer())
        QGuiApplication::restoreOverrideCursor();
}
