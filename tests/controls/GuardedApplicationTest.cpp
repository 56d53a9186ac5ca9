#include "controls/MGuardedApplication.h"

#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <new>

namespace {

/// A widget that finds no memory to paint itself the first time, as the toolkit's own painting may.
class ShortOfMemoryOnce : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (++paints == 1)
            throw std::bad_alloc();
    }
};

TEST(GuardedApplication, AnEventWhoseHandlingRunsOutOfMemoryGoesUnhandledAndTheProgramGoesOn)
{
    ASSERT_TRUE(dynamic_cast<MGuardedApplication*>(QCoreApplication::instance()));
    ShortOfMemoryOnce widget;
    widget.resize(40, 30);
    QPaintEvent paint(widget.rect());
    EXPECT_FALSE(QCoreApplication::sendEvent(&widget, &paint));
    EXPECT_TRUE(QCoreApplication::sendEvent(&widget, &paint));
    EXPECT_EQ(widget.paints, 2);
}

} // namespace
