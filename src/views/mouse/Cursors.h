/*
 * Declares the conversion from the program's cursor ids to Qt cursors.
 */
#pragma once

#include "scene/interaction/Cursor.h"

#include <QCursor>

[[nodiscard]] QCursor ToQCursor(Cursor cursor);
