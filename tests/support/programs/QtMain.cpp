/*
 * Runs the chosen tests inside a Qt application that draws offscreen, with Qt's messages filtered
 * and sent to standard error.
 */
#include "controls/MGuardedApplication.h"
#include "support/programs/RunTests.h"

#include <gmock/gmock.h>

#include <clocale>

namespace {

/// The offscreen platform reports each window feature that it lacks.
void PrintUnlessPlatformNoise(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (!text.startsWith("This plugin does not support") && !text.contains("XDG_RUNTIME_DIR"))
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Must precede the application object, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(PrintUnlessPlatformNoise);
    MGuardedApplication application(argc, argv);
    // Qt's constructor adopts the user's locale on Unix, which may write decimals with a comma, so
    // this has to follow it.
    std::setlocale(LC_ALL, "C");
    return RunTestsInSandboxes();
}
