/*
 * Shows a path on one line and shortens only what is painted. SetPath() stores the whole text,
 * sizeHint() asks for room for it within limits, and paintEvent() calls ElidePath() for the width
 * that the layout really gave.
 */
#include "controls/MCtrlPathStatic.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kLeastPreferredCharacters = 40;
constexpr int kMostPreferredCharacters = 80;
constexpr int kPadding = 3;

} // namespace

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const QString ellipsis(QChar(0x2026));
    const qsizetype nameStart = path.lastIndexOf('/');
    // A path whose only slash is its first character has no start to shorten and goes straight to
    // the plain elision below.
    if (nameStart > 0) {
        const QString name = path.mid(nameStart);
        // Drops one more character before the last component at each step: "/data/scans…/a.img",
        // then "/data/scan…/a.img".
        for (qsizetype kept = nameStart; kept > 0; --kept) {
            // A cut after a high surrogate would leave half a character.
            if (path[kept - 1].isHighSurrogate())
                continue;
            const QString shown = path.left(kept) + ellipsis + name;
            if (metrics.horizontalAdvance(shown) <= width)
                return shown;
        }
        if (metrics.horizontalAdvance(ellipsis + name) <= width)
            return ellipsis + name;
    }
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

MCtrlPathStatic::MCtrlPathStatic()
{
    setTextFormat(Qt::PlainText);
    setFrameShape(StyledPanel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MCtrlPathStatic::SetPath(const QString& path)
{
    setText(path);
    setToolTip(path.toHtmlEscaped());
    updateGeometry();
}

QSize MCtrlPathStatic::sizeHint() const
{
    // Room for the whole path, unless it is very long; then it is shortened in the middle.
    // Widths of characters are not whole pixels: one more character's width keeps the last from being cut.
    const int margins = 2 * (kPadding + frameWidth());
    // With an average width of 7, a text of 350 and margins of 8 this gives 365, inside the limits
    // 280 and 560.
    const int width =
        std::clamp(fontMetrics().horizontalAdvance(text()) + fontMetrics().averageCharWidth() + margins,
                   fontMetrics().averageCharWidth() * kLeastPreferredCharacters,
                   fontMetrics().averageCharWidth() * kMostPreferredCharacters);
    return {width, fontMetrics().height() + margins};
}

QSize MCtrlPathStatic::minimumSizeHint() const
{
    // Far below the preferred width, so a narrow layout can squeeze the label and leave the rest
    // to the elision.
    return {fontMetrics().averageCharWidth() * kLeastPreferredCharacters / 3, sizeHint().height()};
}

void MCtrlPathStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(kPadding, 0, -kPadding, 0);
    painter.drawText(area, Qt::AlignVCenter, ElidePath(text(), fontMetrics(), area.width()));
}
