#pragma once

#include "import/media/MMediumItem.h"

/// The medium in one SCSI device. This generic volume knows no format: it says whether a medium is
/// present. Medium families derive their volumes from it.
class MMediumVolume : public MMediumItem {
public:
    explicit MMediumVolume(MScsiDevice* device, std::string label = "Volume");

    /// Labels the volume "vendor : Unknown medium", or "vendor : No medium present" and answers false.
    bool Recognise() override;
    /// Expands, then groups every expandable child; false when one of them fails.
    bool CreateImageSets() override;
    /// Copies the raw medium into files in `folder`. Media that cannot be dumped answer false.
    virtual bool Dump(const MPathName& folder);
};
