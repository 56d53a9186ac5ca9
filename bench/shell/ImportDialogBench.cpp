#include "bench/BenchScan.h"
#include "controls/MCtrlDirTree.h"
#include "controls/support/Widgets.h"
#include "platform/FileSystem.h"
#include "shell/app/CPelNTApp.h"
#include "shell/import/CImportImagesDlg.h"
#include "support/Sandbox.h"

#include <QListWidget>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The files of the set folders that the conversion wrote beside the series.
size_t CountConvertedImages(const std::string& series)
{
    size_t count = 0;
    for (const std::string& name : ListFolder(TempPath())) {
        if (const std::string folder = TempPath(name); folder != series && IsFolder(folder))
            count += ListFolder(folder).size();
    }
    return count;
}

/// The scan's series as a user imports it in the window: the folder chosen in the tree, all its files
/// selected, Add Auto, then Convert with the "Minimal" profile. Counters give the two steps apart.
void ImportDialog(benchmark::State& state)
{
    const std::string& series = BenchScan::GetDicomFolder();
    CPelNTApp application;
    application.GetFrame().resize(1920, 1080);
    application.GetFrame().show();
    for ([[maybe_unused]] auto iteration : state) {
        CImportImagesDlg dialog;
        dialog.show();
        Settle();
        if (!Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(series)))
            return state.SkipWithError("The series folder is not in the tree.");
        Settle();
        Find<QListWidget>(dialog, "Source Files").selectAll();
        Settle();

        const auto start = std::chrono::steady_clock::now();
        Click(dialog, "Add Auto");
        Settle();
        state.counters["add_ms"] = MillisecondsSince(start);
        Click(dialog, "Minimal");
        const auto converting = std::chrono::steady_clock::now();
        Click(dialog, "Convert");
        Settle();
        state.counters["convert_ms"] = MillisecondsSince(converting);
    }
    state.counters["images"] = static_cast<double>(CountConvertedImages(series));
}
BENCHMARK(ImportDialog)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
