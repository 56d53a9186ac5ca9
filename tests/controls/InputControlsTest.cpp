/*
 * Drives the number field, the two window tracks and the caption slider with key and mouse events
 * and compares the text or values they end up with. Each test builds its own control, but the
 * clipboard and the default locale are shared by the whole process.
 */
#include "controls/MCaptionSlider.h"
#include "controls/MCtrlNumEdit.h"
#include "controls/MCtrlRange.h"
#include "controls/support/Widgets.h"
#include "support/Sandbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

TEST(NumEdit, FiltersTypingAndUsesTheUsersSeparator)
{
    MCtrlNumEdit edit;
    // The field starts out taking whole numbers: the x, the second minus and the point are
    // dropped, which leaves -125.
    Type(edit, "-1x2-.5");
    EXPECT_EQ(edit.text(), "-125");
    // Copying works, cutting and undoing do not.
    QGuiApplication::clipboard()->clear();
    // The selection outlasts Ctrl+C and the refused Ctrl+X, so the 7 typed next replaces all of
    // it. The later paste shows that the copy arrived, since the clipboard was emptied before.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "-125");
    QTest::keyClicks(&edit, "7");
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "7");
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "-125");

    QLocale::setDefault(QLocale::German);
    edit.SetFloat(2.5f, 2);
    EXPECT_EQ(edit.text(), "2,50");
    // With a comma as separator the point is dropped, and so is the e: 1.5,e3 becomes 1,53.
    Type(edit, "1.5,e3");
    EXPECT_EQ(edit.text(), "1,53");
    EXPECT_EQ(edit.GetDouble(), 1.53);
    // Without this, later tests in the same process would run with the German separator.
    QLocale::setDefault(QLocale::C);
}

TEST(NumEdit, RefusesPastedTextThatIsNoUsableNumber)
{
    MCtrlNumEdit edit;
    edit.SetDouble(0, 2);
    for (const auto& [text, value] :
         {std::pair("3,75", 3.75), std::pair("", 0.0), std::pair(" 2.5 mm", 2.5)}) {
        edit.setText(text);
        EXPECT_TRUE(edit.Check());
        EXPECT_EQ(edit.GetDouble(), value);
    }
    for (const char* text : {"nan", "1e99", "inf"}) {
        edit.setText(text);
        EXPECT_FALSE(edit.Check());
        EXPECT_THAT(TakeMessages(), ElementsAre("Please enter a fractional number."));
    }
    // From here on whole numbers from 0 are wanted; 4294967296 is 2^32, one more than 32 unsigned
    // bits hold.
    edit.SetUInt(0);
    for (const char* text : {"-5", "4294967296"}) {
        edit.setText(text);
        EXPECT_FALSE(edit.Check());
        EXPECT_THAT(TakeMessages(), ElementsAre("Please enter an unsigned number."));
    }
}

TEST(ContrastControl, DragsHandlesAndTheWholeWindow)
{
    // A track of 190 pixels, 10 grey values each.
    MCtrlContrast control;
    control.resize(211, 24);
    control.SetRange(0, 1900);
    const struct {
        bool onHandle;
        QPoint by;
        Qt::KeyboardModifiers keys;
        std::pair<int, int> window;
    } cases[] = {
        {true, {20, 0}, {}, {700, 1003}},
        {true, {80, 0}, {}, {1300, 1300}},
        {true, {-10, 0}, Qt::ControlModifier, {400, 1100}},
        {false, {30, 0}, {}, {800, 1300}},
        {false, {0, -300}, {}, {0, 1900}},
    };
    for (const auto& [onHandle, by, keys, window] : cases) {
        // Each case starts at 500 to 1003, although the larger bound is given first. Moving the
        // lower handle by 20 pixels adds 200 and gives 700; by 80 it reaches 1300 and pushes the
        // upper bound along. Bounds that move land on multiples of 10, so 1003 + 300 becomes 1300.
        control.SetWindow(1003, 500);
        const QPoint from = onHandle ? control.GetLowerHandle().center() : QPoint(85, 12);
        Drag(control, from, from + by, keys);
        EXPECT_EQ(std::pair(control.GetLower(), control.GetUpper()), window);
    }
}

TEST(ThresholdControl, DoubleClickSwapsWithTheWholeRange)
{
    MCtrlThreshold control;
    control.resize(300, 24);
    control.SetThresholds(9000, 1250);
    // The upper threshold was cut from 9000 to 4095 and has no room to the right, so this drag
    // must change nothing, or the second double click would not bring back 1250.
    Drag(control, {150, 12}, {200, 12});
    for (const int lower : {0, 1250}) {
        QTest::mouseDClick(&control, Qt::LeftButton);
        EXPECT_EQ(std::pair(control.GetLower(), control.GetUpper()), std::pair(lower, 4095));
    }
}

TEST(CaptionSlider, StepsAndDragsAgainstAReversedAxis)
{
    using Part = MCaptionSlider::Part;
    MCaptionSlider slider(Qt::Vertical, true);
    slider.resize(kCaptionStripThickness, 400);
    slider.SetRange(0, 99);
    slider.SetPos(15);
    std::vector<int> values;
    QObject::connect(&slider, &MCaptionSlider::Moved, [&](int value) { values.push_back(value); });

    // Back raises the value here and forward lowers it: 15 goes to 16, a page of 10 leads to 6,
    // the next stops at 0, and the groove adds a page.
    for (const Part part : {Part::LineBack, Part::PageForward, Part::PageForward, Part::Groove})
        QTest::mouseClick(&slider, Qt::LeftButton, {}, slider.GetPartRect(part).center());
    EXPECT_THAT(values, ElementsAre(16, 6, 0, 10));

    Drag(slider, slider.GetPartRect(Part::Thumb).center(), {5, -50});
    EXPECT_EQ(slider.GetPos(), 99);

    // A button acts on its release, wherever the pointer has gone meanwhile.
    Drag(slider, slider.GetPartRect(Part::PageForward).center(), {5, 10});
    EXPECT_EQ(slider.GetPos(), 89);
}

} // namespace
