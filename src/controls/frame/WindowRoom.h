#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

/// Where a window goes whose client area would like to be `wanted` and whose frame adds `frame`: all of it
/// within `room` (a screen's available area), moved no further than it must and smaller where the room is
/// short. The left and top edges win where the room is too small for both, so that the title bar stays
/// reachable. The result is the client area.
[[nodiscard]] QRect KeepWindowInRoom(const QRect& room, const QRect& wanted, QMargins frame);

/// As KeepWindowInRoom(), for a window of the size `wanted` that is centred on `around`.
[[nodiscard]] QRect PlaceWindowInRoom(const QRect& room, const QRect& around, QSize wanted, QMargins frame);

/// What the frame of a top-level window adds around its client area; until the window has been shown the
/// desktop has not said, and a frame of the usual size stands in.
[[nodiscard]] QMargins FrameMarginsOf(const QWidget& window);
