#pragma once

#include "core/IVColor.h"

#include <QColor>
#include <QString>

#include <string>
#include <string_view>

[[nodiscard]] inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), std::ssize(text));
}

[[nodiscard]] inline QColor ToQColor(IVColor color)
{
    return {color.red, color.green, color.blue};
}

/// Takes red, green and blue, and keeps the kind and transparency of `base`.
[[nodiscard]] inline IVColor ToIVColor(const QColor& color, IVColor base = {})
{
    return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
            static_cast<uint8_t>(color.blue()), base.kind};
}
