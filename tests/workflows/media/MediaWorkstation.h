#pragma once

#include "core/system/Directories.h"
#include "import/scsi/ScsiAccess.h"
#include "import/scsi/ScsiSettings.h"
#include "import/support/EmulatedScsiBus.h"
#include "shell/support/Workstation.h"

/// The bus comes first, so that the program finds it when it starts.
struct WithScsiBus {
    MEmulatedScsiBus bus;
};

/// The workstation with an emulated SCSI bus, started in the test's own folder.
class MediaWorkstation : public WithScsiBus, public Workstation {
protected:
    MediaWorkstation() { SetDataDirectory(TempPath()); }

    /// The program read the device names when it started, before the test laid out its units.
    static void ReadScsiNames()
    {
        BuildDosDeviceList(true);
        LoadScsiSettings();
    }
};
