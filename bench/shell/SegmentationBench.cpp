#include "bench/project/BenchProject.h"
#include "controls/support/Widgets.h"
#include "project/CPeloryNTDoc.h"
#include "scene/objects/meshes/IVSrf.h"
#include "shell/app/CPelNTApp.h"
#include "shell/frame/CChildFrame.h"

#include <QSpinBox>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

/// The program on a full screen, with the benchmark scan open and its axial pane active.
struct OpenWindow {
    OpenWindow()
    {
        frame.resize(1920, 1080);
        frame.show();
        frame.GetOwner().OpenDocumentFile(path);
        frame.GetChildFrame()->SetActiveView(GetPane());
        Settle();
    }

    [[nodiscard]] CPeloryNTDoc& GetDoc() const { return *application.GetDocument(); }
    [[nodiscard]] CPelNTView& GetPane() const
    {
        return dynamic_cast<CPelNTView&>(*GetDoc().GetViews().front());
    }

    const MPathName path = GetBenchProjectPath();
    CPelNTApp application;
    CMainFrame& frame = application.GetFrame();
};

void ThresholdPreview(benchmark::State& state)
{
    OpenWindow window;
    window.frame.SendCommand(Command::Thresholding);
    auto& low = Find<QSpinBox>(window.frame, "Min");
    int step = 0;
    for (auto _ : state) {
        low.setValue(1000 + ++step % 20 * 25);
        Settle();
    }
    Click(window.frame, "Cancel");
}
BENCHMARK(ThresholdPreview)->Unit(benchmark::kMillisecond);

void BrushStroke(benchmark::State& state)
{
    OpenWindow window;
    window.frame.SendCommand(Command::EditMaskDraw);
    Settle();
    QWidget& canvas = window.GetPane().GetCanvas();
    int step = 0;
    for (auto _ : state) {
        QTest::mouseClick(&canvas, Qt::LeftButton, {},
                          canvas.rect().center() + QPoint(10 + ++step % 100, 20));
        Settle();
    }
}
BENCHMARK(BrushStroke)->Unit(benchmark::kMillisecond);

/// The whole command at one quality, with the 3D view open: the model is calculated, stored in its file and
/// drawn.
template <QualityPreset kQuality>
void Calculate3DCommand(benchmark::State& state)
{
    OpenWindow window;
    window.frame.SendCommand(Command::View3D);
    for (auto _ : state) {
        if (!window.GetDoc().MaskToSurface(0, kQuality))
            return state.SkipWithError("No model");
        Settle();
    }
    const IVSrf& model = *window.GetDoc().GetCadDocument().GetModels()[0].As<IVSrf>();
    state.counters["triangles"] = static_cast<double>(model.GetMesh().GetTriangleCount());
}
BENCHMARK(Calculate3DCommand<QualityPreset::High>)
    ->Name("Calculate3DCommand")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Calculate3DCommand<QualityPreset::Medium>)
    ->Name("Calculate3DCommand/medium")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(Calculate3DCommand<QualityPreset::Low>)
    ->Name("Calculate3DCommand/low")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
