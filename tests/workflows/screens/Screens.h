#pragma once

#include "controls/support/Widgets.h"
#include "support/Sandbox.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

/// Saves the picture of a widget as build/screens/NAME.png, for people to look at. The widget is laid out
/// first, and grabbed as it stands on the screen.
inline void Shoot(QWidget& widget, const QString& name)
{
    Settle();
    const std::filesystem::path path =
        SourcePath("build/screens/" + QString(name).replace('/', ' ').toStdString() + ".png");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(path.string()))) << path;
}
