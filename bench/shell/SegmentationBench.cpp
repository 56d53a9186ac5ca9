#include "bench/BenchScan.h"
#include "bench/project/BenchProject.h"
#include "controls/support/Widgets.h"
#include "project/CPeloryNTDoc.h"
#include "scene/objects/meshes/IVSrf.h"
#include "shell/app/CPelNTApp.h"
#include "shell/frame/CChildFrame.h"
#include "support/Sandbox.h"

#include <QSpinBox>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

/// Name the project that Calculate3DAlone opens and the file into which it writes its peak, in the process
/// that Calculate3DPeak starts for it.
constexpr char kPeakProjectVariable[] = "VELONMARK_BENCH_PEAK_PROJECT";
constexpr char kPeakReportVariable[] = "VELONMARK_BENCH_PEAK_REPORT";

/// The most memory that this process has ever held, in kilobytes, as the system counts it; the figure of a
/// process starts anew with the program that it runs.
int64_t ReadPeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stoll(line.substr(line.find(':') + 1));
    }
    return 0;
}

/// What a user does, in a process that does nothing else: opens the project in the window, opens the 3D view
/// and runs Calculate 3D at High. Writes its peak and the model's triangles into the report.
void Calculate3DAlone(benchmark::State& state)
{
    for (auto _ : state) {
        size_t triangles = 0;
        {
            CPelNTApp application;
            CMainFrame& frame = application.GetFrame();
            frame.resize(1920, 1080);
            frame.show();
            frame.GetOwner().OpenDocumentFile(MPathName(std::getenv(kPeakProjectVariable)));
            Settle();
            frame.SendCommand(Command::View3D);
            Settle();
            CPeloryNTDoc* document = application.GetDocument();
            if (!document || !document->MaskToSurface(0, QualityPreset::High))
                return state.SkipWithError("No model");
            Settle();
            triangles = document->GetCadDocument().GetModels()[0].As<IVSrf>()->GetMesh().GetTriangleCount();
        }
        std::ofstream(std::getenv(kPeakReportVariable)) << ReadPeakKilobytes() << " " << triangles << "\n";
    }
}

// Only in the process that Calculate3DPeak starts, which holds no scan of its own.
[[maybe_unused]] const bool g_aloneRegistered = [] {
    if (std::getenv(kPeakProjectVariable) && std::getenv(kPeakReportVariable))
        benchmark::RegisterBenchmark("Calculate3DAlone", Calculate3DAlone)->Iterations(1);
    return true;
}();

/// The most memory that the whole process of Calculate3DAlone ever holds, against the scan's voxels at 16
/// bits, which is what the scanner's files hold. This process keeps the scan itself, so the figure is taken
/// in a new one.
void Calculate3DPeak(benchmark::State& state)
{
    const MPathName& path = GetBenchProjectPath();
    const BenchScan& scan = BenchScan::Get();
    const auto voxelBytes = static_cast<double>(int64_t{scan.columns} * scan.rows * std::ssize(scan.slices)
                                                * int64_t{sizeof(int16_t)});
    const std::string report = TempPath("peak.txt");
    std::string filter = "--benchmark_filter=^Calculate3DAlone/";
    std::string self = "/proc/self/exe";
    std::vector<char*> arguments{self.data(), filter.data(), nullptr};
    std::vector<std::string> settings{std::string(kPeakProjectVariable) + "=" + path.GetFullPath(),
                                      std::string(kPeakReportVariable) + "=" + report};
    std::vector<char*> variables;
    for (std::string& setting : settings)
        variables.push_back(setting.data());
    for (char** variable = environ; *variable; ++variable)
        variables.push_back(*variable);
    variables.push_back(nullptr);

    for (auto _ : state) {
        std::filesystem::remove(report);
        pid_t child = 0;
        int status = 0;
        // Its own report would come between the lines of this one.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const bool started =
            posix_spawn(&child, self.c_str(), &quiet, nullptr, arguments.data(), variables.data()) == 0;
        posix_spawn_file_actions_destroy(&quiet);
        if (!started || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError("The process of the command failed");
        std::ifstream written(report);
        double kilobytes = 0;
        double triangles = 0;
        if (!(written >> kilobytes >> triangles))
            return state.SkipWithError("The command made no model");
        const double peak = kilobytes * 1024;
        state.counters["triangles"] = triangles;
        state.counters["peak_megabytes"] = peak / 1e6;
        state.counters["voxel_megabytes"] = voxelBytes / 1e6;
        state.counters["peak_per_voxel_byte"] = peak / voxelBytes;
    }
}
BENCHMARK(Calculate3DPeak)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
