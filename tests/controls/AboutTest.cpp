/*
 * Opens the About dialog, turns its pages and then opens the system information dialog from it.
 * Clicks go to buttons by their captions, and the second dialog is read by a handler queued before
 * the click that opens it.
 */
#include "controls/dialogs/CAboutDlg.h"
#include "controls/support/DialogDriver.h"
#include "core/system/MSystemInfo.h"

#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

TEST(About, PagesTurnRoundInBothDirections)
{
    CAboutDlg about("about-top", {"about-1", "about-2", "about-3"});
    about.show();
    const auto& pages = *about.findChild<QStackedWidget*>();
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.currentIndex(), 0);
    Click(about, "<<");
    EXPECT_EQ(pages.currentIndex(), 2);
    for (const int expected : {0, 1, 2, 0}) {
        Click(about, ">>");
        EXPECT_EQ(pages.currentIndex(), expected);
    }

    DialogDriver dialogs;
    QStringList texts;
    dialogs.Expect("About Velonmark Dental", [&](QDialog& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        Click(dialog, "OK");
    });
    Click(about, "System Information");
    EXPECT_TRUE(texts.contains(
        QRegularExpression(R"(^Velonmark Dental V\d+\.\d+\.\d+\.\d+ for Intel X86 \(486\+\)$)")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Copyright (C) 2026 Kestrelvane"));
    // Adding half a megabyte before the shift rounds to the nearest one: 1.5 MB gives 2, where a
    // plain shift would give 1.
    const uint64_t megabytes = (MSystemInfo().GetTotalMemory() + (1U << 19)) >> 20;
    EXPECT_TRUE(texts.contains(QString("%1 MB").arg(megabytes)));
}

} // namespace
