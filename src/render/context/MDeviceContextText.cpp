#include "render/context/MDeviceContextPainter.h"

#include <QFontMetrics>

namespace {

constexpr int kLargestFont = 4000;
constexpr int kHeaviestWeight = 1000;
constexpr int kWidestStretch = 4000;

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), std::ssize(text));
}

/// The font in device pixels. On paper, hinting would make a line's length depend on the resolution, and a
/// preview would not wrap like the page.
QFont ToQFont(const MDeviceContext& context)
{
    const MLogFont& record = context.GetFont().GetLogFont();
    const Vec2d scale = context.GetMapping().GetScale();
    QFont font(ToQString(record.faceName));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(record.weight, kNormalFontWeight, kHeaviestWeight)));
    font.setItalic(record.italic);
    font.setUnderline(record.underline);
    font.setStrikeOut(record.strikeOut);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    if (ClassifyDC(&context) != kScreenDC)
        font.setHintingPreference(QFont::PreferNoHinting);

    const auto setSize = [&font](double pixels) {
        font.setPixelSize(std::clamp(RoundTo(pixels), 1, kLargestFont));
    };
    const double height = std::abs(record.height != 0 ? record.height * scale.y : MLogFont().height);
    setSize(height);
    if (record.height > 0)
        setSize(height * font.pixelSize() / QFontMetricsF(font).height());
    if (record.width != 0) {
        const double percent =
            100 * std::abs(record.width * scale.x) / QFontMetricsF(font).averageCharWidth();
        font.setStretch(std::clamp(RoundTo(percent), 1, kWidestStretch));
    }
    return font;
}

/// From the point that a text is aligned to, to the start of its baseline.
QPoint BaselineOffset(MTextAlign align, int width, const QFontMetrics& metrics)
{
    const int xs[] = {0, -width / 2, -width};
    const int ys[] = {metrics.ascent(), metrics.ascent() - metrics.height() / 2, 0, -metrics.descent()};
    return {xs[static_cast<int>(align.horizontal)], ys[static_cast<int>(align.vertical)]};
}

int ToTextFlags(MTextAlign align, TextOverflow overflow)
{
    constexpr int kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    constexpr int kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom, Qt::AlignBottom};
    return kHorizontal[static_cast<int>(align.horizontal)] | kVertical[static_cast<int>(align.vertical)]
           | (overflow == TextOverflow::Wrap ? Qt::TextWordWrap : 0);
}

QString ElideLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines = text.split('\n');
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines.join('\n');
}

int ToLogicalLength(int pixels, double scale)
{
    return RoundTo(pixels / std::abs(scale));
}

} // namespace

void MDeviceContext::TextOut(MPoint position, std::string_view text)
{
    const Painter painter(*this);
    if (!painter)
        return;
    const QFont font = ToQFont(*this);
    const QFontMetrics metrics(font);
    const QString line = ToQString(text);
    const int width = metrics.horizontalAdvance(line);
    const QPoint start = BaselineOffset(m_state.textAlign, width, metrics);

    const MPoint anchor = LPtoDP(position);
    painter->translate(anchor.x, anchor.y);
    painter->rotate(m_state.font.GetLogFont().escapement / -10.0);
    if (m_state.backgroundMode == BackgroundMode::Opaque) {
        painter->fillRect(start.x(), start.y() - metrics.ascent(), width, metrics.height(),
                          QColor(ToPixel(m_state.backgroundColour)));
    }
    painter->setFont(font);
    painter->setPen(QColor(ToPixel(m_state.textColour)));
    painter->drawText(start, line);
}

int MDeviceContext::DrawText(std::string_view text, const MRect& rect, MTextAlign align,
                             TextOverflow overflow)
{
    const QFont font = ToQFont(*this);
    const QFontMetrics metrics(font);
    const QRect frame = ToQRect(LPtoDP(rect));
    const int flags = ToTextFlags(align, overflow);
    QString lines = ToQString(text);
    if (overflow == TextOverflow::Ellipsis)
        lines = ElideLines(lines, metrics, frame.width());
    const QRect used = metrics.boundingRect(frame, flags, lines);

    if (const Painter painter{*this}) {
        if (m_state.backgroundMode == BackgroundMode::Opaque)
            painter->fillRect(used & frame, QColor(ToPixel(m_state.backgroundColour)));
        painter->setFont(font);
        painter->setPen(QColor(ToPixel(m_state.textColour)));
        painter->drawText(frame, flags, lines);
    }
    return ToLogicalLength(used.height(), m_state.mapping.GetScale().y);
}

MSize MDeviceContext::GetTextExtent(std::string_view text) const
{
    const QFontMetrics metrics(ToQFont(*this));
    const Vec2d scale = m_state.mapping.GetScale();
    return {ToLogicalLength(metrics.horizontalAdvance(ToQString(text)), scale.x),
            ToLogicalLength(metrics.height(), scale.y)};
}

MTextMetrics MDeviceContext::GetTextMetrics() const
{
    const QFontMetrics metrics(ToQFont(*this));
    const Vec2d scale = m_state.mapping.GetScale();
    return {.height = ToLogicalLength(metrics.height(), scale.y),
            .ascent = ToLogicalLength(metrics.ascent(), scale.y),
            .descent = ToLogicalLength(metrics.descent(), scale.y),
            .externalLeading = ToLogicalLength(std::max(metrics.leading(), 0), scale.y),
            .averageCharWidth = ToLogicalLength(metrics.averageCharWidth(), scale.x)};
}
