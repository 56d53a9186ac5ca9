/*
 * Times changes that a user makes in a view pane, each with the repaint that it causes. TimePane
 * opens the project, shows the pane and calls the given change with a step number that grows by
 * one in each run; the benchmarks turn that number into a slice or a contrast value that wraps
 * round.
 */
#include "bench/project/BenchProject.h"
#include "core/notices/MUpdateInfo.h"
#include "project/CPeloryNTDoc.h"
#include "views/CPelNTView.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

/// One step of `change`, with its repaint, in a pane of the size that a full screen gives.
void TimePane(benchmark::State& state, ViewKind kind,
              const std::function<void(CPelNTView&, int step)>& change)
{
    const MPathName& path = GetBenchProjectPath();
    CPeloryNTDoc document;
    if (!document.OnOpenDocument(path))
        return state.SkipWithError("The project does not open");
    CPelNTView pane(document, kind, [](CPelNTView&) {});
    pane.resize(960, 720);
    pane.show();
    document.FinishOpening();

    int step = 0;
    for (auto _ : state) {
        change(pane, ++step);
        // Qt queues repaints as events, so without this call they would not be timed.
        QApplication::processEvents();
    }
}

void ScrollSlice(benchmark::State& state, ViewKind kind)
{
    TimePane(state, kind, [](CPelNTView& pane, int step) {
        // With a last slice of 99, step 99 shows slice 99 and step 100 starts again at 0.
        pane.ScrollToSliceIndex(step % (pane.GetGrid().GetCentreEngineSlice().last + 1), false);
    });
}
BENCHMARK_CAPTURE(ScrollSlice, axial, ViewKind::Axial)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScrollSlice, sagittal, ViewKind::Sagittal)->Unit(benchmark::kMillisecond);

void DragContrast(benchmark::State& state)
{
    TimePane(state, ViewKind::Axial, [](CPelNTView& pane, int step) {
        MUpdateInfo(nullptr, &pane.GetDoc(), NoticeCode::GreyWindowChanged)
            .SetParamInt(0, 1)
            .SetParamInt(1, step % 50 * 20)
            .SetParamInt(2, 2500)
            .Send();
    });
}
BENCHMARK(DragContrast)->Unit(benchmark::kMillisecond);

} // namespace
