#include "controls/MCtrlPathStatic.h"

#include <QPainter>

namespace {

constexpr int kPreferredCharacters = 40;
constexpr int kPadding = 3;

} // namespace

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
}

QSize MCtrlPathStatic::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * kPreferredCharacters,
            fontMetrics().height() + 2 * (kPadding + frameWidth())};
}

QSize MCtrlPathStatic::minimumSizeHint() const
{
    return {sizeHint().width() / 3, sizeHint().height()};
}

void MCtrlPathStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(kPadding, 0, -kPadding, 0);
    painter.drawText(area, Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}
