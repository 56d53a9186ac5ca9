/*
 * Writes a generated phantom as a DICOM series, imports that folder and hands back the resulting
 * project.
 */
#include "import/support/ImportedPhantom.h"

#include "import/ImportFolder.h"
#include "support/Sandbox.h"

MPathName ImportPhantom(const PhantomOptions& options)
{
    const std::string series = TempPath("phantom-series");
    if (!WriteDicomSeries(PhantomScan(options), series))
        FatalErrorf("The phantom's series could not be written.");
    const auto projects = ImportFolder(series, TempPath("phantom"), ConversionMode::Minimal);
    // One series must give exactly one project, which also makes front() valid.
    if (projects.size() != 1)
        FatalErrorf("The phantom could not be imported.");
    return projects.front();
}
