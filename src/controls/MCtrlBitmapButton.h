#pragma once

#include <QToolButton>

#include <functional>
#include <optional>

/// A button with a picture, a text or both. The picture may lie on a colour swatch.
class MCtrlBitmapButton : public QToolButton {
public:
    /// `iconName` is that of LoadIcon(); without a text to show, `text` is the tooltip.
    MCtrlBitmapButton(const QString& iconName, const QString& text, std::function<void()> onClick,
                      Qt::ToolButtonStyle arrangement = Qt::ToolButtonIconOnly);

    /// Without a picture for the disabled state, the normal one is greyed.
    void SetImages(const QString& iconName, const QString& disabledIconName = {});
    void SetSwatchColour(std::optional<QColor> colour);

private:
    void UpdateIcon();

    QIcon m_picture;
    QIcon m_disabledPicture;
    std::optional<QColor> m_swatch;
};
