// Makes the sample project by importing the phantom's DICOM series, and prints the path of its project file.
// A sample that is there already is kept, with whatever has been planned in it.

#include "import/ImportFolder.h"
#include "phantom/PhantomScan.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr char kUsage[] =
    "usage: velonmark-sample FOLDER\n"
    "Makes the sample project in the folder from a synthetic DICOM series, unless it is\n"
    "there already, and prints the path of its project file.\n";

} // namespace

int main(int argc, char** argv)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A folder whose name starts with "-" can still be given as "./-name".
    if (argc != 2 || first.empty() || first.front() == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string series = folder + "/dicom";
    const MPathName project = folder + "/Phantom Jaw.pat/Phantom Jaw.vpj";
    if (!project.Exists()
        && (!WriteDicomSeries(PhantomScan(), series) || ImportFolder(series, folder).empty())) {
        std::fprintf(stderr, "The sample project could not be written to %s.\n", folder.c_str());
        return 1;
    }
    std::puts(project.GetFullPath().c_str());
    return 0;
}
