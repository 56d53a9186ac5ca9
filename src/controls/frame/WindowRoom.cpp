/*
 * Fits a window's client area into a screen's room by shrinking the room by the frame, then
 * limiting first the size and then the position.
 */
#include "controls/frame/WindowRoom.h"

#include <QWidget>

#include <algorithm>

namespace {

/// In pixels, around the client area: a title bar and thin borders.
constexpr QMargins kLikelyFrame(4, 30, 4, 4);

} // namespace

QRect KeepWindowInRoom(const QRect& room, const QRect& wanted, QMargins frame)
{
    const QRect inside = room.marginsRemoved(frame);
    // The floor of 1 by 1 keeps the size valid when the frame is larger than the room.
    const QSize size = wanted.size().boundedTo(inside.size()).expandedTo({1, 1});
    QRect placed(wanted.topLeft(), size);
    // With a room from 0 to 1000 and side frames of 4, a window 300 wide starts at most at 4 + 992
    // - 300 = 696.
    placed.moveLeft(
        std::max(inside.left(), std::min(placed.left(), inside.left() + inside.width() - size.width())));
    placed.moveTop(
        std::max(inside.top(), std::min(placed.top(), inside.top() + inside.height() - size.height())));
    return placed;
}

QRect PlaceWindowInRoom(const QRect& room, const QRect& around, QSize wanted, QMargins frame)
{
    QRect centred({0, 0}, wanted.boundedTo(room.marginsRemoved(frame).size()));
    centred.moveCenter(around.center());
    return KeepWindowInRoom(room, centred, frame);
}

QMargins FrameMarginsOf(const QWidget& window)
{
    const QRect client = window.geometry();
    const QRect whole = window.frameGeometry();
    if (whole == client)
        return kLikelyFrame;
    return {client.left() - whole.left(), client.top() - whole.top(), whole.right() - client.right(),
            whole.bottom() - client.bottom()};
}
