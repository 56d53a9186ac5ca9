/*
 * Turns drawings from the application's resources into icons and cursors, and paints colour
 * patches that can carry such an icon.
 */
#include "controls/Icons.h"

#include <QApplication>
#include <QFile>
#include <QPainter>

QIcon LoadIcon(const QString& name)
{
    const QString path = ":/icons/" + name + ".svg";
    // Callers test for a null icon, and one made from the path of a missing file would not be
    // null.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QCursor LoadCursor(const QString& name, QPoint hotSpot)
{
    constexpr int kCursorSize = 32;
    return QCursor(LoadIcon("cursors/" + name).pixmap(kCursorSize), hotSpot.x(), hotSpot.y());
}

QIcon MakeSwatchIcon(const QColor& color, const QIcon& icon)
{
    // Twice the size at which it is shown, for dense screens.
    constexpr int kSize = 32;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.darker(), 2));
    painter.setBrush(color);
    painter.drawRoundedRect(pixmap.rect().adjusted(3, 3, -3, -3), 3, 3);
    icon.paint(&painter, pixmap.rect());
    // The painter must let go of the pixmap before the icon takes it.
    painter.end();

    // A selected row must not tint the colour.
    QIcon swatch(pixmap);
    swatch.addPixmap(pixmap, QIcon::Selected);
    return swatch;
}
