// Makes the sample project by importing the phantom's DICOM series, and prints the path of its project file.
// A sample that is there already is kept, with whatever has been planned in it.

#include "import/ImportFolder.h"
#include "phantom/PhantomScan.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: velonmark-sample DIR\n", stderr);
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
