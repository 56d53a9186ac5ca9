/*
 * Fills the project information dialog from a bare project and reads its fields by their labels.
 */
#include "controls/support/Widgets.h"
#include "project/MProject.h"
#include "shell/project/ProjectFileDialogs.h"

#include <gmock/gmock.h>

namespace {

TEST(ProjectInfoDialog, ShortensALongPathAndShowsTwoDecimals)
{
    MProject project;
    project.GetScanGeometry()->pixelSize = 0.3f;
    project.SetupTiltTables(-12.5f);
    // 65 characters; the last folders that fit in 60 stay, after "/...".
    project.SetPath(MPathName("/home/dentist/clinic-north/patients/2026/december/scan-17/jaw.vpj"));
    const CProjectInfoDlg dialog(project);
    EXPECT_EQ(Shown(dialog, "Pixel Size"), "0.30");
    EXPECT_EQ(Shown(dialog, "Gantry Tilt"), "-12.50");
    // This is 56 characters long. Keeping "/dentist" as well would make 64, over the limit, so the
    // cut falls after it.
    EXPECT_EQ(Shown(dialog, "Path"), "/.../clinic-north/patients/2026/december/scan-17/jaw.vpj");

    project.SetPath(MPathName("/home/dentist/jaw.vpj"));
    EXPECT_EQ(Shown(CProjectInfoDlg(project), "Path"), "/home/dentist/jaw.vpj");
}

} // namespace
