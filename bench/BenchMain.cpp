/*
 * Runs the registered benchmarks inside a sandbox and a Qt application that needs no display.
 */
#include "support/Sandbox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <clocale>

int main(int argc, char** argv)
{
    const Sandbox sandbox;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    // On Unix QApplication adopts the user's locale, which may change the decimal point.
    std::setlocale(LC_ALL, "C");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
