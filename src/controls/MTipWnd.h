#pragma once

#include <QLabel>
#include <QToolTip>

/// One line of text that floats over a widget and takes neither the focus nor the mouse.
class MTipWnd : public QLabel {
public:
    explicit MTipWnd(QWidget* owner)
        : QLabel(owner)
    {
        setTextFormat(Qt::PlainText);
        setFrameShape(Box);
        setMargin(2);
        setPalette(QToolTip::palette());
        setBackgroundRole(QPalette::ToolTipBase);
        setForegroundRole(QPalette::ToolTipText);
        setAutoFillBackground(true);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    /// Shows the text at that point of the owner, or as near to it as it fits.
    void SetTextAt(QPoint position, const QString& text)
    {
        setText(text);
        adjustSize();
        const QSize room = (parentWidget()->size() - size()).expandedTo({0, 0});
        move(std::clamp(position.x(), 0, room.width()), std::clamp(position.y(), 0, room.height()));
        show();
        raise();
    }
};
