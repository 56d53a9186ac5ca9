/*
 * Turns the program's cursor ids into Qt cursors. The id is looked up first among the pictures
 * loaded by name, then among Qt's standard shapes, and an id found in neither becomes the arrow.
 */
#include "views/mouse/Cursors.h"

#include "controls/Icons.h"

namespace {

constexpr QPoint kMiddle(16, 16);

// Each hot spot is the point of that picture which does the pointing, so it has to be changed
// together with the picture.
constexpr struct {
    Cursor cursor;
    const char* name;
    QPoint hotSpot;
} kDrawn[] = {
    {Cursor::Roll, "roll", kMiddle},
    {Cursor::Zoom, "zoom", {12, 12}},
    {Cursor::Trackball, "trackball", kMiddle},
    {Cursor::Mesh, "mesh", {3, 2}},
    {Cursor::SelectImplant, "select-implant", {3, 2}},
    {Cursor::Crosshair, "crosshair", kMiddle},
    {Cursor::Pencil, "pencil", {4, 28}},
    {Cursor::PaintBucket, "paint-bucket", {5, 28}},
    {Cursor::Measure, "measure", {8, 8}},
    {Cursor::DragPoint, "drag-point", kMiddle},
};

constexpr std::pair<Cursor, Qt::CursorShape> kStandard[] = {
    {Cursor::Hidden, Qt::BlankCursor},    {Cursor::UpArrow, Qt::UpArrowCursor},
    {Cursor::SizeAll, Qt::SizeAllCursor}, {Cursor::DragObject, Qt::SizeAllCursor},
    {Cursor::Pan, Qt::OpenHandCursor},    {Cursor::PointingHand, Qt::PointingHandCursor},
};

} // namespace

QCursor ToQCursor(Cursor cursor)
{
    for (const auto& drawn : kDrawn) {
        if (drawn.cursor == cursor)
            return LoadCursor(drawn.name, drawn.hotSpot);
    }
    for (const auto& [standard, shape] : kStandard) {
        if (standard == cursor)
            return shape;
    }
    // Cursor::Unchanged is in neither table and would end up here as an arrow, so a caller that
    // wants to keep the present cursor must test for it first.
    return Qt::ArrowCursor;
}
