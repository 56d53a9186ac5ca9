/*
 * Measures and draws text with Qt, in device pixels, and hands sizes back in logical units. Each
 * operation builds its QFont afresh from the selected font and the mapping, so nothing is cached
 * that a change of state could make stale. Text placed at a point goes through TextOut(). Text in
 * a rectangle is either laid out by Qt in one piece or, for `Ellipsis` and `Fit`, split into lines
 * by FitLines(), which DrawText() and FitText() share so that what is measured is what is drawn.
 * Measuring needs no painter and so works without a device.
 */
#include "render/context/MDeviceContextPainter.h"

#include <QFontMetrics>
#include <QTextLayout>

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
    // A height of 0 takes the default height, which is not scaled.
    const double height = std::abs(record.height != 0 ? record.height * scale.y : MLogFont().height);
    setSize(height);
    // A positive height is that of the whole line, a negative one that of the font size itself.
    // For the former the font is measured at the first size and corrected: if 20 pixels give a
    // line of 24, the size becomes 20 * 20 / 24, rounded to 17.
    if (record.height > 0)
        setSize(height * font.pixelSize() / QFontMetricsF(font).height());
    // Comes after the size is settled, because the stretch is relative to the natural width at
    // that size: 6 pixels wanted where the average is 8 make 75 percent.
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
    // Both tables are indexed by the enumerators, so their order must match. With an ascent of 12
    // and a descent of 4, `Centre` puts the baseline 4 pixels below the point, and `Bottom` 4
    // above it.
    const int xs[] = {0, -width / 2, -width};
    const int ys[] = {metrics.ascent(), metrics.ascent() - metrics.height() / 2, 0, -metrics.descent()};
    return {xs[static_cast<int>(align.horizontal)], ys[static_cast<int>(align.vertical)]};
}

int ToTextFlags(MTextAlign align, TextOverflow overflow)
{
    constexpr int kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // In a rectangle `Baseline` means the same as `Bottom`.
    constexpr int kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom, Qt::AlignBottom};
    return kHorizontal[static_cast<int>(align.horizontal)] | kVertical[static_cast<int>(align.vertical)]
           | (overflow == TextOverflow::Wrap ? Qt::TextWordWrap : 0);
}

/// The lines that a text takes in a rectangle, in device pixels.
struct FittedLines {
    QStringList lines;
    bool complete = true;
};

// Shortens each line by itself. Only the width counts here: lines beyond the height of the
// rectangle are kept, and do not make the result incomplete.
FittedLines ElideLines(const QString& text, const QFontMetrics& metrics, int width)
{
    FittedLines fitted{text.split('\n')};
    for (QString& line : fitted.lines) {
        QString elided = metrics.elidedText(line, Qt::ElideRight, width);
        fitted.complete &= elided == line;
        line = std::move(elided);
    }
    return fitted;
}

// The blanks at which a line was broken would count in its width, and push centred or
// right-aligned text to the left.
QString WithoutTrailingBlanks(QString line)
{
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

/// Between words where it can, inside a word where that is wider than a line. The last line that there is
/// room for takes all that is left, shortened.
FittedLines WrapLines(const QString& text, const QFont& font, QSize room)
{
    const QFontMetrics metrics(font);
    // Whole lines only: a height of 50 holds 3 lines of 16. There is one even if the rectangle is
    // too low for it.
    const qsizetype mostLines = std::max(room.height() / std::max(metrics.height(), 1), 1);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    FittedLines fitted;
    const QStringList paragraphs = text.split('\n');
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const QString& paragraph = paragraphs[i];
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line's length is read, since it decides where the
            // line breaks.
            line.setLineWidth(room.width());
            const qsizetype end = line.textStart() + line.textLength();
            // True on the last line that there is room for, if this paragraph or a later one goes
            // on behind it. The rest is then taken from the start of this line, with blanks in
            // place of the line breaks.
            if (fitted.lines.size() + 1 == mostLines
                && (end < paragraph.size() || i + 1 < paragraphs.size())) {
                const QString rest =
                    QStringList{paragraph.mid(line.textStart()), paragraphs.mid(i + 1).join(' ')}.join(' ');
                fitted.lines.push_back(metrics.elidedText(rest.trimmed(), Qt::ElideRight, room.width()));
                fitted.complete = false;
                layout.endLayout();
                return fitted;
            }
            fitted.lines.push_back(WithoutTrailingBlanks(paragraph.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return fitted;
}

// Anything other than `Fit` is treated as `Ellipsis`.
FittedLines FitLines(const QString& text, const QFont& font, QSize room, TextOverflow overflow)
{
    return overflow == TextOverflow::Fit ? WrapLines(text, font, room)
                                         : ElideLines(text, QFontMetrics(font), room.width());
}

int WidestLine(const QStringList& lines, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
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
    // With the origin moved to the anchor, the text turns about the point that it is aligned to,
    // and its background turns with it. The painter's restore undoes both.
    painter->translate(anchor.x, anchor.y);
    // The escapement is in tenths of a degree counterclockwise, while QPainter turns clockwise:
    // 900 becomes -90, and the text runs upwards.
    painter->rotate(m_state.font.GetLogFont().escapement / -10.0);
    if (m_state.backgroundMode == BackgroundMode::Opaque) {
        painter->fillRect(start.x(), start.y() - metrics.ascent(), width, metrics.height(),
                          QColor(ToPixel(m_state.backgroundColour)));
    }
    painter->setFont(font);
    painter->setPen(QColor(ToPixel(m_state.textColour)));
    painter->drawText(start, line);
}

void MDeviceContext::TextOutInClipBox(MPoint position, std::string_view text)
{
    if (m_state.font.GetLogFont().escapement != 0)
        return TextOut(position, text);
    // The point that the text is aligned to comes inside first, so that the text starts within the box.
    const MRect clip = GetDeviceClip();
    MPoint anchor = LPtoDP(position);
    // The inner maximum keeps the bounds in order for an empty clip, as std::clamp() requires.
    anchor.x = std::clamp(anchor.x, clip.left, std::max(clip.left, clip.right));
    // By alignment. Centred text grows to both sides, so the nearer edge limits it: in a clip from
    // 0 to 100 with the anchor at 30, the rooms are 70, 60 and 30.
    const int rooms[] = {clip.right - anchor.x, 2 * std::min(anchor.x - clip.left, clip.right - anchor.x),
                         anchor.x - clip.left};
    const int room = std::max(rooms[static_cast<int>(m_state.textAlign.horizontal)], 0);
    const QFontMetrics metrics(ToQFont(*this));
    // TextOut() maps the position again, so x goes back to logical units. The vertical position is
    // passed on as it came.
    TextOut({DPtoLP(anchor).x, position.y},
            metrics.elidedText(ToQString(text), Qt::ElideRight, room).toStdString());
}

int MDeviceContext::DrawText(std::string_view text, const MRect& rect, MTextAlign align,
                             TextOverflow overflow)
{
    const QFont font = ToQFont(*this);
    const QFontMetrics metrics(font);
    const QRect frame = ToQRect(LPtoDP(rect));
    const int flags = ToTextFlags(align, overflow);
    QString lines = ToQString(text);
    if (overflow == TextOverflow::Ellipsis || overflow == TextOverflow::Fit) {
        const QStringList fitted = FitLines(lines, font, frame.size(), overflow).lines;
        // Line by line, so that the lines are as far apart as FitText() counts them.
        const int height = static_cast<int>(fitted.size()) * metrics.height();
        const int spare = frame.height() - height;
        // By vertical alignment. Three lines of 16 in a frame of 100 leave 52 to spare, so centred
        // text starts 26 down. The spare height is negative when the lines are taller than the
        // frame.
        const int offsets[] = {0, spare / 2, spare, spare};
        QRect line(frame.left(), frame.top() + offsets[static_cast<int>(align.vertical)], frame.width(),
                   metrics.height());
        if (const Painter painter{*this}) {
            painter->setFont(font);
            for (const QString& text : fitted) {
                // The line's rectangle already has its vertical place, so only the horizontal
                // alignment is left to apply.
                const QRect used = metrics.boundingRect(line, flags & ~Qt::AlignVertical_Mask, text);
                if (m_state.backgroundMode == BackgroundMode::Opaque)
                    painter->fillRect(used & frame, QColor(ToPixel(m_state.backgroundColour)));
                painter->setPen(QColor(ToPixel(m_state.textColour)));
                painter->drawText(line, flags & ~Qt::AlignVertical_Mask, text);
                line.translate(0, metrics.height());
            }
        }
        return ToLogicalLength(height, m_state.mapping.GetScale().y);
    }
    // `Clip` and `Wrap` leave the layout to Qt. The same flags measure and draw, and the height
    // returned is that of the whole text, even where the frame cuts it off.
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

MTextFit MDeviceContext::FitText(std::string_view text, const MRect& rect, TextOverflow overflow) const
{
    const QFont font = ToQFont(*this);
    const QFontMetrics metrics(font);
    const FittedLines fitted = FitLines(ToQString(text), font, ToQRect(LPtoDP(rect)).size(), overflow);
    const Vec2d scale = m_state.mapping.GetScale();
    // Counts the lines at the same distance as DrawText(), so the height equals what that returns
    // for the same arguments.
    return {{ToLogicalLength(WidestLine(fitted.lines, metrics), scale.x),
             ToLogicalLength(static_cast<int>(fitted.lines.size()) * metrics.height(), scale.y)},
            fitted.complete};
}

// The width is the advance, so that a text put behind this one continues it. An empty text has no
// width, but the height of a line.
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
    // Each value is rounded by itself, so ascent and descent need not add up to the height: at a
    // scale of 3, 13 and 4 pixels become 4 and 1, but their sum of 17 becomes 6.
    return {.height = ToLogicalLength(metrics.height(), scale.y),
            .ascent = ToLogicalLength(metrics.ascent(), scale.y),
            .descent = ToLogicalLength(metrics.descent(), scale.y),
            .externalLeading = ToLogicalLength(std::max(metrics.leading(), 0), scale.y),
            .averageCharWidth = ToLogicalLength(metrics.averageCharWidth(), scale.x)};
}
