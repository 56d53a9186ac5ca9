/*
 * Keeps a picture, a picture for the disabled state and a swatch colour, and rebuilds the button's
 * icon from all three at each change, so the setters may come in any order.
 */
#include "controls/MCtrlBitmapButton.h"

#include "controls/Icons.h"

MCtrlBitmapButton::MCtrlBitmapButton(const QString& iconName, const QString& text,
                                     std::function<void()> onClick, Qt::ToolButtonStyle arrangement)
{
    setText(text);
    setToolButtonStyle(arrangement);
    if (arrangement == Qt::ToolButtonIconOnly)
        setToolTip(QString(text).remove('&'));
    SetImages(iconName);
    connect(this, &QToolButton::clicked, this, std::move(onClick));
}

void MCtrlBitmapButton::SetImages(const QString& iconName, const QString& disabledIconName)
{
    m_picture = LoadIcon(iconName);
    m_disabledPicture = LoadIcon(disabledIconName);
    UpdateIcon();
}

void MCtrlBitmapButton::SetSwatchColour(std::optional<QColor> colour)
{
    m_swatch = colour;
    UpdateIcon();
}

void MCtrlBitmapButton::UpdateIcon()
{
    QIcon shown = m_swatch ? MakeSwatchIcon(*m_swatch, m_picture) : m_picture;
    // This goes into a copy, so m_picture stays unchanged for the next rebuild.
    if (!m_disabledPicture.isNull())
        shown.addPixmap(m_disabledPicture.pixmap(iconSize()), QIcon::Disabled);
    setIcon(shown);
}
