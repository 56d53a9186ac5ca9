#pragma once

#include "render/MWaitCursor.h"

#include <QCursor>
#include <QIcon>

/// The drawing data/icons/NAME.svg; a null icon when there is none.
[[nodiscard]] QIcon LoadIcon(const QString& name);
/// The drawing data/icons/cursors/NAME.svg, 32 pixels square.
[[nodiscard]] QCursor LoadCursor(const QString& name, QPoint hotSpot);
/// A patch of colour, with the icon on top when one is given.
[[nodiscard]] QIcon MakeSwatchIcon(const QColor& color, const QIcon& icon = {});
